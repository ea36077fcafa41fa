#include "letters/W_wolf.h"

#include "letters/Cue.h"

namespace zv {

void W_wolf::reflect(Visitor& v) {
  v.field("massivClipovPechat", massivClipovPechat);
  v.field("dumaetClip", dumaetClip);
  v.op("Pechataet", this, &W_wolf::Pechataet);
  v.op("PlayPaper", this, &W_wolf::PlayPaper);
  v.op("PlayDumaet", this, &W_wolf::PlayDumaet);
}

void W_wolf::Start() { aus = gameObject().GetComponent<AudioSource>(); }

// One typing sound, then the next in turn, back to the first after the last. A wolf given no
// typing sounds types in silence.
void W_wolf::Pechataet() {
  const auto n = static_cast<std::int32_t>(massivClipovPechat.size());
  if (n == 0) return;
  if (indexClipa < 0 || indexClipa >= n) indexClipa = 0;
  PlayCue(*this, massivClipovPechat[static_cast<std::size_t>(indexClipa)]);
  indexClipa = indexClipa + 1 == n ? 0 : indexClipa + 1;
}

void W_wolf::PlayPaper() {
  if (AudioSource* a = aus.get()) a->Play();
}

void W_wolf::PlayDumaet() {
  PlayCue(*this, dumaetClip);
}

}  // namespace zv
