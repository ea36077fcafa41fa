// Jobs on the main thread, between frames, a few milliseconds a frame: the browser build has no
// threads.
#include <chrono>
#include <deque>
#include <vector>

#include "engine/core/Background.h"

namespace zv::background {
namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct Ticket::State {
  std::function<void()> job;
  bool done = false;
  bool dropped = false;
};

struct Repeating::State {
  std::function<Next(const std::atomic<bool>&)> slice;
  std::atomic<bool> stop{false};
  double idleUntil = 0;
};

namespace {
// The queue shares each state with its ticket, so a job whose ticket was released still runs.
std::deque<std::shared_ptr<Ticket::State>> g_jobs;
std::vector<std::shared_ptr<Repeating::State>> g_slices;
// Kept from one Pump to the next, so a spent budget does not favour the slices at the front of the
// list.
std::size_t g_nextSlice = 0;
constexpr double kIdleSeconds = 0.02;
}  // namespace

bool Threaded() { return false; }
void SetThreadApi(ThreadApi) {}

Ticket::~Ticket() {
  if (state_ && !state_->done) {
    state_->dropped = true;
    // Lets go of what the job captured now; the empty entry stays queued until Pump passes over
    // it.
    state_->job = nullptr;
  }
}
bool Ticket::done() const { return state_ && state_->done; }
void Ticket::Release() { state_.reset(); }  // queued jobs still run
void Ticket::Wait() {
  if (!state_ || state_->done || state_->dropped || !state_->job) return;
  // Taken out before the call, so Pump later finds the entry empty and does not run the job again.
  auto fn = std::move(state_->job);
  fn();
  state_->done = true;
}

Ticket Run(const char*, std::function<void()> job) {
  auto state = std::make_shared<Ticket::State>();
  state->job = std::move(job);
  g_jobs.push_back(state);
  Ticket t;
  t.state_ = std::move(state);
  return t;
}

void Repeating::Stop() {
  if (!state_) return;
  state_->stop = true;
  // The entry in g_slices stays until Pump sweeps it, so stopping from inside a slice does not
  // disturb the walk there.
  state_->slice = nullptr;
  state_.reset();
}

Repeating RunRepeating(const char*, std::function<Next(const std::atomic<bool>& stop)> slice) {
  auto state = std::make_shared<Repeating::State>();
  state->slice = std::move(slice);
  g_slices.push_back(state);
  Repeating r;
  r.state_ = std::move(state);
  return r;
}

void ForEach(std::size_t n, unsigned, const std::function<void(std::size_t)>& fn) {
  for (std::size_t i = 0; i < n; ++i) fn(i);
}

void RunAndWait(const char*, std::function<void()> fn) { fn(); }

bool Pump(double budget) {
  const double start = Now();
  bool ran = false;
  // True until something has run, whatever the budget. Time is checked only between pieces: with a
  // budget of 4 ms, a 10 ms job runs to its end and nothing follows it.
  auto left = [&] { return !ran || Now() - start < budget; };
  // Whole jobs first, oldest first: each is one picture or one mask.
  while (!g_jobs.empty() && left()) {
    auto job = std::move(g_jobs.front());
    // Off the queue before it runs, since a job may queue others.
    g_jobs.pop_front();
    if (job->dropped || !job->job) continue;
    auto fn = std::move(job->job);
    fn();
    job->done = true;
    ran = true;
  }
  // Then slices, round the list, while the budget lasts and any is due.
  std::erase_if(g_slices, [](const auto& s) { return s->stop || !s->slice; });
  // `tried` counts the slices in a row that had nothing more to do; once it reaches the size of
  // the list, a full round found no work and the loop ends.
  for (std::size_t tried = 0; tried < g_slices.size() && left();) {
    if (g_nextSlice >= g_slices.size()) g_nextSlice = 0;
    // A shared copy, because a slice that starts another job may make the list move its elements.
    auto s = g_slices[g_nextSlice++];
    const double now = Now();
    if (s->stop || !s->slice || s->idleUntil > now) {
      ++tried;
      continue;
    }
    auto slice = s->slice;  // a copy: the slice may stop its own job
    Next next = slice(s->stop);
    ran = true;
    if (next == Next::Done) s->stop = true;
    if (next == Next::Idle) s->idleUntil = now + kIdleSeconds;
    // With two slices, one saying More and one idle, the count goes 0, 1, 0, 1 and the first goes
    // on until the budget is spent.
    tried = next == Next::More ? 0 : tried + 1;
  }
  // Sweeps out those that ended in this call, so Queued no longer counts them.
  std::erase_if(g_slices, [](const auto& s) { return s->stop || !s->slice; });
  return ran;
}

std::size_t Queued() {
  std::size_t n = g_slices.size();
  for (const auto& j : g_jobs) n += !j->dropped;
  return n;
}

}  // namespace zv::background
