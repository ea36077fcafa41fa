/*
 * Both operations end in PlayCue on this object's source, so the word and the wings share whatever
 * is set on that source.
 */
#include "letters/P_popugai.h"

#include "letters/Cue.h"
#include "platform/Audio.h"

namespace zv {

void P_popugai::reflect(Visitor& v) {
  v.field("slovoClip", slovoClip);
  v.field("mahClip", mahClip);
  v.op("PovtoritSlovo", this, &P_popugai::PovtoritSlovo);
  v.op("PlayMah", this, &P_popugai::PlayMah);
}

void P_popugai::PovtoritSlovo() {
  PlayCue(*this, slovoClip);
}

void P_popugai::PlayMah() {
  PlayCue(*this, mahClip);
}

}  // namespace zv
