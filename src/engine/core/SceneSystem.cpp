#include "engine/core/SceneSystem.h"

#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "engine/core/AssetIndex.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonFile.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneFiles.h"
#include "engine/core/Text.h"
#include "platform/OS.h"
#include "platform/Time.h"

namespace zv {

class SceneSystem::Async : public AsyncSceneLoad {
 public:
  std::string name;
  double readyAt = 0;
  std::unique_ptr<SceneData> built;
  bool prepared = false;
  bool broken = false;
  bool done = false;
  bool allow = true;
  // Stays at 0.9 from the moment the scene is built until it is activated, so a caller can wait
  // for that value before allowing activation.
  float progress() const override { return done ? 1.f : prepared ? 0.9f : 0.f; }
  bool isDone() const override { return done; }
  void SetAllowSceneActivation(bool a) override { allow = a; }
  bool allowSceneActivation() const override { return allow; }
  bool failed() const override { return broken; }
};

bool SceneSystem::LoadList(const std::string& assetsRoot) {
  root_ = assetsRoot;
  std::string file = assetsRoot + "/scenes/list.json";
  JsonFileRead r = ReadJsonFile(file);
  if (r.status != JsonFileRead::Ok) {
    Debug::Log(file + ": " + (r.status == JsonFileRead::Missing ? std::string("cannot be read: no such file") : r.error));
    return false;
  }
  const nlohmann::json& j = r.value;
  // Every field is checked for its type before it is read: a mistyped one is a fault of the file.
  auto format = j.is_object() ? j.find("format") : j.end();
  auto scenes = j.is_object() ? j.find("scenes") : j.end();
  if (!j.is_object() || format == j.end() || !format->is_number_integer() || *format != 1 || scenes == j.end() ||
      !scenes->is_array()) {
    Debug::Log(file + ": not a scene list (expected {\"format\":1,\"scenes\":[...]})");
    return false;
  }
  // Every entry is a scene's plain name, read as scenes/NAME.json: a list that names anything else
  // (a number, a path out of the folder) is a fault of the file, not an entry to skip, which would
  // shift the number of every scene after it.
  std::vector<std::string> names;
  for (std::size_t i = 0; i < scenes->size(); ++i) {
    const nlohmann::json& n = (*scenes)[i];
    std::string fault = n.is_string() ? SceneNameFault(n.get_ref<const std::string&>()) : "expected a scene's name, found " + JsonExcerpt(n);
    if (!fault.empty()) {
      Debug::Log(file + ": scenes[" + std::to_string(i) + "]: " + fault);
      return false;
    }
    names.push_back(n.get<std::string>());
  }
  names_ = std::move(names);
  return true;
}

std::string SceneSystem::SceneNameFault(const std::string& name) {
  if (name.empty()) return "an empty name";
  const std::string quoted = "'" + Utf8Excerpt(name, 100) + "'";
  if (name == "." || name == "..") return quoted + " is not a scene's name";
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0' || c == ':')
      return quoted + ": a scene's name is a plain name in scenes/, without '/', '\\' or ':'";
  return "";
}

int SceneSystem::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return -1;
}

std::unique_ptr<SceneData> SceneSystem::Build(const std::string& name) {
  int index = IndexOf(name);
  if (index < 0) {
    Debug::Log("no scene '" + name + "' in the scene list");
    return nullptr;
  }
  BuiltScene b = BuildSceneFromFile(root_ + "/scenes/" + name + ".json", name + ".json");
  if (!b.ok()) {
    for (auto& e : b.errors) Debug::Log(e);
    return nullptr;
  }
  auto s = std::make_unique<SceneData>();
  s->name = name;
  s->index = index;
  s->roots = std::move(b.roots);
  return s;
}

std::vector<const SceneData*> SceneSystem::Prepared() const {
  std::vector<const SceneData*> out;
  for (auto& a : async_)
    if (a->prepared && !a->done && a->built) out.push_back(a->built.get());
  return out;
}

void SceneSystem::RequestLoad(const std::string& name) {
  // One slot: a second request in the same frame replaces the first.
  pendingNow_ = name;
  havePendingNow_ = true;
}

std::shared_ptr<AsyncSceneLoad> SceneSystem::RequestAsync(const std::string& name, bool allow) {
  if (IndexOf(name) < 0) {
    Debug::Log("no scene '" + name + "' in the scene list");
    return nullptr;
  }
  auto a = std::make_shared<Async>();
  a->name = name;
  a->allow = allow;
  a->readyAt = Engine::Get().now() + Engine::Get().options().sceneReadyDelay;
  async_.push_back(a);
  return a;
}

void SceneSystem::EndOfFrame(double now) {
  auto& engine = Engine::Get();
  if (havePendingNow_) {
    // Held while its files are on their way; the scene on the screen goes on meanwhile.
    if (!FilesReady(pendingNow_)) return;
    havePendingNow_ = false;
    std::string name = std::move(pendingNow_);
    if (auto s = Build(name)) {
      // A load at once replaces whatever was held in the background.
      for (auto& a : async_) a->done = true;
      async_.clear();
      engine.ReplaceScene(std::move(s));
    }
    return;
  }
  for (std::size_t i = 0; i < async_.size(); ++i) {
    auto a = async_[i];
    if (!a->prepared && !a->broken && now + Engine::kClockEps >= a->readyAt && FilesReady(a->name)) {
      a->built = Build(a->name);
      if (a->built) {
        a->prepared = true;
        // Held back: its components may tell what its first frame will show.
        auto foresee = [](GameObject& o, auto& self) -> void {
          for (auto& c : o.components()) c->Foresee();
          for (auto& ch : o.children()) self(*ch, self);
        };
        for (auto& r : a->built->roots) foresee(*r, foresee);
      } else {
        a->broken = true;
      }
      continue;  // seen as prepared from the next frame on
    }
    if (a->prepared && a->allow) {
      auto s = std::move(a->built);
      a->done = true;
      // The others belonged to the scene that goes now; held forever they would block every later load.
      for (auto& other : async_) other->done = other->done || other != a;
      async_.clear();
      engine.ReplaceScene(std::move(s));
      return;
    }
  }
  async_.erase(std::remove_if(async_.begin(), async_.end(), [](auto& a) { return a->broken; }), async_.end());
}

bool SceneSystem::FilesReady(const std::string& name) {
  if (!SceneFilesReady(name)) {
    filesCame_ = true;
    return false;
  }
  // Files that came while a load was held are made known before the scene is built.
  if (std::exchange(filesCame_, false)) Engine::Get().assets().Rescan();
  return true;
}

int SceneSystem::Subscribe(SceneManager::SceneLoaded fn) {
  subs_[nextSub_] = std::move(fn);
  return nextSub_++;
}
void SceneSystem::Unsubscribe(int id) { subs_.erase(id); }
void SceneSystem::NotifyLoaded(const std::string& name, int index) {
  // Iterates over a copy because a handler may subscribe or unsubscribe; one removed meanwhile is
  // skipped, and one added waits for the next load.
  auto copy = subs_;
  for (auto& [id, fn] : copy)
    if (subs_.count(id)) fn(name, index);
}

}  // namespace zv
