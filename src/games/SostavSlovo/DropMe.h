#pragma once
// A frame of Compose the word: takes the one letter that belongs in it, once.
#include "platform/Component.h"
#include "platform/Tween.h"

namespace zv {

class SostavSlovoConroller;

class DropMe : public Component {
  ZV_COMPONENT(DropMe)
 public:
  char16_t bukva = u' ';
  Ref<SostavSlovoConroller> ssController;
  bool droped = false;

  void reflect(Visitor& v) override;
  bool HandlesPointer(PointerEventType t) const override { return t == PointerEventType::Drop; }
  void OnPointer(const PointerEvent& e) override;

  void Init(char16_t tekBukva);
  // The frame slides to local x `x` with the layout's tween `sdvig`. A letter dropped on it before it
  // has arrived ends the slide there, so that the letter sits where the frame comes to rest.
  void Sdvigaetsya(float x, TweenId sdvig);

 private:
  float kudaX = 0;
  TweenId sdvig = 0;
};

}  // namespace zv
