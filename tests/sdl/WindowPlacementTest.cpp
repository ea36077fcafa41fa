// Fitting a window to the room the screen leaves it: the shape kept, the fractions cut off.
#include <gtest/gtest.h>

#include "engine/sdl/WindowPlacement.h"

namespace {
using zv::FitWithin;
using zv::WindowSize;

TEST(WindowPlacementTest, FitWithinKeepsTheShapeAndTheScreen) {
  struct Case {
    WindowSize asked, limit, fitted;
  } cases[] = {
      {{2560, 1600}, {1024, 768}, {1024, 640}},   // the width decides
      {{2560, 1600}, {1920, 1040}, {1664, 1040}}, // the height decides (a panel takes 40)
      {{2560, 1600}, {1280, 800}, {1280, 800}},   // exactly the screen
      {{1366, 853}, {1000, 1000}, {1000, 624}},   // 624.45 cut to 624
      {{1280, 800}, {1920, 1080}, {1280, 800}},   // fits already: as asked
      {{1280, 800}, {0, 0}, {1280, 800}},         // no screen known: as asked
      {{0, 800}, {1024, 768}, {0, 800}},          // nothing asked: left to the caller
      {{2000000000, 1250000000}, {16, 10}, {16, 10}},
      // Thin shapes keep at least a pixel across: X refuses an empty window.
      {{1, 2000}, {1280, 800}, {1, 800}},
      {{2000, 1}, {1280, 800}, {1280, 1}},
      {{1, 16384}, {1920, 1080}, {1, 1080}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.asked.w) + "x" + std::to_string(c.asked.h) + " in " + std::to_string(c.limit.w) +
                 "x" + std::to_string(c.limit.h));
    WindowSize got = FitWithin(c.asked, c.limit);
    EXPECT_EQ(got.w, c.fitted.w);
    EXPECT_EQ(got.h, c.fitted.h);
  }
}

}  // namespace
