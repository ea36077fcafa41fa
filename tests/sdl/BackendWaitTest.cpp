// The window loop's wait between frames lasts to the end of the refresh it was asked for, to the
// fraction of a millisecond: cut to whole milliseconds, frames came each 16 ms instead of each 16.7,
// and a hold counted in frames (a menu button's) ended a frame late every other time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/sdl/SdlBackend.h"

namespace {
using namespace zv;

TEST(BackendWaitTest, WaitsToTheEndOfTheLastMillisecond) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlBackend backend(SdlConfig{}, std::vector<ScriptCommand>{});
  ASSERT_TRUE(backend.ok()) << backend.error();
  for (double asked : {0.0004, 0.0105, 0.0167}) {
    const double from = SdlBackend::Seconds();
    backend.Wait(asked);
    EXPECT_GE(SdlBackend::Seconds() - from, asked) << asked;
  }
  const double from = SdlBackend::Seconds();
  backend.Wait(-1);
  backend.Wait(0);
  EXPECT_LT(SdlBackend::Seconds() - from, 0.5) << "nothing to wait";
}

}  // namespace
