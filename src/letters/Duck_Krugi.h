#pragma once
// A body of the D scene (a ring on the duck's pond) that gets one push and one spin when it starts;
// physics does the rest.
#include <string>

#include "platform/Component.h"
#include "platform/Physics.h"

namespace zv {

class Duck_Krugi : public Component {
  ZV_COMPONENT(Duck_Krugi)
 public:
  Vec2 force;
  float torque = 0;
  // "Force" or "Impulse": how `force` is applied. The spin is always a plain force.
  std::string forceMode = "Force";

  void Start() override;
  void reflect(Visitor& v) override;

 private:
  Ref<Rigidbody2D> rb2d;
};

}  // namespace zv
