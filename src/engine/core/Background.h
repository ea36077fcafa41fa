#pragma once
// Work beside the frames: picture decodes, outline masks, sound decoders, dialog answers.
// The desktop runs each job on a thread of its own. The browser build has no threads (any static
// host must serve it, with no cross-origin isolation), so there a job runs on the main thread
// between frames: Pump, called once a frame, runs what is due for a few milliseconds, so that no
// frame stalls however much is queued.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zv::background {

// True where jobs run on threads of their own (then Pump does nothing).
bool Threaded();

// How a thread is started and joined. The default is std::thread; a backend whose library keeps
// per-thread state it frees only on its own threads (SDL's error text) installs its own.
struct ThreadApi {
  void* (*start)(const char* name, std::function<void()>* body) = nullptr;  // owns body; null: failed
  void (*join)(void* thread) = nullptr;
  void (*detach)(void* thread) = nullptr;
};
void SetThreadApi(ThreadApi api);

// One job. Destroying its ticket waits for it when it is running on a thread, and drops it when it
// has not started yet (frames: it then never runs).
class Ticket {
 public:
  Ticket() = default;
  Ticket(Ticket&&) noexcept;
  Ticket& operator=(Ticket&&) noexcept;
  ~Ticket();
  bool done() const;
  // Until the job is done: a thread is joined; on frames a job not yet run runs now.
  void Wait();
  // Lets a running job go on by itself, to end with the process (a dialog nobody answers).
  void Release();
  explicit operator bool() const { return state_ != nullptr; }
  struct State;

 private:
  friend Ticket Run(const char*, std::function<void()>);
  std::shared_ptr<State> state_;
};
// Starts `job`. An empty ticket when no thread could be had.
Ticket Run(const char* name, std::function<void()> job);

// A job's result, ready once the job ran. With no thread to be had, the job runs here, in the
// constructor: late rather than never.
template <class T>
class Later {
 public:
  Later() = default;
  Later(const char* name, std::function<T()> f) : value_(std::make_shared<std::optional<T>>()) {
    auto job = std::make_shared<std::function<T()>>(std::move(f));
    ticket_ = Run(name, [v = value_, job] { *v = (*job)(); });
    if (!ticket_) *value_ = (*job)();
  }
  bool ready() const { return ticket_ ? ticket_.done() : value_ && value_->has_value(); }
  // The result, waiting for it (or, on frames, doing the job now) when it is not ready. Not for a
  // Later made with no job.
  T get() {
    ticket_.Wait();
    return std::move(**value_);
  }

 private:
  std::shared_ptr<std::optional<T>> value_;
  Ticket ticket_;
};

// A job in slices, for work that goes on (a sound stream's decoder): `slice` does a bounded piece
// and says what comes next. Destroying the handle (or Stop) ends the job: a thread is told to stop
// and joined; on frames the slice is simply not called again.
enum class Next { More, Idle, Done };  // Idle: nothing to do now, ask again in about 20 ms
class Repeating {
 public:
  Repeating() = default;
  Repeating(Repeating&&) noexcept;
  Repeating& operator=(Repeating&&) noexcept;
  ~Repeating();
  void Stop();
  struct State;

 private:
  friend Repeating RunRepeating(const char*, std::function<Next(const std::atomic<bool>& stop)>);
  std::shared_ptr<State> state_;
};
// `slice` is told through `stop` when to give up early (threads: a stop came while it worked).
Repeating RunRepeating(const char* name, std::function<Next(const std::atomic<bool>& stop)> slice);

// fn(i) for every i below n, on up to `width` threads at once (the calling one among them), or one
// after another where there are none; returns when all are done.
void ForEach(std::size_t n, unsigned width, const std::function<void(std::size_t)>& fn);

// Runs `fn` on a thread of its own and waits for it (threads), or runs it here (frames).
void RunAndWait(const char* name, std::function<void()> fn);

// Frames: runs queued jobs and slices until `budgetSeconds` have gone (at least one piece when any
// is due). Threads: nothing. Returns whether anything ran.
bool Pump(double budgetSeconds);
// Frames: jobs queued or running, slices included. Threads: 0.
std::size_t Queued();

}  // namespace zv::background
