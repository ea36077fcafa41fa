// The free functions of the engine API, forwarding to the one engine.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "engine/core/Addresses.h"
#include "engine/core/Engine.h"
#include "engine/core/InputRouter.h"
#include "engine/core/Internals.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Trace.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/OS.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "platform/Tween.h"

namespace zv {

// Tries three layouts in turn and returns the first that fits. A folder counts as a root only if
// it holds scenes/list.json. The two returns at the end skip that test, so the caller can get a
// path with no scenes in it.
std::string FindAssetsRootFor(const std::filesystem::path& exe, const std::filesystem::path& buildDir,
                              const std::filesystem::path& sourceAssets) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // With an error code passed in, a folder that can't be examined counts as no root instead of
  // throwing; the code itself is never read.
  auto isRoot = [&ec](const fs::path& dir) { return fs::exists(dir / "scenes" / "list.json", ec); };
  const fs::path bin = exe.parent_path();
  // An installed copy: PREFIX/bin/zoravik with PREFIX/share/zoravik, wherever PREFIX is.
  fs::path installed = (bin / ".." / "share" / "zoravik").lexically_normal();
  if (isRoot(installed)) return installed.string();
  // A copy with an assets folder beside it or above it.
  for (fs::path p = bin; !p.empty() && p != p.root_path(); p = p.parent_path())
    if (isRoot(p / "assets")) return (p / "assets").string();
  // A program still in the tree it was built in reads the source tree's assets; any other copy is
  // told where its own should be, not sent to a build machine's folders.
  auto [b, e] = std::mismatch(buildDir.begin(), buildDir.end(), exe.begin(), exe.end());
  // std::mismatch compares whole path components, so b reaches the end only if every component of
  // buildDir begins exe: /a/build matches /a/build/bin/x but not /a/build2/x. An empty buildDir
  // would match any program, so it is ruled out first.
  if (!buildDir.empty() && b == buildDir.end()) return sourceAssets.string();
  return installed.string();
}

// The order of precedence is the caller's path, then the environment variable, then a search from
// the running program. The first two are returned as they stand, without looking for scenes in
// them.
std::string FindAssetsRoot(const std::string& given) {
  namespace fs = std::filesystem;
  if (!given.empty()) return given;
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("ZORAVIK_ASSETS"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return ZV_SOURCE_ASSETS;
  return FindAssetsRootFor(exe, ZV_BUILD_DIR, ZV_SOURCE_ASSETS);
}

// --- Time and randomness ---
double Time::time() { return Engine::Exists() ? Engine::Get().now() : 0; }
float Time::deltaTime() { return Engine::Get().dt(); }
float Time::fixedDeltaTime() { return Engine::kFixedStep; }
std::uint64_t Time::frameCount() { return Engine::Get().frame(); }

// Draws from lo up to but not including hi; an empty or reversed range gives lo and uses up no
// random number. The draw is scaled by taking the high 64 bits of draw times span, with no modulo:
// for Range(1, 7) the span is 6, and a draw of 2^63 gives 3, so the result is 4.
int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened before subtracting, since hi - lo can overflow an int: from INT32_MIN to INT32_MAX the
  // span is 4294967295.
  auto span = static_cast<unsigned __int128>(static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo));
  auto r = static_cast<std::uint64_t>((static_cast<unsigned __int128>(Engine::Get().rng()()) * span) >> 64);
  return static_cast<int>(lo + static_cast<std::int64_t>(r));
}

float Random::Range(float lo, float hi) {
  // 24 bits over the closed interval, so that both bounds can come out.
  constexpr std::uint64_t kMax = (1u << 24) - 1;
  // The top 24 of the 64 bits, divided by the largest such value, so u runs from 0 to 1 with both
  // ends included.
  double u = static_cast<double>(Engine::Get().rng()() >> 40) / static_cast<double>(kMax);
  float v = static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
  // Rounding to float could land just past a bound, so the result is clamped. The bounds are
  // sorted here because lo may be the larger: Range(5.f, 2.f) runs from 5 down to 2.
  return std::min(std::max(v, std::min(lo, hi)), std::max(lo, hi));
}

// --- Input and screen ---
bool Input::GetKeyDown(Key k) { return k == Key::Back && Engine::Get().keyBackDown(); }
void Input::UseKeyDown(Key k) {
  if (k == Key::Back) Engine::Get().UseKeyBack();
}
int Screen::width() { return Engine::Get().viewWidth(); }
int Screen::height() { return Engine::Get().viewHeight(); }
bool Screen::fullScreen() { return Engine::Get().backend().FullScreen(); }
void Screen::SetResolution(int w, int h, bool full) { Engine::Get().backend().SetResolution(w, h, full); }

// --- Scenes ---
void SceneManager::LoadScene(const std::string& name) { Engine::Get().scenes().RequestLoad(name); }
std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(const std::string& name, bool allow) {
  return Engine::Get().scenes().RequestAsync(name, allow);
}
std::string SceneManager::ActiveSceneName() {
  auto* s = Engine::Get().activeScene();
  return s ? s->name : "";
}
int SceneManager::ActiveSceneIndex() {
  auto* s = Engine::Get().activeScene();
  return s ? s->index : -1;
}
int SceneManager::SceneIndex(const std::string& name) { return Engine::Get().scenes().IndexOf(name); }
// An index out of range gives an empty name, so the -1 that ActiveSceneIndex() returns without a
// scene can be passed straight in.
std::string SceneManager::SceneName(int index) {
  const auto& names = Engine::Get().scenes().names();
  return index >= 0 && static_cast<std::size_t>(index) < names.size() ? names[static_cast<std::size_t>(index)] : "";
}
int SceneManager::SceneCount() { return static_cast<int>(Engine::Get().scenes().names().size()); }
int SceneManager::OnSceneLoaded(SceneLoaded fn) { return Engine::Get().scenes().Subscribe(std::move(fn)); }
void SceneManager::Unsubscribe(int id) { Engine::Get().scenes().Unsubscribe(id); }

// --- Objects ---
GameObject* CreateObject(const std::string& name, GameObject* parent) {
  auto o = std::make_unique<GameObject>(name);
  // Taken before the move empties o. The parent or the engine's roots own the object from then on,
  // and the caller gets a plain pointer that must not be deleted.
  GameObject* raw = o.get();
  if (parent) {
    EngineAccess::AdoptChild(*parent, std::move(o));
    Engine::Get().Activate(raw);
  } else {
    Engine::Get().AddRootAndActivate(std::move(o));
  }
  return raw;
}

// Here pos is in world space even under a parent, while rotation is local. Faults in the prefab
// don't stop the spawn as long as a root was built; the result is null only for an empty reference
// or when there is no root.
GameObject* Instantiate(const PrefabRef& prefab, Vec3 pos, float rotation, GameObject* parent) {
  if (!prefab) return nullptr;
  std::vector<std::string> errors;
  auto root = BuildPrefabCopy(*prefab, errors);
  if (!errors.empty()) {
    // A broken prefab is copied again and again (a spawner's every tick): its faults are said once
    // for as long as the parsed file lives. Weak, so that a file read anew is a new prefab.
    static std::vector<std::weak_ptr<const void>> reported;
    // Forgets files no longer loaded, which also keeps the list from growing without end.
    std::erase_if(reported, [](const auto& w) { return w.expired(); });
    bool seen = std::any_of(reported.begin(), reported.end(),
                            [&](const auto& w) { return w.lock() == prefab->data; });
    if (!seen) {
      reported.push_back(prefab->data);
      for (auto& e : errors) Debug::Log(e);
    }
  }
  if (!root) return nullptr;
  GameObject* raw = root.get();
  raw->SetLocalRotation(rotation);
  if (parent) {
    EngineAccess::AdoptChild(*parent, std::move(root));
    // Set only after adoption, because a world position depends on the parent; for a root, local
    // and world are the same.
    raw->SetWorldPosition(pos);
  } else {
    raw->SetLocalPosition(pos);
    Engine::Get().AddRoot(std::move(root));
  }
  // Traced before activation, so that whatever activation writes to the trace follows the spawn it
  // belongs to.
  trace::Line("spawn").Obj(*raw).Vec("pos", raw->WorldPosition());
  Engine::Get().Activate(raw);
  return raw;
}

void Destroy(GameObject* o) {
  if (o && Engine::Exists()) Engine::Get().DestroyObject(o);
}
void Destroy(GameObject* o, float delay) {
  if (!o || !Engine::Exists()) return;
  if (delay <= 0) return Destroy(o);
  // Held as a Ref, since the object may be gone before its time comes. The due time is on the
  // engine's clock: a delay of 0.5 asked for at 10 s falls due at 10.5.
  Engine::Get().scheduler().DestroyLater(Ref<GameObject>(o), Engine::Get().now() + delay);
}
void Destroy(Ref<GameObject> o, float delay) { Destroy(o.get(), delay); }
void DontDestroyOnLoad(GameObject* o) {
  if (o) Engine::Get().MakePersistent(o);
}

// Splits at the first slash: "A/B/C" looks for a root named "A" and then for "B/C" beneath it.
GameObject* FindObject(const std::string& path) {
  auto slash = path.find('/');
  std::string head = path.substr(0, slash);
  std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  auto& e = Engine::Get();
  auto search = [&](std::vector<std::unique_ptr<GameObject>>& roots) -> GameObject* {
    // Roots may share a name, so one that lacks the rest of the path doesn't end the search; the
    // next is tried.
    for (auto& r : roots)
      if (r->Alive() && r->name() == head)
        if (auto* f = r->Find(rest)) return f;
    return nullptr;
  };
  // The active scene wins over a persistent object with the same path.
  if (auto* s = e.activeScene())
    if (auto* f = search(s->roots)) return f;
  return search(e.persistentRoots());
}

// --- Diagnostics and the operating system ---
void Debug::Log(const std::string& text) {
  trace::Line("log").Str("text", text);
  std::cerr << "zoravik: " << text << "\n";
}
// Goes to the trace alone, where Log also writes to stderr.
void Debug::Note(const std::string& text) { trace::Line("log").Str("text", text); }

void OS::ShowToast(const std::string& text, bool longDuration) {
  trace::Line("toast").Str("text", text).Bool("long", longDuration);
  Engine::Get().backend().ShowToast(text, longDuration);
}

void OS::ShowAlertDialog(const std::string& title, const std::string& message, const std::string& positive,
                         const std::string& negative, std::function<void()> onPositive, std::function<void()> onNegative,
                         bool cancelable) {
  trace::Line("dialog").Str("title", title).Str("message", message).Str("positive", positive).Str("negative", negative)
      .Bool("cancelable", cancelable);
  Engine::Get().backend().ShowDialog(title, message, positive, negative, cancelable,
                                     [onPositive, onNegative](int answer) {
                                       // The sign of the answer picks the callback; 0 runs
                                       // neither, and either callback may be left empty.
                                       if (answer > 0 && onPositive) onPositive();
                                       if (answer < 0 && onNegative) onNegative();
                                     });
}

void OS::RunOnMainThread(std::function<void()> fn) {
  // An empty function is dropped here, as calling one would throw far from whoever passed it.
  if (fn) Engine::Get().Post(std::move(fn));
}

void OS::OpenURL(const std::string& url) {
  // Checked here by the rule every backend keeps: the trace says "url" only for what is handed on.
  if (!OpenableAddress(url)) {
    // Only an excerpt is logged, since a refused address can be of any length.
    Debug::Log("not opened (only http, https and mailto addresses are handed on): " + Utf8Excerpt(url, 200));
    return;
  }
  trace::Line("url").Str("url", url);
  Engine::Get().backend().OpenURL(url);
}
bool OS::NetworkReachable() {
  Engine& e = Engine::Get();
  // A value set in the options wins, false as well as true, and the backend is then not asked.
  if (e.options().network) return *e.options().network;
  return e.backend().NetworkReachable();
}
std::string OS::AppVersion() { return ZV_VERSION; }
std::string OS::PackageId() { return "org.zoravik.alphabet"; }
std::string OS::OSDescription() { return Engine::Get().backend().OSDescription(); }
std::string OS::DeviceModel() { return Engine::Get().backend().DeviceModel(); }
std::string OS::EngineVersion() { return std::string("zoravik-engine ") + ZV_VERSION; }
void OS::Quit() { Engine::Get().RequestQuit(); }

}  // namespace zv
