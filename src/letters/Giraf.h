#pragma once
// The G scene's next button: it goes on to the H scene through the scene's loader.
#include "platform/Component.h"
#include "shell/MySceneManagement.h"

namespace zv {

class Giraf : public Component {
  ZV_COMPONENT(Giraf)
 public:
  Ref<MySceneManagement> mySceneManagement;

  void NextButtonClick();
  void reflect(Visitor& v) override;
};

}  // namespace zv
