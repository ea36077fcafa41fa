#pragma once
// One drop of the turtle's tea: gone at its first trigger contact (the cup, the table's edge).
#include "platform/Component.h"

namespace zv {

class T_kaplya : public Component {
  ZV_COMPONENT(T_kaplya)
 public:
  void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace zv
