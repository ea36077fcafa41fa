// The desktop's window loop: a frame per display refresh, fewer on a still screen.
#ifdef ZV_HAVE_SDL
#include <cstdint>

#include "app/WindowDriver.h"

namespace zv {
namespace {

// A screen that has shown nothing new for this long is still: it is then looked at a few times a
// refresh less often. Input ends the wait at once and the next change brings the full pace back; a
// timed step of a still screen comes at most one slow frame late.
constexpr double kStillAfter = 1.0;
constexpr int kStillPace = 3;

int RunWindowLoop(const AppOptions& o, Engine& engine, SdlBackend& backend) {
  const double period = backend.RefreshPeriod();
  double start = 0;
  std::uint64_t presents = backend.presents();
  double changedAt = 0;
  for (bool first = true;; first = false) {
    double c = backend.Seconds();
    if (first) start = c;
    double now = c - start;
    engine.Frame(now);
    if (backend.presents() != presents) {
      presents = backend.presents();
      changedAt = now;
    }
    const bool still = !backend.scripted() && now - changedAt > kStillAfter;
    if (engine.QuitRequested()) break;
    if (o.until && now >= *o.until - 1e-9) break;
    // A hidden window needs no frames to speak of; the game clock keeps running.
    if (backend.hidden()) {
      backend.Wait(0.1);
    } else {
      // With vsync the present already waited; otherwise wait out the rest of the refresh.
      double spent = backend.Seconds() - c;
      backend.Wait((still ? kStillPace : 1) * period - spent);
    }
  }
  return 0;
}

}  // namespace

int DriveWindow(std::unique_ptr<WindowRun> run) {
  int rc = RunWindowLoop(run->options, *run->engine, *run->backend);
  run->backend->Detach();
  return rc;
}

}  // namespace zv
#endif
