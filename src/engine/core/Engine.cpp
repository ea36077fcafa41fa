/*
 * Runs the game: it owns the objects and services, calls the components' handlers and moves
 * everything on frame by frame. A tree enters through AddRoot or ReplaceScene, Activate walks it,
 * and Wake queues its components for Start and lists them for Update and FixedUpdate. Those lists
 * hold plain pointers, while the object tree owns the memory. So ending a component only marks it
 * dead, a destroyed tree waits in graveyard_, and FlushDestroyed drops the pointers before it
 * frees the objects. Other threads hand in work through Post, which Frame picks up.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>

#include "engine/core/AssetIndex.h"
#include "engine/core/ComponentLists.h"
#include "engine/core/InputRouter.h"
#include "engine/core/LearningRecord.h"
#include "engine/core/Internals.h"
#include "engine/core/LocalizationTable.h"
#include "engine/core/PhysicsWorld.h"
#include "engine/core/PrefsStore.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Trace.h"
#include "engine/core/TweenSystem.h"
#include "platform/OS.h"
#include "platform/Registry.h"

namespace zv {

void RestartInstanceIds();
void UpdateAnimators(double now);
std::string FindAssetsRoot(const std::string& given);

namespace {
Engine* g_engine = nullptr;

// Marks the whole subtree, since children must agree with their root. Callers pass either a scene
// and false, or null and true.
void SetOwner(GameObject* o, SceneData* scene, bool persistent) {
  EngineAccess::SetScene(*o, scene);
  EngineAccess::SetPersistent(*o, persistent);
  for (auto& c : o->children()) SetOwner(c.get(), scene, persistent);
}

// Surviving objects are listed under the new scene's name too, because ForEachObject walks
// persistent_ as well as the scene's roots.
void TraceObjects(const std::string& scene) {
  if (!trace::TraceObjects()) return;
  std::string list = "[";
  bool first = true;
  Engine::Get().ForEachObject([&](GameObject& o) {
    if (!first) list += ",";
    first = false;
    Vec3 p = o.WorldPosition();
    list += "{\"path\":" + trace::Quote(o.Path()) + ",\"id\":" + std::to_string(o.GetInstanceId()) +
            ",\"active\":" + (o.activeInHierarchy() ? "true" : "false") + ",\"pos\":[" + trace::Number(p.x) + "," +
            trace::Number(p.y) + "," + trace::Number(p.z) + "],\"components\":[";
    bool firstC = true;
    for (auto& c : o.components()) {
      if (!firstC) list += ",";
      firstC = false;
      list += trace::Quote(c->TypeName());
    }
    list += "]}";
  });
  list += "]";
  trace::Line("objects").Str("scene", scene).Raw("list", list);
}
}  // namespace

Engine::Engine(Backend& backend, EngineOptions options) : backend_(backend), options_(std::move(options)) {
  // Set before the services are built, so code that runs during their construction can already
  // reach the engine; a service further down is still null at that point.
  g_engine = this;
  RestartInstanceIds();
  // Without a given seed, two 32-bit draws make one 64-bit seed: the first fills the upper half,
  // the second the lower.
  if (options_.seeded) rng_.seed(options_.seed);
  else rng_.seed((static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}());
  options_.assetsRoot = FindAssetsRoot(options_.assetsRoot);
  auto log = [](const std::string& s) { Debug::Log(s); };
  prefs_ = std::make_unique<PrefsStore>(options_.prefsFile.empty() ? PrefsStore::DefaultFile() : options_.prefsFile, log);
  // The record's file is derived from the settings file, so prefs_ has to exist first.
  record_ = std::make_unique<LearningRecord>(LearningRecord::FileFor(prefs_->file()), log, PrefsFiles::System(),
                                             options_.clockStart ? *options_.clockStart
                                                                 : static_cast<std::int64_t>(std::time(nullptr)));
  assets_ = std::make_unique<AssetIndex>(options_.assetsRoot, log);
  strings_ = std::make_unique<LocalizationTable>();
  strings_->Load(options_.assetsRoot + "/strings/strings.json", log);
  InitLanguage(options_.language);
  scheduler_ = std::make_unique<Scheduler>();
  tweens_ = std::make_unique<TweenSystem>();
  physics_ = std::make_unique<PhysicsWorld>();
  input_ = std::make_unique<InputRouter>();
  scenes_ = std::make_unique<SceneSystem>();
  lists_ = std::make_unique<ComponentLists>();
  viewW_ = backend_.Width();
  viewH_ = backend_.Height();
}

Engine::~Engine() {
  // Components end before the services they use.
  auto end = [this](GameObject& o, auto& self) -> void {
    // A component that never had Awake gets no OnDestroy. Parents end before their children here,
    // while DestroyObject and ReplaceScene end the children first.
    for (auto& c : o.components())
      if (EngineAccess::Awoken(*c)) EndComponent(c.get());
    for (auto& ch : o.children()) self(*ch, self);
  };
  if (active_)
    for (auto& r : active_->roots) end(*r, end);
  for (auto& r : persistent_) end(*r, end);
  // The objects are freed while the services still exist, and g_engine is cleared last, so a
  // destructor running here can still call Get.
  scheduler_->Clear();
  tweens_->Clear();
  active_.reset();
  persistent_.clear();
  graveyard_.clear();
  g_engine = nullptr;
}

// Needs a living engine; where there may be none, ask Exists first.
Engine& Engine::Get() { return *g_engine; }
bool Engine::Exists() { return g_engine != nullptr; }

// False when the scene list does not load or the scene cannot be built; no scene is active then.
// On success the components have had Awake, but their Start waits for the first Frame.
bool Engine::Boot(const std::string& firstScene) {
  if (!scenes_->LoadList(options_.assetsRoot)) return false;
  auto s = scenes_->Build(firstScene);
  if (!s) return false;
  ReplaceScene(std::move(s));
  return true;
}

// Only raises a flag, so the current frame still runs to its end. Repeated requests trace a single
// line.
void Engine::RequestQuit() {
  if (quit_) return;
  trace::Line("quit");
  quit_ = true;
}

void Engine::SetView(int w, int h) {
  if (w <= 0 || h <= 0) return;
  viewW_ = w;
  viewH_ = h;
  // Gathered before any handler is called, because OnSizeChanged may add or destroy objects and so
  // change the lists being walked.
  std::vector<Component*> all;
  ForEachObject([&](GameObject& o) {
    for (auto& c : o.components()) all.push_back(c.get());
  });
  for (Component* c : all)
    if (c->Running()) c->OnSizeChanged();
}

void Engine::RunStarts() {
  // Start may create components or switch objects on; those start in another round, and rounds go
  // on while one starts something. A component that does not run yet waits for a later frame.
  bool progress = true;
  // Say A and C wait, C is disabled, and A's Start creates B. Round one starts A, round two starts
  // B, and round three starts nothing, so the loop ends with C still queued.
  while (progress && !pendingStart_.empty()) {
    progress = false;
    // The queue is emptied into a batch because a Start can push new components onto
    // pendingStart_, which would invalidate a loop running over it.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    std::vector<Component*> later;
    for (Component* c : batch) {
      if (!c->Alive() || EngineAccess::Started(*c)) continue;
      if (!c->Running()) {
        later.push_back(c);
        continue;
      }
      EngineAccess::MarkStarted(*c);
      progress = true;
      c->Start();
    }
    for (Component* c : later) pendingStart_.push_back(c);
  }
}

void Engine::Frame(double now) {
  // The first frame has no predecessor to measure from, so its step is zero. Later ones must read
  // now_ before it is overwritten below.
  dt_ = firstFrame_ ? 0.f : static_cast<float>(now - now_.load());
  // The frame that just ended counts as play while a game or a letter scene was on screen; a long gap
  // (the app in the background, the device asleep) counts at most a second.
  if (playScene_) record_->AddPlayTime(std::min(1.0, static_cast<double>(dt_)), now);
  firstFrame_ = false;
  now_.store(now);
  keyBack_ = false;

  // 1. Input events of the frame.
  std::vector<InputEvent> events;
  backend_.PollInput(now, events);
  for (auto& e : events) {
    switch (e.kind) {
      // Starts run before each pointer event, so whatever the previous event created or switched
      // on has had its Start before this one is handled.
      case InputEvent::Pointer: RunStarts(); input_->Handle(e); break;
      case InputEvent::KeyBack: keyBack_ = true; break;
      case InputEvent::Resize: SetView(e.width, e.height); break;
      case InputEvent::Quit: RequestQuit(); break;
      case InputEvent::DialogAnswer: break;  // answered by the backend itself
    }
  }
  RunStarts();
  // Work handed over from other threads (a dialog's answer) runs as if it were an input event.
  std::vector<std::function<void()>> posted;
  {
    // The lock covers only the swap. The functions run without it, so one of them may call Post
    // again without deadlocking; that work runs in the next frame.
    std::lock_guard lock(postedMutex_);
    posted.swap(posted_);
  }
  for (auto& fn : posted) fn();
  RunStarts();

  // 2. Physics steps due: FixedUpdate, the Box2D step, then trigger contacts.
  while (physicsTime_ + kFixedStep <= now + kClockEps) {
    physicsTime_ += kFixedStep;
    // Walked by index because FixedUpdate may create components, and Wake then appends to this
    // list. The newcomers are skipped until they have started.
    for (std::size_t i = 0; i < fixedUpdates_.size(); ++i) {
      Component* c = fixedUpdates_[i];
      if (EngineAccess::NoFixedUpdate(*c) || !EngineAccess::Started(*c) || !c->Running()) continue;
      c->FixedUpdate();
    }
    physics_->Step(kFixedStep);
  }
  RunStarts();

  // 3. Update.
  for (std::size_t i = 0; i < updates_.size(); ++i) {
    // A component created during this loop is reached at its end but has not started, so its first
    // Update comes in the next frame.
    Component* c = updates_[i];
    if (EngineAccess::NoUpdate(*c) || !EngineAccess::Started(*c) || !c->Running()) continue;
    c->Update();
  }

  // 4. Timed sequences and delayed calls that are due.
  scheduler_->Run(now, frame_);
  // 5. Tweens, then animators.
  tweens_->Update(now);
  UpdateAnimators(now);
  // 6. The scene load asked for.
  scenes_->EndOfFrame(now);
  // 7. Drawing.
  backend_.Present();

  FlushDestroyed();
  ++frame_;
}

void Engine::Post(std::function<void()> fn) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(fn));
}

void Engine::DrawPose(const GameObject& o, Vec3& position, float& rotationDegrees) {
  // The shifts are worked out once per frame and shared by later calls. The argument is how far
  // the clock is past the last step: 0.01 s over gives 0.5.
  if (drawShiftsFrame_ != frame_) {
    drawShiftsFrame_ = frame_;
    drawShifts_.clear();
    physics_->DrawShifts(static_cast<float>((now() - physicsTime_) / kFixedStep), drawShifts_);
  }
  if (drawShifts_.empty()) return;
  // The nearest object with a shift, from this one upward, decides; shifts further up are not
  // added.
  for (const GameObject* a = &o; a; a = a->parent()) {
    auto s = drawShifts_.find(a);
    if (s == drawShifts_.end()) continue;
    const PhysicsWorld::DrawShift& d = s->second;
    // Turned about the body's centre, then moved: a child at an arm's length swings with it.
    float rad = DegToRad(d.turnDegrees);
    float c = std::cos(rad), sn = std::sin(rad);
    // With the body at (1, 0), moved by (0.1, 0) and turned 90 degrees, an object at (2, 0) has
    // the offset (1, 0), which turns to (0, 1), so it is drawn at (1.1, 1).
    float rx = position.x - d.at.x, ry = position.y - d.at.y;
    position.x = d.at.x + d.by.x + rx * c - ry * sn;
    position.y = d.at.y + d.by.y + rx * sn + ry * c;
    rotationDegrees += d.turnDegrees;
    return;
  }
}

// Marked and listed before Awake runs, so a handler that activates the object again does not wake
// the component twice.
void Engine::Wake(Component* c) {
  EngineAccess::MarkAwoken(*c);
  pendingStart_.push_back(c);
  updates_.push_back(c);
  fixedUpdates_.push_back(c);
  c->Awake();
  SyncEnabled(c);
}

// Compares whether the component runs now with the last call it was given, so calling this again
// without a change does nothing.
void Engine::SyncEnabled(Component* c) {
  if (!EngineAccess::Awoken(*c) || !c->Alive()) return;
  bool run = c->Running();
  if (run == EngineAccess::OnEnabled(*c)) return;
  // Marked first: a handler that switches the component again gets the matching call.
  EngineAccess::SetOnEnabled(*c, run);
  if (run) c->OnEnable();
  else c->OnDisable();
}

// The component counts as alive until both handlers have returned. OnDisable depends on the
// recorded OnEnable, so the two stay paired.
void Engine::EndComponent(Component* c) {
  if (!c->Alive()) return;
  if (EngineAccess::OnEnabled(*c)) {
    EngineAccess::SetOnEnabled(*c, false);
    c->OnDisable();
  }
  if (EngineAccess::Awoken(*c)) c->OnDestroy();
  EngineAccess::MarkDestroyed(*c);
}

// On an inactive object the component stays asleep until Activate reaches it.
void Engine::OnComponentAdded(Component* c) {
  if (c->gameObject().activeInHierarchy() && !EngineAccess::Awoken(*c)) Wake(c);
}

void Engine::OnComponentRemoved(Component* c) {
  if (!c->Alive()) return;
  EndComponent(c);
  lists_->Remove(c);
}

void Engine::Activate(GameObject* o) {
  if (!o->activeSelf() || !o->Alive()) return;
  // Components of this object, then its children: the order of the file.
  std::size_t n = o->components().size();
  // The count is fixed at the start because components added by a handler are woken by
  // OnComponentAdded; the second test covers a list that shrank.
  for (std::size_t i = 0; i < n && i < o->components().size(); ++i) {
    Component* c = o->components()[i].get();
    if (!c->Alive()) continue;
    // A handler before may have switched the object off again.
    if (!o->activeInHierarchy()) return;
    if (EngineAccess::Awoken(*c)) SyncEnabled(c);
    else Wake(c);
  }
  for (std::size_t i = 0; i < o->children().size(); ++i) Activate(o->children()[i].get());
}

// Has no activeSelf test, as the object is already off; SyncEnabled passes over components that
// were not running.
void Engine::Deactivate(GameObject* o) {
  if (!o->Alive()) return;
  std::size_t n = o->components().size();
  for (std::size_t i = 0; i < n && i < o->components().size(); ++i) SyncEnabled(o->components()[i].get());
  for (std::size_t i = 0; i < o->children().size(); ++i) Deactivate(o->children()[i].get());
}

// Children end before their parent, and components in reverse order. The tree is detached only
// afterwards, so handlers still find it in place, and its memory stays until FlushDestroyed
// because the update lists may still point into it.
void Engine::DestroyObject(GameObject* o) {
  if (!o || !o->Alive()) return;
  trace::Line("destroy").Obj(*o);
  auto kill = [&](GameObject& g, auto& self) -> void {
    for (auto& ch : g.children()) self(*ch, self);
    for (auto it = g.components().rbegin(); it != g.components().rend(); ++it) OnComponentRemoved(it->get());
    EngineAccess::MarkDestroyed(g);
  };
  kill(*o, kill);
  std::unique_ptr<GameObject> owned;
  if (o->parent()) EngineAccess::DetachChild(*o->parent(), o, owned);
  else owned = TakeRoot(o);
  if (owned) graveyard_.push_back(std::move(owned));
}

// Hands ownership to the caller, who must store the object or it is freed. Null when it is not a
// root.
std::unique_ptr<GameObject> Engine::TakeRoot(GameObject* o) {
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& v) -> std::unique_ptr<GameObject> {
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it->get() == o) {
        auto p = std::move(*it);
        v.erase(it);
        return p;
      }
    return nullptr;
  };
  if (active_)
    if (auto p = take(active_->roots)) return p;
  return take(persistent_);
}

void Engine::TreeChanged() { lists_->TreeChanged(); }

// With no active scene, the object joins the survivors even if it was not marked persistent.
void Engine::AddRoot(std::unique_ptr<GameObject> o) {
  lists_->TreeChanged();
  if (EngineAccess::Persistent(*o) || !active_) {
    SetOwner(o.get(), nullptr, true);
    persistent_.push_back(std::move(o));
  } else {
    SetOwner(o.get(), active_.get(), false);
    active_->roots.push_back(std::move(o));
  }
}

GameObject* Engine::AddRootAndActivate(std::unique_ptr<GameObject> o) {
  GameObject* raw = o.get();
  AddRoot(std::move(o));
  Activate(raw);
  return raw;
}

// Climbs to the topmost parent first, because only whole root trees can move to the surviving
// objects.
void Engine::MakePersistent(GameObject* o) {
  while (o->parent()) o = o->parent();
  if (EngineAccess::Persistent(*o)) return;
  auto owned = TakeRoot(o);
  if (!owned) return;
  lists_->TreeChanged();
  SetOwner(owned.get(), nullptr, true);
  persistent_.push_back(std::move(owned));
}

// Inactive objects are visited too; a dead one is skipped with its children. Parents come before
// children, survivors before the scene.
void Engine::ForEachObject(const std::function<void(GameObject&)>& fn) {
  auto walk = [&](GameObject& o, auto& self) -> void {
    if (!o.Alive()) return;
    fn(o);
    for (std::size_t i = 0; i < o.children().size(); ++i) self(*o.children()[i], self);
  };
  for (std::size_t i = 0; i < persistent_.size(); ++i) walk(*persistent_[i], walk);
  if (active_)
    for (std::size_t i = 0; i < active_->roots.size(); ++i) walk(*active_->roots[i], walk);
}

void Engine::ReplaceScene(std::unique_ptr<SceneData> next) {
  // Everything of the old scene ends: components, sequences, tweens, sounds.
  lists_->TreeChanged();
  record_->FlushPlayTime();
  if (active_) {
    auto end = [&](GameObject& o, auto& self) -> void {
      for (auto& ch : o.children()) self(*ch, self);
      for (auto it = o.components().rbegin(); it != o.components().rend(); ++it) OnComponentRemoved(it->get());
      EngineAccess::MarkDestroyed(o);
    };
    for (auto& r : active_->roots) end(*r, end);
  }
  input_->Reset();
  // The lists must let go of the old scene's components before active_.reset() frees them.
  FlushDestroyed();
  active_.reset();

  active_ = std::move(next);
  playScene_ = LearningRecord::CountsAsPlay(active_->name);
  for (auto& r : active_->roots) SetOwner(r.get(), active_.get(), false);
  trace::Line("scene").Str("name", active_->name).Int("index", active_->index);
  // Waking may take a root out of the list (it survives loads, or it destroys itself): walk them as they were.
  std::vector<GameObject*> roots;
  for (auto& r : active_->roots) roots.push_back(r.get());
  for (GameObject* r : roots) Activate(r);
  TraceObjects(active_->name);
  scenes_->NotifyLoaded(active_->name, active_->index);
}

// Pointers go first, memory last: the predicates read the components, so clearing graveyard_
// earlier would have them read freed objects. Components flagged as having no Update or
// FixedUpdate leave those lists here too.
void Engine::FlushDestroyed() {
  auto dead = [](Component* c) { return !c->Alive(); };
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), dead), pendingStart_.end());
  updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                [](Component* c) { return !c->Alive() || EngineAccess::NoUpdate(*c); }),
                 updates_.end());
  fixedUpdates_.erase(std::remove_if(fixedUpdates_.begin(), fixedUpdates_.end(),
                                     [](Component* c) { return !c->Alive() || EngineAccess::NoFixedUpdate(*c); }),
                      fixedUpdates_.end());
  scheduler_->Collect();
  graveyard_.clear();
}

}  // namespace zv
