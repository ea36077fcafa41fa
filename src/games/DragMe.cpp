#include "games/DragMe.h"

#include "platform/Time.h"

namespace zv {

bool DragMe::HandlesPointer(PointerEventType t) const {
  return t == PointerEventType::BeginDrag || t == PointerEventType::Drag || t == PointerEventType::EndDrag;
}

void DragMe::OnPointer(const PointerEvent& e) {
  switch (e.type) {
    case PointerEventType::BeginDrag:
      // One finger at a time; a placed piece stays where it is for the whole drag.
      if (palec >= 0 || droped) return;
      palec = e.pointerId;
      // Caught in mid-flight: the fly-back stops where it is and its drawing order is restored first.
      {
        const bool vozvrashchalas = Tweens::IsRunning(vozvrat);
        if (vozvrashchalas) {
          Tweens::Kill(vozvrat);
          VosstanovitSortingOrder();
        }
        NachaloPeretaskivaniya(vozvrashchalas);
      }
      break;
    case PointerEventType::Drag:
      if (e.pointerId != palec || droped) return;
      gameObject().SetWorldPosition({e.world.x, e.world.y, 0});
      break;
    case PointerEventType::EndDrag:
      if (e.pointerId != palec) return;
      palec = -1;
      if (!droped) Vernut();
      break;
    default:
      break;
  }
}

void DragMe::Vernut() {
  if (AudioSource* a = aus.get()) {
    a->pitch = Random::Range(0.9f, 1.1f);
    a->Play();
  }
  TweenSpec s;
  s.duration = 0.5f;
  s.ease = EaseVozvrata();
  s.onComplete = [self = Ref<DragMe>(this)] {
    if (self) self->VosstanovitSortingOrder();
  };
  vozvrat = Tweens::MoveLocal(gameObject(), TochkaVozvrata(), s);
}

}  // namespace zv
