/*
 * Looks up the object's audio source in Start and plays or stops that source's own clip; without a
 * source both operations do nothing.
 */
#include "letters/E_Elephant.h"

namespace zv {

void E_Elephant::reflect(Visitor& v) {
  v.op("PlayRain", this, &E_Elephant::PlayRain);
  v.op("StopRain", this, &E_Elephant::StopRain);
}

void E_Elephant::Start() { aus = gameObject().GetComponent<AudioSource>(); }

void E_Elephant::PlayRain() {
  if (AudioSource* a = aus.get()) a->Play();
}

void E_Elephant::StopRain() {
  if (AudioSource* a = aus.get()) a->Stop();
}

}  // namespace zv
