/*
 * Three operations each pass their clip to PlayCue and keep no state, so the animation may call
 * them in any order and as often as it needs.
 */
#include "letters/M_mish.h"

#include "letters/Cue.h"

namespace zv {

void M_mish::reflect(Visitor& v) {
  v.field("ochkiClip", ochkiClip);
  v.field("karandashClip", karandashClip);
  v.field("monetaClip", monetaClip);
  v.op("PlayOchkiClip", this, &M_mish::PlayOchkiClip);
  v.op("PlayKarandashClip", this, &M_mish::PlayKarandashClip);
  v.op("PlayMonetaClip", this, &M_mish::PlayMonetaClip);
}

void M_mish::PlayOchkiClip() { PlayCue(*this, ochkiClip); }
void M_mish::PlayKarandashClip() { PlayCue(*this, karandashClip); }
void M_mish::PlayMonetaClip() { PlayCue(*this, monetaClip); }

}  // namespace zv
