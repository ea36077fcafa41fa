#include "shell/Zamochki.h"

#include <memory>

#include "platform/Scenes.h"
#include "platform/Time.h"

namespace zv {

void Zamochki::reflect(Visitor& v) {
  v.field("waitTime", waitTime);
  v.op("LoadSceneAsync", this, &Zamochki::LoadSceneAsync);
  v.op("LoadActiveScene", this, &Zamochki::LoadActiveScene);
}

void Zamochki::LoadSceneAsync(const std::string& sceneName) { StartCoroutine(LoadMyAsyncSceneEnum(sceneName)); }

void Zamochki::LoadActiveScene() { SceneManager::LoadSceneAsync(SceneManager::ActiveSceneName(), true); }

Task Zamochki::LoadMyAsyncSceneEnum(std::string sceneName) {
  const std::shared_ptr<AsyncSceneLoad> load = SceneManager::LoadSceneAsync(sceneName, false);
  const double startTime = Time::time();
  if (!load) co_return;
  while (!load->isDone()) {
    if (load->progress() >= 0.9f) {
      const double elapsed = Time::time() - startTime;
      if (elapsed < waitTime) co_await Wait(static_cast<float>(waitTime - elapsed));
      load->SetAllowSceneActivation(true);
    }
    co_await NextFrame();
  }
}

}  // namespace zv
