#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace zv {

static constexpr double kEps = Engine::kClockEps;

namespace detail {
double NowForWait() { return Engine::Exists() ? Engine::Get().now() : 0; }
std::uint64_t FrameForWait() { return Engine::Exists() ? Engine::Get().frame() : 0; }
}  // namespace detail

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
  for (auto& e : tasks_) e.h.destroy();
  for (auto& e : added_) e.h.destroy();
  tasks_.clear();
  added_.clear();
  calls_.clear();
  removals_.clear();
}

void Scheduler::Start(Component* owner, Task t) {
  Task::Handle h = t.Release();
  if (!h) return;
  h.resume();
  if (h.done()) {
    h.destroy();
    return;
  }
  (running_ ? added_ : tasks_).push_back({owner, h});
}

void Scheduler::Invoke(Component* owner, std::function<void()> fn, double at) {
  calls_.push_back({owner, std::move(fn), at, seq_++});
}

void Scheduler::DestroyLater(Ref<GameObject> obj, double at) { removals_.push_back({obj, at}); }

void Scheduler::StopAll(Component* owner) {
  for (auto& e : tasks_)
    if (e.owner == owner && e.h) e.owner = nullptr;  // destroyed in Collect, never resumed
  for (auto& e : added_)
    if (e.owner == owner) e.owner = nullptr;
  for (auto& c : calls_)
    if (c.owner == owner) c.owner = nullptr;
}

void Scheduler::Run(double now, std::uint64_t frame) {
  running_ = true;
  // Sequences, in the order they were started. One started during this phase waits for the next frame.
  // A sequence that awaits a child waits on the innermost child's condition; a child that ends
  // hands back to its parent in the same frame, unless their component is gone meanwhile.
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    Entry e = tasks_[i];
    if (!e.owner || !e.owner->Alive() || !e.h || e.h.done()) continue;
    Task::Handle leaf = e.h;
    while (leaf.promise().awaiting) leaf = leaf.promise().awaiting;
    auto& p = leaf.promise();
    if (p.suspendFrame >= frame) continue;
    if (p.resumeAt > now + kEps) continue;
    leaf.resume();
    auto alive = [&] { return tasks_[i].owner && tasks_[i].owner->Alive(); };
    while (leaf.done() && leaf.promise().parent && alive()) {
      leaf = leaf.promise().parent;
      leaf.resume();
    }
  }
  running_ = false;
  for (auto& e : added_) tasks_.push_back(e);
  added_.clear();
  // Delayed calls due, earliest first; one that schedules another runs it in a later frame.
  std::vector<Call> due;
  for (auto& c : calls_)
    if (c.owner && c.at <= now + kEps) due.push_back(std::move(c));
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [&](const Call& c) { return !c.owner || !c.fn || c.at <= now + kEps; }),
               calls_.end());
  std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) { return a.at != b.at ? a.at < b.at : a.seq < b.seq; });
  for (auto& c : due)
    if (c.owner->Alive()) c.fn();
  // Delayed removals.
  std::vector<Ref<GameObject>> gone;
  for (auto& r : removals_)
    if (r.at <= now + kEps) gone.push_back(r.obj);
  removals_.erase(std::remove_if(removals_.begin(), removals_.end(), [&](const Removal& r) { return r.at <= now + kEps || !r.obj; }),
                  removals_.end());
  for (auto& g : gone)
    if (auto* o = g.get()) Destroy(o);
  Collect();
}

void Scheduler::Collect() {
  auto dead = [](Entry& e) {
    if (e.owner && e.owner->Alive() && e.h && !e.h.done()) return false;
    if (e.h) e.h.destroy();
    return true;
  };
  tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), dead), tasks_.end());
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.owner || !c.owner->Alive(); }),
               calls_.end());
}

}  // namespace zv
