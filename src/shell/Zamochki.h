#pragma once
// A menu button's loader: the same held scene load as MySceneManagement, but without a guard,
// so that every call starts a load of its own.
#include <string>

#include "platform/Component.h"

namespace zv {

class Zamochki : public Component {
  ZV_COMPONENT(Zamochki)
 public:
  float waitTime = 0.3f;  // seconds from the request to the new scene, at least

  void LoadSceneAsync(const std::string& sceneName);
  void LoadActiveScene();  // as MySceneManagement::LoadActiveScene
  void reflect(Visitor& v) override;

 private:
  Task LoadMyAsyncSceneEnum(std::string sceneName);
};

}  // namespace zv
