// The game asked for a window where there is no display: one line saying so, exit code 1, at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "sdl/SdlTestSupport.h"
#include "support/EngineFixture.h"

namespace {

TEST(NoDisplayTest, SaysSoInOneLineAndExits) {
  zvtest::TempDir tmp;
  auto env = zvsdl::AppEnvironment({"HOME=" + tmp.path(), "XDG_CONFIG_HOME=" + tmp.path()});
  // SDL_VIDEODRIVER goes too, since a driver named there, such as offscreen, could give SDL a
  // window with no display at all.
  std::erase_if(env, [](const std::string& v) {
    return v.starts_with("DISPLAY=") || v.starts_with("WAYLAND_DISPLAY=") || v.starts_with("SDL_VIDEODRIVER=");
  });
  // The second run adds options, one of them a language, and must still print the same English
  // prefix.
  for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--fullscreen", "--lang", "Russian"}}) {
    std::vector<std::string> argv{zvsdl::Binary()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    auto start = std::chrono::steady_clock::now();
    // The limit of 10 is for a hang; a run that ends by itself but slowly fails the one-second
    // check below.
    auto p = zvsdl::RunProcess(argv, env, 10);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_FALSE(p.timedOut) << "it ran on with no display";
    EXPECT_EQ(p.exitCode, 1);
    EXPECT_LT(took, 1.0);
    // Counts newlines, so a message left unterminated fails as surely as a second line.
    EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
    EXPECT_TRUE(p.err.starts_with("zoravik: no display")) << p.err;
    EXPECT_EQ(p.out, "");
  }
}

// A display that is named but cannot be opened is said by its name, in one line, and so is an empty
// name (no display at all).
TEST(NoDisplayTest, ADisplayThatDoesNotOpenIsSaidByName) {
  zvtest::TempDir tmp;
  struct Case {
    const char* display;
    const char* says;
  } cases[] = {{"DISPLAY=", "zoravik: no display to open a window on"},
               {"DISPLAY=:65001", "zoravik: cannot open the display DISPLAY=:65001 ("},
               {"DISPLAY=not a display", "zoravik: cannot open the display DISPLAY=not a display ("}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    auto env = zvsdl::AppEnvironment({"HOME=" + tmp.path(), "XDG_CONFIG_HOME=" + tmp.path()});
    std::erase_if(env, [](const std::string& v) {
      return v.starts_with("DISPLAY=") || v.starts_with("WAYLAND_DISPLAY=") || v.starts_with("SDL_VIDEODRIVER=");
    });
    env.push_back(c.display);
    auto p = zvsdl::RunProcess({zvsdl::Binary()}, env, 10);
    ASSERT_FALSE(p.timedOut) << "it ran on with no display";
    EXPECT_EQ(p.exitCode, 1);
    EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
    EXPECT_TRUE(p.err.starts_with(c.says)) << p.err;
  }
}

}  // namespace
