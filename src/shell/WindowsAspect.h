#pragma once
// Keeps a windowed app at a width-to-height ratio of 1.6: when its scene starts and whenever the
// screen area changes. Full screen is left alone.
#include "platform/Component.h"

namespace zv {

class WindowsAspect : public Component {
  ZV_COMPONENT(WindowsAspect)
 public:
  void Start() override;
  void OnSizeChanged() override;

 private:
  void Fit();
  static void LogSize();
};

}  // namespace zv
