/*
 * Three operations each pass one clip to PlayCue, which finds the source on this object at the
 * call.
 */
#include "letters/V_vulture.h"

#include "letters/Cue.h"

namespace zv {

void V_vulture::reflect(Visitor& v) {
  v.field("vulcanClip", vulcanClip);
  v.field("izyumClip", izyumClip);
  v.field("hahaClip", hahaClip);
  v.op("PlayVulcanClip", this, &V_vulture::PlayVulcanClip);
  v.op("PlayIzyumClip", this, &V_vulture::PlayIzyumClip);
  // The registered name has this odd capitalisation, the same as the method's.
  v.op("PlayHaHAClip", this, &V_vulture::PlayHaHAClip);
}

void V_vulture::PlayVulcanClip() {
  PlayCue(*this, vulcanClip);
}

void V_vulture::PlayIzyumClip() {
  PlayCue(*this, izyumClip);
}

void V_vulture::PlayHaHAClip() {
  PlayCue(*this, hahaClip);
}

}  // namespace zv
