/*
 * Three sounds are published by name, so that GameObject::SendMessage can start them; each
 * operation hands the component and its own clip field to PlayCue.
 */
#include "letters/Y_yak.h"

#include "letters/Cue.h"

namespace zv {

void Y_yak::reflect(Visitor& v) {
  v.field("mychanieClip", mychanieClip);
  v.field("kolokolClip", kolokolClip);
  v.field("shagClip", shagClip);
  v.op("PlayMychanie", this, &Y_yak::PlayMychanie);
  v.op("PlayKolokol", this, &Y_yak::PlayKolokol);
  v.op("PlayShag", this, &Y_yak::PlayShag);
}

void Y_yak::PlayMychanie() {
  PlayCue(*this, mychanieClip);
}

void Y_yak::PlayKolokol() {
  PlayCue(*this, kolokolClip);
}

void Y_yak::PlayShag() {
  PlayCue(*this, shagClip);
}

}  // namespace zv
