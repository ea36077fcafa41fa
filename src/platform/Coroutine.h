#pragma once
// Timed sequences: C++20 coroutines owned by the component that starts them.
//   Task Component::Round() { co_await Wait(0.5f); ... co_await NextFrame(); }
// A sequence ends at its last step or with its component; its frame is destroyed then and its
// locals' destructors run. Member coroutines only: no capturing lambdas, no reference parameters.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace zv {

class Task {
 public:
  struct promise_type {
    // Resume condition, read by the engine's scheduler.
    double resumeAt = 0;          // game clock
    std::uint64_t suspendFrame = 0;
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Task() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

namespace detail {
double NowForWait();
std::uint64_t FrameForWait();
}  // namespace detail

// Resumes in the first frame whose clock is at least the clock of this frame plus s,
// and never in the frame in which it was started.
struct Wait {
  explicit Wait(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept {
    h.promise().resumeAt = detail::NowForWait() + seconds;
    h.promise().suspendFrame = detail::FrameForWait();
  }
  void await_resume() const noexcept {}
};

// Resumes in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept {
    h.promise().resumeAt = 0;
    h.promise().suspendFrame = detail::FrameForWait();
  }
  void await_resume() const noexcept {}
};

}  // namespace zv
