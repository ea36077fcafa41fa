/*
 * Starts scene loads on request: LoadSceneAsync goes through HeldSceneLoad behind a one-way flag,
 * while LoadActiveScene asks the scene manager directly.
 */
#include "shell/MySceneManagement.h"

#include "platform/Scenes.h"
#include "shell/HeldSceneLoad.h"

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

// `waitTime` is read through `this` once the scene is ready, so a change made during the load
// still counts.
Task MySceneManagement::LoadMyAsyncSceneEnum(std::string sceneName) {
  // An unknown scene loads nothing; the guard stays set all the same.
  return HeldSceneLoad(std::move(sceneName), [this] { return waitTime; });
}

}  // namespace zv
