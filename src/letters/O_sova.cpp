/*
 * The hoot goes through PlayCue, so the owl needs neither Start nor a kept source.
 */
#include "letters/O_sova.h"

#include "letters/Cue.h"
#include "platform/Audio.h"

namespace zv {

void O_sova::reflect(Visitor& v) {
  v.field("uhuClip", uhuClip);
  v.op("PlayUhu", this, &O_sova::PlayUhu);
}

void O_sova::PlayUhu() {
  PlayCue(*this, uhuClip);
}

}  // namespace zv
