/*
 * One source serves two kinds of sound: PlayTopot and StopTopot drive its own clip, while the
 * other two operations add one-shots.
 */
#include "letters/Z_zebra.h"

namespace zv {

void Z_zebra::reflect(Visitor& v) {
  v.field("prijokClip", prijokClip);
  v.field("igogoClip", igogoClip);
  v.op("PlayTopot", this, &Z_zebra::PlayTopot);
  v.op("StopTopot", this, &Z_zebra::StopTopot);
  v.op("PlayPrijok", this, &Z_zebra::PlayPrijok);
  v.op("PlayIgogo", this, &Z_zebra::PlayIgogo);
}

// Without a source on the object the handle stays null, and all four operations do nothing.
void Z_zebra::Start() { aus = gameObject().GetComponent<AudioSource>(); }

void Z_zebra::PlayTopot() {
  if (AudioSource* a = aus.get()) a->Play();
}

void Z_zebra::StopTopot() {
  if (AudioSource* a = aus.get()) a->Stop();
}

void Z_zebra::PlayPrijok() {
  if (AudioSource* a = aus.get()) a->PlayOneShot(prijokClip);
}

void Z_zebra::PlayIgogo() {
  if (AudioSource* a = aus.get()) a->PlayOneShot(igogoClip);
}

}  // namespace zv
