#pragma once
// The A scene's alligator: its act hides the two apples, one after the other, as it eats them.
#include "platform/Component.h"

namespace zv {

class Alligator : public Component {
  ZV_COMPONENT(Alligator)
 public:
  Ref<GameObject> yabloko1;
  Ref<GameObject> yabloko2;

  void OtklyucitYabloko1();
  void OtklyucitYabloko2();
  void reflect(Visitor& v) override;
};

}  // namespace zv
