// A scene that offers pictures far heavier than ours, in a real window on a virtual X server: the
// frames keep coming, and the program obeys a signal to quit at once.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/SystemComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Trace.h"
#include "engine/sdl/SdlBackend.h"
#include "sdl/SdlTestSupport.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;
using Clock = std::chrono::steady_clock;

// One path of `segments` segments zigzagging across the picture: the rasteriser's worst case, its
// time growing faster than the segments.
std::string Zigzag(int segments) {
  std::string s = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000"><path fill="#00FF00" d="M0 0)";
  unsigned x = 1;
  for (int i = 0; i < segments; ++i) {
    x = x * 1103515245u + 12345u;
    s += " L" + std::to_string(x % 1000) + " " + std::to_string((x >> 10) % 1000);
  }
  return s + R"( Z"/></svg>)";
}

constexpr const char* kScene = R"({"format":1,"objects":[
  {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5,"background":"#000000"}]},
  {"name":"Exit","pos":[-3,0,0],"components":[{"type":"SpriteRenderer","sprite":"Heavy","size":[4,4]}]},
  {"name":"Slow","pos":[3,0,0],"components":[{"type":"SpriteRenderer","sprite":"Slow","size":[4,4]}]}]})";

class HeavyPictureTest : public zvsdl::XvfbSuite {
 protected:
  void SetUp() override {
    XvfbSuite::SetUp();
    if (HasFatalFailure()) return;
    // The menu's button made one path of a million segments (8 MB), past every budget; and one
    // within them that still takes longer than many frames to draw.
    zvtest::WriteFile(tmp.File("resources/Heavy.svg"), Zigzag(1000000));
    zvtest::WriteFile(tmp.File("resources/Slow.svg"), Zigzag(2500));
    zvtest::WriteFile(tmp.File("scenes/list.json"), R"({"format":1,"scenes":["Heavy"]})");
    zvtest::WriteFile(tmp.File("scenes/Heavy.json"), kScene);
    zvtest::WriteFile(tmp.File("strings/strings.json"), R"({"format":1,"phrases":{}})");
  }
  zvtest::TempDir tmp;
};

// Frame after frame comes, at the window's pace, while the over-budget picture is offered and the
// heavy one is drawn in the background; the heavy one shows once it is ready, the other is refused
// with its weight. Gaps are measured between the starts of frames: a picture drawn in a frame would
// make one of seconds. A busy machine may delay a frame now and then, so two gaps past the limit
// are let go, none past five times it.
TEST_F(HeavyPictureTest, FramesKeepComingWhileHeavyPicturesAreOffered) {
  setenv("DISPLAY", xvfb_->display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  RegisterSystemComponents();
  std::vector<std::string> logs;
  trace::SetSink([&](const std::string& l) {
    auto j = nlohmann::json::parse(l);
    if (j["ev"] == "log") logs.push_back(j["text"]);
  });
  SdlBackend backend(SdlConfig{}, {});
  ASSERT_TRUE(backend.ok()) << backend.error();
  EngineOptions o;
  o.assetsRoot = tmp.path();
  o.prefsFile = tmp.File("settings.json");
  o.seeded = true;
  std::vector<double> gaps;
  bool slowShown = false;
  {
    Engine engine(backend, o);
    backend.Attach();
    auto start = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    auto b = BuildSceneFromText(kScene, "Heavy.json");  // the pictures are offered here, in the first frame's time
    ASSERT_TRUE(b.ok()) << b.errors.front();
    auto scene = std::make_unique<SceneData>();
    scene->name = "Heavy";
    scene->roots = std::move(b.roots);
    engine.ReplaceScene(std::move(scene));
    double last = seconds();
    while (seconds() < 4) {
      engine.Frame(seconds());
      double now = seconds();
      gaps.push_back(now - last);
      last = now;
      if (!slowShown) {
        // The slow picture's green shows on the right half once it is ready.
        int w = backend.Width(), h = backend.Height();
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(s);
        if (SDL_RenderReadPixels(SDL_GetRenderer(backend.window()), nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0) {
          int green = 0;
          for (int y = 0; y < h; y += 4)
            for (int x = w / 2; x < w; x += 4) {
              Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
              green += ((p >> 8) & 0xff) > 200 && ((p >> 16) & 0xff) < 60;
            }
          slowShown = green > 100;
        }
        SDL_FreeSurface(s);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    backend.Detach();
  }
  trace::SetSink(nullptr);
  ASSERT_GT(gaps.size(), 20u);
  std::vector<double> sorted = gaps;
  std::sort(sorted.rbegin(), sorted.rend());
  std::printf("%zu frames; the longest gaps %.3f, %.3f, %.3f s\n", gaps.size(), sorted[0], sorted[1], sorted[2]);
  EXPECT_LT(sorted[0], 0.5) << "a frame waited " << sorted[0] << " s";
  EXPECT_LT(sorted[2], 0.1) << "three gaps over 100 ms: " << sorted[0] << ", " << sorted[1] << ", " << sorted[2];
  EXPECT_TRUE(slowShown) << "the heavy picture never showed";
  ASSERT_EQ(logs.size(), 1u) << testing::PrintToString(logs);
  EXPECT_EQ(logs[0], tmp.File("resources/Heavy.svg") + ": the picture is too heavy to draw: " +
                         std::to_string(zvtest::ReadFile(tmp.File("resources/Heavy.svg")).size()) +
                         " bytes, more than 1048576");
}

// SIGTERM, while the scene offers the heavy pictures, ends the program cleanly within half a second
// (a frame or two and the shutting down; the leak checker's own pass at the exit is left out).
TEST_F(HeavyPictureTest, SigtermEndsTheProgramAtOnce) {
  auto env = zvsdl::AppEnvironment({"DISPLAY=" + xvfb_->display(), "SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy",
                                    "ASAN_OPTIONS=detect_leaks=0"});
  Clock::time_point killed{};
  const std::string trace = tmp.File("trace.jsonl");
  auto p = zvsdl::RunProcess({zvsdl::Binary(), "--assets", tmp.path(), "--scene", "Heavy", "--prefs",
                              tmp.File("settings.json"), "--trace", trace},
                             env, 60, 6.0, [&](int pid) {
                               killed = Clock::now();
                               kill(pid, SIGTERM);
                             });
  const double took = std::chrono::duration<double>(Clock::now() - killed).count();
  std::printf("SIGTERM to the end of the process: %.3f s\n", took);
  ASSERT_FALSE(p.timedOut);
  EXPECT_EQ(p.exitCode, 0) << p.err;
  EXPECT_LT(took, 0.5);
  std::istringstream in(zvtest::ReadFile(trace));
  bool scene = false, refused = false;
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    scene = scene || (j["ev"] == "scene" && j["name"] == "Heavy");
    refused = refused || (j["ev"] == "log" && j["text"].get<std::string>().find("Heavy.svg: the picture is too heavy") != std::string::npos);
  }
  EXPECT_TRUE(scene) << "the scene was not on before the signal: " << p.err;
  EXPECT_TRUE(refused) << p.err;
}

}  // namespace
