#pragma once
// The scene list, loads at once and held in the background, and the scene-loaded notification.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Scenes.h"

namespace zv {

struct SceneData;

class SceneSystem {
 public:
  // Reads scenes/list.json under the assets root. False (and logged) when it can't.
  bool LoadList(const std::string& assetsRoot);
  int IndexOf(const std::string& name) const;
  const std::vector<std::string>& names() const { return names_; }
  // Why `name` cannot be a scene's name in the list (empty when it can): a plain name, no path.
  static std::string SceneNameFault(const std::string& name);

  void RequestLoad(const std::string& name);
  std::shared_ptr<AsyncSceneLoad> RequestAsync(const std::string& name, bool allow);
  // At the end of a frame: prepares background loads that are due and activates what may be.
  void EndOfFrame(double now);
  // Builds a scene from its file now; null (with the faults logged) when it has faults or is unknown.
  std::unique_ptr<SceneData> Build(const std::string& name);
  // The scenes built in the background and held back from activation (a button's hold): what the
  // renderer can make the pictures of before they are shown.
  std::vector<const SceneData*> Prepared() const;

  int Subscribe(SceneManager::SceneLoaded fn);
  void Unsubscribe(int id);
  void NotifyLoaded(const std::string& name, int index);

 private:
  class Async;
  // Whether the scene's files are here (engine/core/SceneFiles.h); learns those that came meanwhile.
  bool FilesReady(const std::string& name);
  bool filesCame_ = false;
  std::string root_;
  std::vector<std::string> names_;
  std::string pendingNow_;
  bool havePendingNow_ = false;
  std::vector<std::shared_ptr<Async>> async_;
  std::map<int, SceneManager::SceneLoaded> subs_;
  int nextSub_ = 1;
};

}  // namespace zv
