#pragma once
// The L scene's small insect. All its acting is in its animation; it marks the object as the
// insect and keeps nothing.
#include "platform/Component.h"

namespace zv {

class L_Bukashka : public Component {
  ZV_COMPONENT(L_Bukashka)
 public:
  void reflect(Visitor& v) override;
};

}  // namespace zv
