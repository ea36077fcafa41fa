// The renderer a window gets on a machine whose OpenGL is a CPU rasteriser (a virtual X server has
// no GPU): SDL's software renderer with no GL library in the process, unless asked otherwise.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/sdl/RendererChoice.h"
#include "sdl/SdlTestSupport.h"
#include "support/EngineFixture.h"

namespace {

class RendererChoiceTest : public zvsdl::XvfbSuite {
 protected:

  struct Run {
    zvsdl::Proc proc;
    std::vector<std::string> glLibraries;  // mapped into the program 2 s after its start
    bool sawMaps = false;
  };
  // The menu in a window for 3 s, as the README starts it (no SDL_RENDER_DRIVER), plus `extra` options.
  Run Launch(const std::vector<std::string>& extra, const std::vector<std::string>& moreEnv = {}) {
    std::vector<std::string> args = {zvsdl::Binary(), "--prefs", tmp.File("settings.json"), "--until", "3"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<std::string> overrides = {"DISPLAY=" + xvfb_->display(), "SDL_AUDIODRIVER=dummy"};
    overrides.insert(overrides.end(), moreEnv.begin(), moreEnv.end());
    auto env = zvsdl::AppEnvironment(overrides);
    Run run;
    run.proc = zvsdl::RunProcess(args, env, 60, 2.0, [&](int pid) {
      std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
      run.sawMaps = maps.good();
      for (std::string line; std::getline(maps, line);)
        for (const char* lib : {"libGLX_mesa", "libgallium", "libLLVM", "swrast_dri", "libEGL_mesa", "libGL.so",
                                "libGLX.so", "libEGL.so", "dri.so"})
          if (line.find(lib) != std::string::npos) run.glLibraries.push_back(line.substr(line.rfind(' ') + 1));
    });
    return run;
  }
  static std::string Joined(const std::vector<std::string>& v) {
    std::ostringstream o;
    for (auto& s : v) o << s << "\n";
    return o.str();
  }

  zvtest::TempDir tmp;
};

// Auto and forced software: the software renderer, said once on stderr, and no GL library mapped.
TEST_F(RendererChoiceTest, SoftwareOpenGLIsNeverLoaded) {
  struct Case {
    std::vector<std::string> extra;
    const char* why;
  } cases[] = {
      {{}, "(no GPU render node)"},
      {{"--renderer", "auto"}, "(no GPU render node)"},
      {{"--renderer", "software"}, "(--renderer software)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.extra));
    Run run = Launch(c.extra);
    ASSERT_FALSE(run.proc.timedOut);
    EXPECT_EQ(run.proc.exitCode, 0) << run.proc.err;
    ASSERT_TRUE(run.sawMaps);
    EXPECT_TRUE(run.glLibraries.empty()) << Joined(run.glLibraries);
    EXPECT_EQ(run.proc.err, std::string("zoravik: renderer software ") + c.why + "\n");
  }
}

// Forced accelerated takes the GL renderer even on a CPU rasteriser, and loads its libraries.
TEST_F(RendererChoiceTest, ForcedAcceleratedMakesTheGLRenderer) {
  // Mesa leaks a little and is unloaded before the leak report can name it: no leak check here.
  Run run = Launch({"--renderer", "accelerated"}, {"ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_FALSE(run.proc.timedOut);
  EXPECT_EQ(run.proc.exitCode, 0) << run.proc.err;
  if (run.proc.err.find(", no accelerated renderer") != std::string::npos)
    GTEST_SKIP() << "this X server has no OpenGL: " << run.proc.err;
  EXPECT_EQ(run.proc.err.rfind("zoravik: renderer opengl", 0), 0u) << run.proc.err;
  EXPECT_NE(run.proc.err.find("(--renderer accelerated)"), std::string::npos) << run.proc.err;
  EXPECT_FALSE(run.glLibraries.empty());
}

// SDL_RENDER_DRIVER wins over the option.
TEST_F(RendererChoiceTest, TheEnvironmentWins) {
  std::vector<std::string> args = {zvsdl::Binary(), "--prefs", tmp.File("settings.json"), "--until", "0.5",
                                   "--renderer", "accelerated"};
  auto env = zvsdl::AppEnvironment(
      {"DISPLAY=" + xvfb_->display(), "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software"});
  auto p = zvsdl::RunProcess(args, env, 60);
  ASSERT_FALSE(p.timedOut);
  EXPECT_EQ(p.exitCode, 0);
  EXPECT_EQ(p.err, "zoravik: renderer software (SDL_RENDER_DRIVER=software)\n");
}

TEST(RendererOptionTest, RefusesAnUnknownRenderer) {
  auto p = zvsdl::RunProcess({zvsdl::Binary(), "--renderer", "vulkan"}, zvsdl::AppEnvironment({}), 30);
  EXPECT_EQ(p.exitCode, 2);
  EXPECT_NE(p.err.find("--renderer: auto, software or accelerated, not vulkan"), std::string::npos) << p.err;
}

// Every way of asking, in the order that wins: offscreen, then the environment, then the option, then
// the machine (a GPU node, and what the probe says of its OpenGL). The probe is asked only when the
// answer rests on it.
TEST(ChooseRendererTable, EachWayOfAskingHasItsAnswer) {
  using zv::RendererChoice;
  struct Case {
    const char* name;
    zv::RendererInputs in;
    bool probeGpu;
    bool software;
    const char* why;
    bool probed;
  };
  const Case cases[] = {
      {"offscreen wins over all", {true, "opengl", RendererChoice::Accelerated, true}, true, true, "offscreen", false},
      {"environment software", {false, "software", RendererChoice::Accelerated, true}, true, true, "SDL_RENDER_DRIVER=software", false},
      {"environment in any case", {false, "Software", RendererChoice::Auto, true}, true, true, "SDL_RENDER_DRIVER=Software", false},
      {"environment opengl", {false, "opengl", RendererChoice::Software, false}, false, false, "SDL_RENDER_DRIVER=opengl", false},
      {"option software", {false, "", RendererChoice::Software, true}, true, true, "--renderer software", false},
      {"option accelerated", {false, "", RendererChoice::Accelerated, false}, false, false, "--renderer accelerated", false},
      {"auto without a GPU node", {false, "", RendererChoice::Auto, false}, true, true, "no GPU render node", false},
      {"auto, OpenGL on the GPU", {false, "", RendererChoice::Auto, true}, true, false, "OpenGL on a GPU", true},
      {"auto, OpenGL on the CPU", {false, "", RendererChoice::Auto, true}, false, true, "OpenGL here is a software rasteriser", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool asked = false;
    const zv::RendererDecision d = zv::ChooseRenderer(c.in, [&] {
      asked = true;
      return c.probeGpu;
    });
    EXPECT_EQ(d.software, c.software);
    EXPECT_EQ(d.why, c.why);
    EXPECT_EQ(asked, c.probed);
  }
}

}  // namespace
