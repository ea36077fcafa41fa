/*
 * Its one operation sends one clip through PlayCue, which finds this object's source at every hop.
 */
#include "letters/K_kenguru.h"

#include "letters/Cue.h"

namespace zv {

void K_kenguru::reflect(Visitor& v) {
  v.field("prijokClip", prijokClip);
  v.op("PlayPrijokClip", this, &K_kenguru::PlayPrijokClip);
}

void K_kenguru::PlayPrijokClip() {
  PlayCue(*this, prijokClip);
}

}  // namespace zv
