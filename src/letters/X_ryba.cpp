/*
 * Three operations each pass one field's clip to PlayCue, which looks up this object's source at
 * every call; with no source there, the call does nothing.
 */
#include "letters/X_ryba.h"

#include "letters/Cue.h"

namespace zv {

void X_ryba::reflect(Visitor& v) {
  v.field("puzyriClip", puzyriClip);
  v.field("rentgenClip", rentgenClip);
  v.field("pleskClip", pleskClip);
  v.op("PlayPuzyri", this, &X_ryba::PlayPuzyri);
  v.op("PlayRentgen", this, &X_ryba::PlayRentgen);
  v.op("PlayPlesk", this, &X_ryba::PlayPlesk);
}

void X_ryba::PlayPuzyri() {
  PlayCue(*this, puzyriClip);
}

void X_ryba::PlayRentgen() {
  PlayCue(*this, rentgenClip);
}

void X_ryba::PlayPlesk() {
  PlayCue(*this, pleskClip);
}

}  // namespace zv
