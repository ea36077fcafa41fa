#pragma once
// House windows (the direct children of its object) that light up and go dark at random: every 2 s
// one window, picked anew each time, changes.
#include "platform/Component.h"

namespace zv {

class Doma_Svet : public Component {
  ZV_COMPONENT(Doma_Svet)
 public:
  void Start() override;

 private:
  Task Svet();

  int childCount = 0;
};

}  // namespace zv
