/*
 * Plays three clips as one-shots on a source that comes in as a field instead of being looked up
 * on the object, which is why there is no Start; with no source set the operations stay silent.
 */
#include "letters/H_hamster.h"

namespace zv {

void H_hamster::reflect(Visitor& v) {
  v.field("audioSource", audioSource);
  v.field("cokanie", cokanie);
  v.field("hrumhrum", hrumhrum);
  v.field("ouu", ouu);
  v.op("PlayCokanie", this, &H_hamster::PlayCokanie);
  v.op("PlayHrum", this, &H_hamster::PlayHrum);
  v.op("PlayOuu", this, &H_hamster::PlayOuu);
}

void H_hamster::PlayCokanie() {
  if (AudioSource* a = audioSource.get()) a->PlayOneShot(cokanie);
}

void H_hamster::PlayHrum() {
  if (AudioSource* a = audioSource.get()) a->PlayOneShot(hrumhrum);
}

void H_hamster::PlayOuu() {
  if (AudioSource* a = audioSource.get()) a->PlayOneShot(ouu);
}

}  // namespace zv
