#pragma once
// A strip of road that scrolls to the right while told to move and re-enters at x −wrapAt once past
// wrapAt, so that the strips of one road, laid end to end over those 2·wrapAt units, never run out.
#include "platform/Component.h"
#include "platform/Physics.h"

namespace zv {

class RepeatingBackground : public Component {
  ZV_COMPONENT(RepeatingBackground)
 public:
  float scrollSpeed = 1.5f;  // units per second
  float wrapAt = 16;  // two strips 16 apart wrap at 16; three cover a wider screen wrapping at 24

  void StartMoving();
  void StopMoving();
  void Start() override;
  void Update() override;
  void reflect(Visitor& v) override;

 private:
  Ref<Rigidbody2D> rb2d;
  Vec3 startPos;
};

}  // namespace zv
