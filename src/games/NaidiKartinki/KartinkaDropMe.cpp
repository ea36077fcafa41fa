/*
 * Shows the capital first letter of a dealt name and accepts the picture dealt the same name. A
 * match is passed on in two steps: the picture is fixed in place, then the controller is told
 * which frame was filled.
 */
#include "games/NaidiKartinki/KartinkaDropMe.h"

#include "games/NaidiKartinki/KartinkaDragMe.h"
#include "games/NaidiKartinki/NaidiKartinki.h"
#include "platform/Tween.h"

namespace zv {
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
  // Raises the shown letter only: "apple" shows A, while slovo keeps the spelling that pictures
  // are compared with.
  if (!bukva.empty() && bukva[0] >= 'a' && bukva[0] <= 'z') bukva[0] = static_cast<char>(bukva[0] - 'a' + 'A');
  if (TextMesh* t = bukvaText.get()) t->SetText(bukva);
  if (SpriteRenderer* r = ramkaSprite.get()) Tweens::Color(*r, ramkaColor, Overshooting(0.5f));
}

void KartinkaDropMe::OnPointer(const PointerEvent& e) {
  if (e.type != PointerEventType::Drop || !e.dragged) return;
  KartinkaDragMe* kartinka = e.dragged->GetComponent<KartinkaDragMe>();
  // Whole names are compared, not first letters. The droped test keeps one picture from being
  // counted twice.
  if (!kartinka || kartinka->slovo != slovo || kartinka->droped) return;
  if (SpriteRenderer* r = ramkaSprite.get()) Tweens::Color(*r, {1, 1, 1, 1}, Overshooting(0.5f));
  kartinka->Drop(gameObject().WorldPosition());
  if (NaidiKartinki* c = nkController.get()) c->PostaviliNaMesto(ramkaIndex);
}

}  // namespace zv
