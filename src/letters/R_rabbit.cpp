/*
 * Uses one source in two ways: the steps are one-shots through PlayCue, while the pulse becomes
 * the source's own clip, set on the source that Start keeps.
 */
#include "letters/R_rabbit.h"

#include "letters/Cue.h"
#include "platform/Audio.h"

namespace zv {

void R_rabbit::reflect(Visitor& v) {
  v.field("shag1", shag1);
  v.field("shag2", shag2);
  v.field("puls", puls);
  v.op("PlayShag1", this, &R_rabbit::PlayShag1);
  v.op("PlayShag2", this, &R_rabbit::PlayShag2);
  v.op("PlayPuls", this, &R_rabbit::PlayPuls);
  v.op("StopPuls", this, &R_rabbit::StopPuls);
}

void R_rabbit::Start() { audioSource = gameObject().GetComponent<AudioSource>(); }

void R_rabbit::PlayShag1() {
  PlayCue(*this, shag1);
}

void R_rabbit::PlayShag2() {
  PlayCue(*this, shag2);
}

void R_rabbit::PlayPuls() {
  AudioSource* s = audioSource.get();
  if (!s) return;
  // Clip and loop are set before Play at each call, whatever the source held before.
  s->clip = puls;
  s->loop = true;
  s->Play();
}

void R_rabbit::StopPuls() {
  if (AudioSource* s = audioSource.get()) s->Stop();
}

}  // namespace zv
