// The browser's background work (engine/core/BackgroundWeb.cpp), compiled with emscripten and run
// under node by the ctest entry WebBackground.JobsRunOnFramesWithinTheirBudget. Exit code: failures.
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/core/Background.h"

using namespace zv;

namespace {
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
// Busy-waits instead of sleeping; with no threads, nothing else runs until the time is up.
void Spin(double s) {
  for (double t = Now(); Now() - t < s;) {
  }
}
int g_failures = 0;
void Check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  // A failed check adds 1, so main's exit code is zero only when every check passed.
  g_failures += !ok;
}
}  // namespace

int main() {
  Check(!background::Threaded(), "no threads");
  int ran = 0;
  std::vector<background::Ticket> jobs;
  for (int i = 0; i < 10; ++i) jobs.push_back(background::Run("job", [&] {
    Spin(0.003);
    ++ran;
  }));
  Check(ran == 0 && background::Queued() == 10, "jobs wait for a pump");
  background::Pump(0.004);
  // After one job at least 3 of the 4 ms are gone, so a second may still start; after two, at
  // least 6 ms are, so a third cannot.
  Check(ran == 1 || ran == 2, "a pump of 4 ms runs one or two 3 ms jobs, not all");
  const int before = ran;
  background::Pump(0);
  Check(ran == before + 1, "a pump runs one job at least");
  // Emptying a ticket drops its job. At most three have run by now, so these two are still queued
  // and the total ends at 8.
  jobs[8] = {};
  jobs[9] = {};
  while (background::Queued()) background::Pump(0.004);
  Check(ran == 8 && jobs[7].done() && !jobs[8].done(), "a dropped job never runs");

  background::Later<int> later("later", [] { return 42; });
  Check(!later.ready(), "a result waits for its job");
  Check(later.get() == 42 && later.ready(), "asking for it does the job at once");

  int idle = 0;
  auto waits = background::RunRepeating("idle", [&](const std::atomic<bool>&) {
    ++idle;
    return background::Next::Idle;
  });
  background::Pump(0.004);
  background::Pump(0.004);
  Check(idle == 1, "an idle slice is not asked again at once");
  Spin(0.025);
  background::Pump(0.004);
  Check(idle == 2, "it is asked again 20 ms on");
  waits.Stop();
  // Waits past the 20 ms pause again, so an unchanged count is due to Stop and not to the pause.
  Spin(0.025);
  background::Pump(0.004);
  Check(idle == 2 && background::Queued() == 0, "a stopped one is not asked again");

  int more = 0;
  auto busy = background::RunRepeating("more", [&](const std::atomic<bool>&) {
    Spin(0.001);
    // Counts before comparing: the 49th slice still asks for more and the 50th ends the job,
    // leaving exactly 50.
    return ++more < 50 ? background::Next::More : background::Next::Done;
  });
  background::Pump(0.004);
  Check(more >= 1 && more < 50, "slices with more to do go on while the budget lasts, and stop with it");
  while (background::Queued()) background::Pump(0.004);
  Check(more == 50, "until the job says it is done");

  bool here = false;
  background::RunAndWait("now", [&] { here = true; });
  Check(here, "run-and-wait runs at once");
  return g_failures;
}
