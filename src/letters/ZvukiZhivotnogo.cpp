/*
 * Plays one clip of a list, picked by number, on the AudioSource that Start looks up.
 */
#include "letters/ZvukiZhivotnogo.h"

#include <cstddef>

#include "platform/Audio.h"

namespace zv {

void ZvukiZhivotnogo::reflect(Visitor& v) {
  v.field("zvuki", zvuki);
  v.op("PlayZvuk", this, &ZvukiZhivotnogo::PlayZvuk);
}

void ZvukiZhivotnogo::Start() { aus = gameObject().GetComponent<AudioSource>(); }

void ZvukiZhivotnogo::PlayZvuk(int nomer) {
  // With three clips, 0 to 2 pass, while -1 and 3 return before the vector is indexed.
  if (nomer < 0 || static_cast<std::size_t>(nomer) >= zvuki.size()) return;
  if (AudioSource* s = aus.get()) s->PlayOneShot(zvuki[static_cast<std::size_t>(nomer)]);
}

}  // namespace zv
