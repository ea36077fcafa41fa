#pragma once
// A letter button of the menu: on a press its panel starts catching touches, so that nothing
// beneath is pressed again, and its scene is shown 0.2 s after the press at the soonest.
#include <string>

#include "platform/Component.h"
#include "platform/Rendering.h"

namespace zv {

class BukvaButton : public Component {
  ZV_COMPONENT(BukvaButton)
 public:
  std::string sceneName;
  Ref<UIImage> fadePanel;

  void Start() override;
  void reflect(Visitor& v) override;
  void NajaliNaKnopku();

 private:
  Task LoadMyAsyncScene(std::string sceneName);
};

}  // namespace zv
