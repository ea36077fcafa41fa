#pragma once
// A letter that opens its scene at once when tapped; without a scene name it ignores taps.
#include <string>

#include "platform/Component.h"

namespace zv {

class Knopka_bukvi : public Component {
  ZV_COMPONENT(Knopka_bukvi)
 public:
  std::string sceneName;

  bool HandlesPointer(PointerEventType t) const override { return t == PointerEventType::Click; }
  void OnPointer(const PointerEvent& e) override;
  void reflect(Visitor& v) override;
};

}  // namespace zv
