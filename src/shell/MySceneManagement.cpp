#include "shell/MySceneManagement.h"

#include <memory>

#include "platform/Scenes.h"
#include "platform/Time.h"

namespace zv {

void MySceneManagement::reflect(Visitor& v) {
  v.field("waitTime", waitTime);
  v.op("LoadSceneAsync", this, &MySceneManagement::LoadSceneAsync);
  v.op("LoadActiveScene", this, &MySceneManagement::LoadActiveScene);
}

void MySceneManagement::LoadSceneAsync(const std::string& sceneName) {
  if (ujeNajali) return;
  ujeNajali = true;
  StartCoroutine(LoadMyAsyncSceneEnum(sceneName));
}

void MySceneManagement::LoadActiveScene() { SceneManager::LoadSceneAsync(SceneManager::ActiveSceneName(), true); }

Task MySceneManagement::LoadMyAsyncSceneEnum(std::string sceneName) {
  const std::shared_ptr<AsyncSceneLoad> load = SceneManager::LoadSceneAsync(sceneName, false);
  const double startTime = Time::time();
  // An unknown scene loads nothing; the guard stays set all the same.
  if (!load) co_return;
  while (!load->isDone()) {
    if (load->progress() >= 0.9f) {
      // One clock reading decides both whether to wait and for how long.
      const double elapsed = Time::time() - startTime;
      if (elapsed < waitTime) co_await Wait(static_cast<float>(waitTime - elapsed));
      load->SetAllowSceneActivation(true);
    }
    co_await NextFrame();
  }
}

}  // namespace zv
