#pragma once
// Timed sequences: C++20 coroutines owned by the component that starts them.
//   Task Component::Round() { co_await Wait(0.5f); ... co_await NextFrame(); }
// A sequence ends at its last step or with its component; its frame is destroyed then and its
// locals' destructors run. Member coroutines only: no capturing lambdas, no reference parameters.
//
// A sequence can wait on a child sequence of the same component:
//   Task Component::Game() { while (rounds < 10) co_await Round(); }
// The child runs at once up to its first wait; the parent resumes in the frame the child ends, or
// at once when the child ends without waiting. The child's frame belongs to the parent's: it goes
// with the parent, and so with the component.
#if __has_include(<coroutine>)
#include <coroutine>
#else
// The browser build's standard library (libc++ 13) has the coroutine types under experimental/
// only; the compiler finds them there, and the names used here are the standard ones.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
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
    // The chain of awaited children, followed by the scheduler to the innermost one. Neither
    // link owns: a child's frame is held by the awaiter in its parent's frame.
    std::coroutine_handle<promise_type> awaiting;
    std::coroutine_handle<promise_type> parent;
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

  // `co_await Child();` runs the child as a part of this sequence.
  class ChildAwaiter;
  ChildAwaiter operator co_await() && noexcept;

 private:
  Handle h_;
};

// Holds the awaited child's frame in the parent's frame, so that the two end together.
class Task::ChildAwaiter {
 public:
  explicit ChildAwaiter(Task child) : child_(std::move(child)) {}
  bool await_ready() const noexcept { return !child_.h_; }
  bool await_suspend(Handle parent) noexcept {
    parent_ = parent;
    parent.promise().awaiting = child_.h_;
    child_.h_.promise().parent = parent;
    child_.h_.resume();
    // A child that ended without waiting hands back at once.
    return !child_.h_.done();
  }
  void await_resume() noexcept {
    if (parent_) parent_.promise().awaiting = {};
  }

 private:
  Task child_;
  Handle parent_;
};

inline Task::ChildAwaiter Task::operator co_await() && noexcept { return ChildAwaiter(std::move(*this)); }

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
