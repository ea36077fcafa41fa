/*
 * Plays the hoot on the source found in Start; a hoot still sounding is not cut off by the next.
 */
#include "letters/O_sova.h"

#include "platform/Audio.h"

namespace zv {

void O_sova::reflect(Visitor& v) {
  v.field("uhuClip", uhuClip);
  v.op("PlayUhu", this, &O_sova::PlayUhu);
}

void O_sova::Start() { aus = gameObject().GetComponent<AudioSource>(); }

void O_sova::PlayUhu() {
  if (AudioSource* s = aus.get()) s->PlayOneShot(uhuClip);
}

}  // namespace zv
