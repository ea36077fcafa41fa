#include "letters/RepeatingBackground.h"

namespace zv {

void RepeatingBackground::reflect(Visitor& v) {
  v.field("scrollSpeed", scrollSpeed);
  v.field("wrapAt", wrapAt);
  v.op("StartMoving", this, &RepeatingBackground::StartMoving);
  v.op("StopMoving", this, &RepeatingBackground::StopMoving);
}

void RepeatingBackground::Start() {
  startPos = {-wrapAt, gameObject().localPosition().y, 0};
  rb2d = gameObject().GetComponent<Rigidbody2D>();
}

// The body carries the strip; only the wrap is done here, and it leaves the velocity as it was.
void RepeatingBackground::Update() {
  if (gameObject().localPosition().x > wrapAt) gameObject().SetLocalPosition(startPos);
}

void RepeatingBackground::StartMoving() {
  if (Rigidbody2D* rb = rb2d.get()) rb->SetVelocity({scrollSpeed, 0});
}

void RepeatingBackground::StopMoving() {
  if (Rigidbody2D* rb = rb2d.get()) rb->SetVelocity({0, 0});
}

}  // namespace zv
