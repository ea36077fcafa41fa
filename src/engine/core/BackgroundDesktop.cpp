// Jobs on threads of their own.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Background.h"

namespace zv::background {
namespace {

void* StdStart(const char*, std::function<void()>* body) {
  try {
    return new std::thread([body] {
      // Frees the body when the thread is through with it; if the thread never started, the catch
      // below deletes it instead.
      std::unique_ptr<std::function<void()>> b(body);
      (*b)();
    });
  } catch (const std::system_error&) {
    delete body;
    return nullptr;
  }
}
void StdDetach(void* t) {
  auto* thread = static_cast<std::thread*>(t);
  thread->detach();
  delete thread;
}
void StdJoin(void* t) {
  auto* thread = static_cast<std::thread*>(t);
  thread->join();
  delete thread;
}

// Guards g_api. Api hands out a copy, so no lock is held while a thread is started or joined.
std::mutex g_apiMutex;
ThreadApi g_api{&StdStart, &StdJoin, &StdDetach};

ThreadApi Api() {
  std::lock_guard lock(g_apiMutex);
  return g_api;
}

}  // namespace

bool Threaded() { return true; }

void SetThreadApi(ThreadApi api) {
  std::lock_guard lock(g_apiMutex);
  g_api = api;
}

// The join and detach that belong to the start used are kept with the job, so a later SetThreadApi
// cannot end a thread with another library's call.
struct Ticket::State {
  void* thread = nullptr;
  void (*join)(void*) = nullptr;
  void (*detach)(void*) = nullptr;
  std::atomic<bool> done{false};
};

Ticket::~Ticket() { Wait(); }
void Ticket::Release() {
  if (state_ && state_->thread) state_->detach(std::exchange(state_->thread, nullptr));
  state_.reset();
}
void Ticket::Wait() {
  // The exchange clears the handle before joining, so a second Wait, or the destructor after a
  // Wait, does not join twice.
  if (state_ && state_->thread) state_->join(std::exchange(state_->thread, nullptr));
}
// Acquire pairs with the release store in Run: whoever sees true also sees what the job wrote,
// such as the value of a Later.
bool Ticket::done() const { return state_ && state_->done.load(std::memory_order_acquire); }

Ticket Run(const char* name, std::function<void()> job) {
  auto state = std::make_shared<Ticket::State>();
  ThreadApi api = Api();
  // The body does not hold the state: the ticket joins before the state goes.
  auto* body = new std::function<void()>([s = state.get(), job = std::move(job)] {
    job();
    s->done.store(true, std::memory_order_release);
  });
  state->thread = api.start(name, body);
  if (!state->thread) return {};
  state->join = api.join;
  state->detach = api.detach;
  Ticket t;
  t.state_ = std::move(state);
  return t;
}

struct Repeating::State {
  void* thread = nullptr;
  void (*join)(void*) = nullptr;
  std::atomic<bool> stop{false};
  std::mutex m;
  std::condition_variable cv;
};

void Repeating::Stop() {
  if (!state_) return;
  {
    // Without the lock the stop could fall between the worker's look at the flag and its sleep,
    // and the notify would be lost.
    std::lock_guard lock(state_->m);
    state_->stop = true;
  }
  state_->cv.notify_all();
  // The join comes before the reset because the body uses the state through a bare pointer.
  if (state_->thread) state_->join(state_->thread);
  state_.reset();
}

Repeating RunRepeating(const char* name, std::function<Next(const std::atomic<bool>& stop)> slice) {
  auto state = std::make_shared<Repeating::State>();
  ThreadApi api = Api();
  auto* body = new std::function<void()>([s = state.get(), slice = std::move(slice)] {
    // More goes round at once, Idle waits first, and Done ends the thread, whose handle Stop still
    // has to join.
    while (!s->stop.load()) {
      Next n = slice(s->stop);
      if (n == Next::Done) return;
      if (n == Next::Idle) {
        // Plenty for the work this serves (sound rings hold seconds); a stop ends the wait at once.
        std::unique_lock lock(s->m);
        s->cv.wait_for(lock, std::chrono::milliseconds(20), [s] { return s->stop.load(); });
      }
    }
  });
  state->thread = api.start(name, body);
  if (!state->thread) return {};
  state->join = api.join;
  Repeating r;
  r.state_ = std::move(state);
  return r;
}

void ForEach(std::size_t n, unsigned width, const std::function<void(std::size_t)>& fn) {
  std::atomic<std::size_t> next{0};
  std::function<void()> work = [&] {
    // All workers draw from one counter, so each index is taken once and a slow item holds up only
    // its own thread.
    for (std::size_t i; (i = next++) < n;) fn(i);
  };
  ThreadApi api = Api();
  std::vector<void*> threads;
  // Starts at 1 because the caller works too: n = 10 with width 4 starts three threads, n = 2 only
  // one. A failed start just leaves more for the others.
  for (unsigned i = 1; i < width && i < n; ++i)
    if (void* t = api.start("zv-work", new std::function<void()>(work))) threads.push_back(t);
  work();
  // Must come before the return: the workers refer to `next` and `fn` in this frame.
  for (void* t : threads) api.join(t);
}

void RunAndWait(const char* name, std::function<void()> fn) {
  // Hands over a copy, so `fn` is still whole for the fallback; otherwise the ticket's destructor
  // does the waiting.
  Ticket t = Run(name, fn);
  if (!t) fn();  // no thread to be had: here, rather than not at all
}

bool Pump(double) { return false; }
std::size_t Queued() { return 0; }

}  // namespace zv::background
