/*
 * Adds to the shared dragging the look of one picture: its sprite, its slot and its place in the
 * drawing order. A round deals it with SetSpriteSlovo at scale 0, and PokazatKartinku then grows
 * it to 0.8. Dragging lifts it above the rest, and either Drop or VosstanovitSortingOrder lowers
 * it again.
 */
#include "games/NaidiKartinki/KartinkaDragMe.h"

#include "platform/Tween.h"

namespace zv {
namespace {
constexpr int kPodnyataya = 10;  // drawing order while dragged
constexpr int kNaMeste = 1;      // after a fly-back or once placed
}  // namespace

void KartinkaDragMe::reflect(Visitor& v) {
  v.field("droped", droped);
  v.field("slovo", slovo);
  v.field("aus", aus);
  v.field("sr", sr);
  v.field("parentSR", parentSR);
  v.op("PokazatKartinku", this, &KartinkaDragMe::PokazatKartinku);
  v.op("VosstanovitSortingOrder", this, &KartinkaDragMe::VosstanovitSortingOrder);
}

void KartinkaDragMe::Awake() {
  aus = gameObject().GetComponent<AudioSource>();
  sr = gameObject().GetComponent<SpriteRenderer>();
}

void KartinkaDragMe::SetSpriteSlovo(const std::string& pSlovo) {
  slovo = pSlovo;
  if (SpriteRenderer* s = sr.get()) s->SetSprite(Assets::LoadSprite(pSlovo));
  // KartinkaDropMe ignores a picture that is marked as dropped, so a new deal has to clear the
  // mark or the picture could not be placed again.
  droped = false;
  gameObject().SetLocalPosition({0, 0, 0});
  gameObject().SetLocalScale({0, 0, 0});
  if (SpriteRenderer* p = parentSR.get()) Tweens::Alpha(*p, 1, Overshooting(0.5f));
}

void KartinkaDragMe::PokazatKartinku() { Tweens::Scale(gameObject(), {0.8f, 0.8f, 0.8f}, Overshooting(0.5f)); }

void KartinkaDragMe::Drop(Vec3 newPos) {
  droped = true;
  gameObject().SetWorldPosition(newPos);
  if (SpriteRenderer* s = sr.get()) s->sortingOrder = kNaMeste;
  if (SpriteRenderer* p = parentSR.get()) Tweens::Alpha(*p, 0, Overshooting(0.5f));
}

void KartinkaDragMe::NachaloPeretaskivaniya(bool) {
  if (SpriteRenderer* s = sr.get()) s->sortingOrder = kPodnyataya;
}

void KartinkaDragMe::VosstanovitSortingOrder() {
  if (SpriteRenderer* s = sr.get()) s->sortingOrder = kNaMeste;
}

}  // namespace zv
