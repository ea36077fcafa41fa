#pragma once
// A frame of Compose the word: takes the one letter that belongs in it, once.
#include "platform/Component.h"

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
};

}  // namespace zv
