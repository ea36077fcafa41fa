#pragma once
// Opens a scene in the background and shows it no sooner than `waitTime` after the request.
// Only the first request reaches the scene loader; the component never starts a second load.
#include <string>

#include "platform/Component.h"

namespace zv {

class MySceneManagement : public Component {
  ZV_COMPONENT(MySceneManagement)
 public:
  float waitTime = 0.3f;  // seconds from the request to the new scene, at least

  void LoadSceneAsync(const std::string& sceneName);
  // Reloads the current scene as soon as it is ready, without the minimum and without the guard.
  void LoadActiveScene();
  void reflect(Visitor& v) override;

 private:
  Task LoadMyAsyncSceneEnum(std::string sceneName);

  bool ujeNajali = false;
};

}  // namespace zv
