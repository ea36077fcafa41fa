/*
 * Plays one clip as a one-shot on the source found in Start, so quick hops may overlap.
 */
#include "letters/K_kenguru.h"

namespace zv {

void K_kenguru::reflect(Visitor& v) {
  v.field("prijokClip", prijokClip);
  v.op("PlayPrijokClip", this, &K_kenguru::PlayPrijokClip);
}

void K_kenguru::Start() { aus = gameObject().GetComponent<AudioSource>(); }

void K_kenguru::PlayPrijokClip() {
  if (AudioSource* a = aus.get()) a->PlayOneShot(prijokClip);
}

}  // namespace zv
