/*
 * Plays and stops the own clip of the source found in Start; without a source both operations do
 * nothing.
 */
#include "letters/U_utka.h"

namespace zv {

void U_utka::reflect(Visitor& v) {
  v.op("PlayDisco", this, &U_utka::PlayDisco);
  v.op("StopDisco", this, &U_utka::StopDisco);
}

void U_utka::Start() { aus = gameObject().GetComponent<AudioSource>(); }

void U_utka::PlayDisco() {
  if (AudioSource* a = aus.get()) a->Play();
}

void U_utka::StopDisco() {
  if (AudioSource* a = aus.get()) a->Stop();
}

}  // namespace zv
