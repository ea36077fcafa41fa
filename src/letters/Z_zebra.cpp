/*
 * The gallop plays and stops the object's AudioSource itself, while the two other sounds go
 * through PlayCue with clips set in the scene.
 */
#include "letters/Z_zebra.h"

#include "letters/Cue.h"

namespace zv {

void Z_zebra::reflect(Visitor& v) {
  v.field("prijokClip", prijokClip);
  v.field("igogoClip", igogoClip);
  v.op("PlayTopot", this, &Z_zebra::PlayTopot);
  v.op("StopTopot", this, &Z_zebra::StopTopot);
  v.op("PlayPrijok", this, &Z_zebra::PlayPrijok);
  v.op("PlayIgogo", this, &Z_zebra::PlayIgogo);
}

// PlayTopot and StopTopot do nothing before this lookup, or when the source is missing or
// destroyed.
void Z_zebra::Start() { aus = gameObject().GetComponent<AudioSource>(); }

void Z_zebra::PlayTopot() {
  if (AudioSource* a = aus.get()) a->Play();
}

void Z_zebra::StopTopot() {
  if (AudioSource* a = aus.get()) a->Stop();
}

void Z_zebra::PlayPrijok() {
  PlayCue(*this, prijokClip);
}

void Z_zebra::PlayIgogo() {
  PlayCue(*this, igogoClip);
}

}  // namespace zv
