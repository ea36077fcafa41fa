#pragma once
// Timed sequences, delayed calls and delayed removals, resumed in the frame's coroutine phase.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Component.h"

namespace zv {

class Scheduler {
 public:
  ~Scheduler();
  // Runs the sequence at once up to its first wait.
  void Start(Component* owner, Task t);
  void Invoke(Component* owner, std::function<void()> fn, double at);
  void DestroyLater(Ref<GameObject> obj, double at);
  void StopAll(Component* owner);
  // Resumes what is due at clock `now` in frame `frame`.
  void Run(double now, std::uint64_t frame);
  // Drops what belongs to dead components; their frames are destroyed here.
  void Collect();
  void Clear();
  std::size_t size() const { return tasks_.size(); }

 private:
  struct Entry {
    Component* owner;
    Task::Handle h;
  };
  struct Call {
    Component* owner;
    std::function<void()> fn;
    double at;
    std::uint64_t seq;
  };
  struct Removal {
    Ref<GameObject> obj;
    double at;
  };
  std::vector<Entry> tasks_;
  std::vector<Entry> added_;
  std::vector<Call> calls_;
  std::vector<Removal> removals_;
  std::uint64_t seq_ = 0;
  bool running_ = false;
};

}  // namespace zv
