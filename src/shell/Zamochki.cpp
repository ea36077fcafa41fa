/*
 * LoadSceneAsync runs a held load as a coroutine, while LoadActiveScene goes straight to
 * SceneManager and ignores waitTime.
 */
#include "shell/Zamochki.h"

#include "platform/Scenes.h"
#include "shell/HeldSceneLoad.h"

namespace zv {

void Zamochki::reflect(Visitor& v) {
  v.field("waitTime", waitTime);
  v.op("LoadSceneAsync", this, &Zamochki::LoadSceneAsync);
  v.op("LoadActiveScene", this, &Zamochki::LoadActiveScene);
}

void Zamochki::LoadSceneAsync(const std::string& sceneName) { StartCoroutine(LoadMyAsyncSceneEnum(sceneName)); }

void Zamochki::LoadActiveScene() { SceneManager::LoadSceneAsync(SceneManager::ActiveSceneName(), true); }

Task Zamochki::LoadMyAsyncSceneEnum(std::string sceneName) {
  // waitTime goes in as a callback, so its value is read when HeldSceneLoad calls it.
  return HeldSceneLoad(std::move(sceneName), [this] { return waitTime; });
}

}  // namespace zv
