#include "app/RunLoops.h"

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/headless/HeadlessBackend.h"

namespace zv {
namespace {
// Headless runs without --until stop here, so that a run can never spin for ever.
constexpr double kHeadlessLimit = 3600;
}  // namespace

int RunHeadless(const AppOptions& o, std::vector<ScriptCommand> script) {
  HeadlessBackend backend(std::move(script));
  backend.SetFullScreen(o.fullscreen);  // as a phone runs: the screen fitter then leaves the view alone
  Engine engine(backend, EngineOptionsFrom(o));
  if (!engine.Boot(o.scene)) return 1;
  double limit = o.until.value_or(kHeadlessLimit);
  for (std::uint64_t n = 0;; ++n) {
    // Frame times from the frame number, so that no error adds up.
    double t = static_cast<double>(n) / o.fps;
    engine.Frame(t);
    if (engine.QuitRequested()) break;
    if (t >= limit - 1e-9) break;
  }
  return 0;
}

}  // namespace zv
