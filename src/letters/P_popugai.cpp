/*
 * Plays the word and the wing sound on one source found in Start, so the source's settings, pitch
 * included, apply to both; without a source both are silent.
 */
#include "letters/P_popugai.h"

#include "platform/Audio.h"

namespace zv {

void P_popugai::reflect(Visitor& v) {
  v.field("slovoClip", slovoClip);
  v.field("mahClip", mahClip);
  v.op("PovtoritSlovo", this, &P_popugai::PovtoritSlovo);
  v.op("PlayMah", this, &P_popugai::PlayMah);
}

void P_popugai::Start() { aus = gameObject().GetComponent<AudioSource>(); }

void P_popugai::PovtoritSlovo() {
  if (AudioSource* s = aus.get()) s->PlayOneShot(slovoClip);
}

void P_popugai::PlayMah() {
  if (AudioSource* s = aus.get()) s->PlayOneShot(mahClip);
}

}  // namespace zv
