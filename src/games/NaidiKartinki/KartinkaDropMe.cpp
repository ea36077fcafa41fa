#include "games/NaidiKartinki/KartinkaDropMe.h"

#include "games/NaidiKartinki/KartinkaDragMe.h"
#include "games/NaidiKartinki/NaidiKartinki.h"
#include "platform/Tween.h"

namespace zv {
namespace {
constexpr float kUgol = 0.62f;      // the letter's place when its picture is in: this far from the corner...
constexpr float kMalaya = 0.4f;     // ... at this part of its size
constexpr int kNadKartinkoi = 3;    // drawn over the placed picture (1), under a dragged one (10)
}  // namespace

void KartinkaDropMe::Start() {
  if (TextMesh* t = bukvaText.get()) {
    bukvaPos = t->gameObject().localPosition();
    bukvaScale = t->gameObject().localScale();
    bukvaOrder = t->sortingOrder;
  }
}

void KartinkaDropMe::reflect(Visitor& v) {
  v.field("slovo", slovo);
  v.field("nkController", nkController);
  v.field("bukvaText", bukvaText);
  v.field("ramkaSprite", ramkaSprite);
  v.field("ramkaColor", ramkaColor);
  v.field("ramkaIndex", ramkaIndex);
}

void KartinkaDropMe::SetBukvaSlovo(const std::string& pSlovo) {
  slovo = pSlovo;
  std::string bukva = pSlovo.empty() ? std::string() : pSlovo.substr(0, 1);
  if (!bukva.empty() && bukva[0] >= 'a' && bukva[0] <= 'z') bukva[0] = static_cast<char>(bukva[0] - 'a' + 'A');
  if (TextMesh* t = bukvaText.get()) {
    t->SetText(bukva);
    t->gameObject().SetLocalPosition(bukvaPos);
    t->gameObject().SetLocalScale(bukvaScale);
    t->sortingOrder = bukvaOrder;
  }
  if (SpriteRenderer* r = ramkaSprite.get()) Tweens::Color(*r, ramkaColor, Overshooting(0.5f));
}

void KartinkaDropMe::OnPointer(const PointerEvent& e) {
  if (e.type != PointerEventType::Drop || !e.dragged) return;
  KartinkaDragMe* kartinka = e.dragged->GetComponent<KartinkaDragMe>();
  if (!kartinka || kartinka->droped) return;
  if (kartinka->slovo != slovo) {
    // The picture's letter was taken for this frame's.
    if (NaidiKartinki* c = nkController.get(); c && !slovo.empty()) c->NeTudaPostavili(kartinka->slovo);
    return;
  }
  if (SpriteRenderer* r = ramkaSprite.get()) Tweens::Color(*r, {1, 1, 1, 1}, Overshooting(0.5f));
  kartinka->Drop(gameObject().WorldPosition());
  if (TextMesh* t = bukvaText.get()) {
    // The frame's half size, in the letter's parent's units.
    Vec2 half{1.6f, 1.6f};
    if (SpriteRenderer* r = ramkaSprite.get()) half = {r->size.x / 2, r->size.y / 2};
    t->sortingOrder = kNadKartinkoi;
    Tweens::MoveLocal(t->gameObject(), {-half.x + kUgol, half.y - kUgol, bukvaPos.z}, Overshooting(0.4f));
    Tweens::Scale(t->gameObject(), bukvaScale * kMalaya, Overshooting(0.4f));
  }
  if (NaidiKartinki* c = nkController.get()) c->PostaviliNaMesto(ramkaIndex);
}

}  // namespace zv
