/*
 * Polls a background load once a frame with activation held back, then allows it. An unknown name
 * gives a null load, which skips the loop and reaches onFailed.
 */
#include "shell/HeldSceneLoad.h"

#include <memory>

#include "platform/Scenes.h"
#include "platform/Time.h"
#include "shell/VremyaIgri.h"

namespace zv {

Task HeldSceneLoad(std::string sceneName, std::function<float()> minimum, std::function<void()> onFailed) {
  const std::shared_ptr<AsyncSceneLoad> load = SceneManager::LoadSceneAsync(VremyaIgri::Kuda(sceneName), false);
  const double startTime = Time::time();
  while (load && !load->isDone() && !load->failed()) {
    if (load->progress() >= 0.9f) {
      // One clock reading decides both whether to wait and for how long.
      const double elapsed = Time::time() - startTime;
      const float least = minimum();
      // With a minimum of 0.2 s and 0.15 s elapsed, this waits the remaining 0.05 s.
      if (elapsed < least) co_await Wait(static_cast<float>(least - elapsed));
      load->SetAllowSceneActivation(true);
    }
    co_await NextFrame();
  }
  if ((!load || load->failed()) && onFailed) onFailed();
}

}  // namespace zv
