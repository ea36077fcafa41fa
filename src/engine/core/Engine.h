#pragma once
// The one engine of the process: owns the scenes, the frame loop and every service of platform/.
// The frame order is written down in Frame().
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/PhysicsWorld.h"
#include "platform/Component.h"

namespace zv {

class PrefsStore;
class LearningRecord;
class AssetIndex;
class LocalizationTable;
class Scheduler;
class TweenSystem;
class PhysicsWorld;
class InputRouter;
class SceneSystem;
class ComponentLists;

struct SceneData {
  std::string name;
  int index = -1;
  std::vector<std::unique_ptr<GameObject>> roots;
};

struct EngineOptions {
  std::string assetsRoot;         // empty: found from the program's place (FindAssetsRootFor)
  std::string prefsFile;          // empty: the user's configuration folder
  std::string language;           // empty: the stored choice, else English
  std::uint64_t seed = 0;
  bool seeded = false;            // false: seeded from the system's entropy
  float sceneReadyDelay = 0;      // seconds a background load takes to be prepared (tests)
  int fps = 60;                   // the headless frame rate; the physics step is 0.02 s anyway
  std::optional<bool> network;    // set: whether a network is reachable, whatever the backend finds
  std::optional<std::int64_t> clockStart;  // the wall clock (s since 1970) at game clock 0; unset: now
};

// The assets folder of the program at `exe`: PREFIX/share/zoravik for PREFIX/bin/zoravik, else an
// assets folder beside the program or above it, else `sourceAssets` for a program inside `buildDir`;
// otherwise the installed place, for the error to name.
std::string FindAssetsRootFor(const std::filesystem::path& exe, const std::filesystem::path& buildDir,
                              const std::filesystem::path& sourceAssets);

class Engine {
 public:
  Engine(Backend& backend, EngineOptions options);
  ~Engine();
  static Engine& Get();
  static bool Exists();

  // Reads the scene list, the strings and the settings, then loads the first scene.
  bool Boot(const std::string& firstScene);
  // One frame at game clock `now` (seconds since the first frame).
  void Frame(double now);
  bool QuitRequested() const { return quit_; }
  void RequestQuit();

  // Clock.
  // Also read by dialog answers, which run off the main thread.
  double now() const { return now_.load(std::memory_order_relaxed); }
  float dt() const { return dt_; }
  std::uint64_t frame() const { return frame_; }
  static constexpr float kFixedStep = 0.02f;
  // Clock comparisons allow for the rounding of sums of frame times.
  static constexpr double kClockEps = 1e-6;

  // Services.
  Backend& backend() { return backend_; }
  const EngineOptions& options() const { return options_; }
  std::mt19937_64& rng() { return rng_; }
  PrefsStore& prefs() { return *prefs_; }
  LearningRecord& record() { return *record_; }
  AssetIndex& assets() { return *assets_; }
  LocalizationTable& strings() { return *strings_; }
  Scheduler& scheduler() { return *scheduler_; }
  TweenSystem& tweens() { return *tweens_; }
  PhysicsWorld& physics() { return *physics_; }
  InputRouter& input() { return *input_; }
  SceneSystem& scenes() { return *scenes_; }
  // The drawn kinds of component and the cameras, in tree order.
  ComponentLists& components() { return *lists_; }

  // Objects.
  void OnComponentAdded(Component* c);
  void OnComponentRemoved(Component* c);
  void DestroyObject(GameObject* o);
  // An object became active in the hierarchy (or a freshly built tree came into a scene): Awake on
  // components not yet awoken, OnEnable on those that now run, through its active children.
  void Activate(GameObject* root);
  // An object stopped being active in the hierarchy: OnDisable on its running components and
  // those of its children.
  void Deactivate(GameObject* root);
  // Calls OnEnable or OnDisable when the component started or stopped running.
  void SyncEnabled(Component* c);
  // Every component of every running scene and of the surviving objects, in tree order.
  void ForEachObject(const std::function<void(GameObject&)>& fn);
  // Root objects: of the active scene, or (persistent) of the surviving objects.
  std::unique_ptr<GameObject> TakeRoot(GameObject* o);
  void AddRoot(std::unique_ptr<GameObject> o);
  // A component was added or an object put into the tree (or under another parent): the kind
  // lists' tree order is worked out again before their next use.
  void TreeChanged();
  GameObject* AddRootAndActivate(std::unique_ptr<GameObject> o);
  SceneData* activeScene() { return active_.get(); }
  std::vector<std::unique_ptr<GameObject>>& persistentRoots() { return persistent_; }
  void MakePersistent(GameObject* o);
  // Replaces the active scene with a built one (at the end of a frame).
  void ReplaceScene(std::unique_ptr<SceneData> next);

  // Where an object is drawn this frame: its world position and rotation, moved with the body it
  // rides on (itself or a parent) to that body's pose between the last two physics steps.
  void DrawPose(const GameObject& o, Vec3& position, float& rotationDegrees);

  int viewWidth() const { return viewW_; }
  int viewHeight() const { return viewH_; }
  void SetView(int w, int h);
  bool keyBackDown() const { return keyBack_; }
  // The Back press of this frame was used: nobody else sees it in this frame.
  void UseKeyBack() { keyBack_ = false; }
  // Any thread: `fn` runs on the main thread in the next frame, after that frame's input events.
  void Post(std::function<void()> fn);

 private:
  void RunStarts();
  // Awake (and OnEnable) now; Start, Update and FixedUpdate from then on.
  void Wake(Component* c);
  // OnDisable if it ran, then OnDestroy if it was awoken; handles to it go null.
  void EndComponent(Component* c);
  void FlushDestroyed();

  Backend& backend_;
  EngineOptions options_;
  std::mt19937_64 rng_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<LearningRecord> record_;
  bool playScene_ = false;  // the active scene's time counts as play
  std::unique_ptr<AssetIndex> assets_;
  std::unique_ptr<LocalizationTable> strings_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<TweenSystem> tweens_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<InputRouter> input_;
  std::unique_ptr<SceneSystem> scenes_;
  std::unique_ptr<ComponentLists> lists_;

  std::atomic<double> now_{0};
  float dt_ = 0;
  std::uint64_t frame_ = 0;
  bool firstFrame_ = true;
  double physicsTime_ = 0;
  // Worked out on the first DrawPose of a frame (a headless run never asks).
  std::unordered_map<const GameObject*, PhysicsWorld::DrawShift> drawShifts_;
  std::uint64_t drawShiftsFrame_ = ~std::uint64_t{0};
  bool quit_ = false;
  bool keyBack_ = false;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
  int viewW_ = 1280, viewH_ = 800;

  std::vector<Component*> pendingStart_;
  std::vector<Component*> updates_;
  std::vector<Component*> fixedUpdates_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::unique_ptr<SceneData> active_;
  std::vector<std::unique_ptr<GameObject>> persistent_;
  void Unregister(GameObject* o);
};

}  // namespace zv
