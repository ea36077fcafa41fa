/*
 * Sends three clips through PlayCue as one-shots. Nothing here keeps their order: knock, crack and
 * chick follow one another only as the animation calls them.
 */
#include "letters/Q_quail.h"

#include "letters/Cue.h"
#include "platform/Audio.h"

namespace zv {

void Q_quail::reflect(Visitor& v) {
  v.field("stukClip", stukClip);
  v.field("treskClip", treskClip);
  v.field("ptenecClip", ptenecClip);
  v.op("PlayStukClip", this, &Q_quail::PlayStukClip);
  v.op("PlayTreskClip", this, &Q_quail::PlayTreskClip);
  v.op("PlayPtenecClip", this, &Q_quail::PlayPtenecClip);
}

void Q_quail::PlayStukClip() { PlayCue(*this, stukClip); }
void Q_quail::PlayTreskClip() { PlayCue(*this, treskClip); }
void Q_quail::PlayPtenecClip() { PlayCue(*this, ptenecClip); }

}  // namespace zv
