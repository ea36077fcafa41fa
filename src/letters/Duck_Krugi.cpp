#include "letters/Duck_Krugi.h"

namespace zv {

void Duck_Krugi::reflect(Visitor& v) {
  v.field("force", force);
  v.field("torque", torque);
  v.field("forceMode", forceMode);
}

// Start comes in the first frame the object is active: the one push.
void Duck_Krugi::Start() {
  rb2d = gameObject().GetComponent<Rigidbody2D>();
  Rigidbody2D* rb = rb2d.get();
  if (!rb) return;
  rb->AddForce(force, forceMode == "Impulse" ? ForceMode::Impulse : ForceMode::Force);
  rb->AddTorque(torque, ForceMode::Force);
}

}  // namespace zv
