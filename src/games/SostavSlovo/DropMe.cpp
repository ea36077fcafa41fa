/*
 * Decides whether a dropped letter piece belongs in this frame, then seats it and tells the
 * controller. Frame and piece each carry a taken flag, and either one being set makes a drop count
 * for nothing.
 */
#include "games/SostavSlovo/DropMe.h"

#include "games/SostavSlovo/BukvaDragMe.h"
#include "games/SostavSlovo/SostavSlovoConroller.h"

namespace zv {

void DropMe::reflect(Visitor& v) {
  v.field("bukva", bukva);
  v.field("ssController", ssController);
  v.field("droped", droped);
}

void DropMe::Init(char16_t tekBukva) {
  bukva = tekBukva;
  droped = false;
}

void DropMe::Sdvigaetsya(float x, TweenId t) {
  kudaX = x;
  sdvig = t;
}

void DropMe::OnPointer(const PointerEvent& e) {
  if (e.type != PointerEventType::Drop || droped || !e.dragged) return;
  BukvaDragMe* piece = e.dragged->GetComponent<BukvaDragMe>();
  if (!piece || piece->droped) return;
  // A wrong letter is only reported; the frame stays open for another try.
  if (piece->bukva != bukva) {
    if (SostavSlovoConroller* c = ssController.get()) c->NeTudaPostavili(piece->bukva);
    return;
  }
  droped = true;
  piece->droped = true;
  // The frame must be at rest before its place is copied below: caught at x 1 on its way to 3.2,
  // it jumps to 3.2 and the piece lands there.
  if (Tweens::IsRunning(sdvig)) {
    Tweens::Kill(sdvig);
    Vec3 p = gameObject().localPosition();
    p.x = kudaX;
    gameObject().SetLocalPosition(p);
  }
  // The piece and the frame share a parent, so the frame's local place is the piece's.
  piece->gameObject().SetLocalPosition(gameObject().localPosition());
  piece->gameObject().SetLocalScale({1, 1, 1});
  piece->Postavit();
  if (SostavSlovoConroller* c = ssController.get()) c->PostaviliNaMesto(bukva);
}

}  // namespace zv
