/*
 * Start looks up the AudioSource on the component's own object, and the operations play their
 * clips through that handle; before Start, or once the source is destroyed, they do nothing.
 */
#include "letters/Y_yak.h"

namespace zv {

void Y_yak::reflect(Visitor& v) {
  v.field("mychanieClip", mychanieClip);
  v.field("kolokolClip", kolokolClip);
  v.field("shagClip", shagClip);
  v.op("PlayMychanie", this, &Y_yak::PlayMychanie);
  v.op("PlayKolokol", this, &Y_yak::PlayKolokol);
  v.op("PlayShag", this, &Y_yak::PlayShag);
}

void Y_yak::Start() { aus = gameObject().GetComponent<AudioSource>(); }

void Y_yak::PlayMychanie() {
  if (AudioSource* a = aus.get()) a->PlayOneShot(mychanieClip);
}

void Y_yak::PlayKolokol() {
  if (AudioSource* a = aus.get()) a->PlayOneShot(kolokolClip);
}

void Y_yak::PlayShag() {
  if (AudioSource* a = aus.get()) a->PlayOneShot(shagClip);
}

}  // namespace zv
