#pragma once
// Scenes by name: loaded at once (at the end of the frame) or in the background.
#include <functional>
#include <memory>
#include <string>

namespace zv {

// A background scene load. The scene is prepared while the current one runs; progress stops
// at 0.9 until activation is allowed, and the load is done once the new scene is active.
class AsyncSceneLoad {
 public:
  virtual ~AsyncSceneLoad() = default;
  virtual float progress() const = 0;
  virtual bool isDone() const = 0;
  virtual void SetAllowSceneActivation(bool allow) = 0;
  virtual bool allowSceneActivation() const = 0;
  // The scene could not be prepared (no file, or a file with faults): it will never be shown.
  virtual bool failed() const { return false; }
};

namespace SceneManager {
// Replaces every loaded scene at the end of this frame. An unknown name loads nothing and is logged.
void LoadScene(const std::string& name);
// Null when the name is unknown (logged).
std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name, bool allowActivation = true);
std::string ActiveSceneName();
// The scene's number in the scene list, -1 if none is active.
int ActiveSceneIndex();
int SceneIndex(const std::string& name);
// The scene list's entries in order: the name at `index`, empty past either end.
std::string SceneName(int index);
int SceneCount();
using SceneLoaded = std::function<void(const std::string& name, int index)>;
// Called after each scene became active. Returns an id for Unsubscribe.
int OnSceneLoaded(SceneLoaded fn);
void Unsubscribe(int id);
}  // namespace SceneManager

}  // namespace zv
