/*
 * Three operations each play their own clip on the source found in Start. They keep no state
 * between calls, so the cues may come in any order or repeat, and without a source nothing sounds.
 */
#include "letters/X_ryba.h"

namespace zv {

void X_ryba::reflect(Visitor& v) {
  v.field("puzyriClip", puzyriClip);
  v.field("rentgenClip", rentgenClip);
  v.field("pleskClip", pleskClip);
  v.op("PlayPuzyri", this, &X_ryba::PlayPuzyri);
  v.op("PlayRentgen", this, &X_ryba::PlayRentgen);
  v.op("PlayPlesk", this, &X_ryba::PlayPlesk);
}

void X_ryba::Start() { aus = gameObject().GetComponent<AudioSource>(); }

void X_ryba::PlayPuzyri() {
  if (AudioSource* a = aus.get()) a->PlayOneShot(puzyriClip);
}

void X_ryba::PlayRentgen() {
  if (AudioSource* a = aus.get()) a->PlayOneShot(rentgenClip);
}

void X_ryba::PlayPlesk() {
  if (AudioSource* a = aus.get()) a->PlayOneShot(pleskClip);
}

}  // namespace zv
