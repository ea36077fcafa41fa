// The window backend in this process on a virtual X server: a real window that is resized, and the
// screen fitting that answers it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Trace.h"
#include "engine/core/InputScript.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/WindowPlacement.h"
#include "platform/Input.h"
#include "platform/Registry.h"
#include "sdl/SdlTestSupport.h"
#include "app/SystemComponents.h"
#include "shell/WindowsAspect.h"
#include "support/EngineFixture.h"

#ifdef ZV_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

// SDL's video system opens a D-Bus connection whose buffers libdbus keeps for the process's life
// (the leak checker's own hooks, for this test binary; quiet about using them).
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace {
using namespace zv;

struct Placed {
  int x = -1, y = -1, w = 0, h = 0;
};

// Where the X server itself has the window and how large, not what SDL believes: with no window
// manager the two part when nobody carries out a wish to be full screen.
Placed XGeometry(SDL_Window* window) {
  Placed r;
#ifdef ZV_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return r;
  Display* d = info.info.x11.display;
  XSync(d, False);
  XWindowAttributes a{};
  Window child = 0;
  if (!XGetWindowAttributes(d, info.info.x11.window, &a) ||
      !XTranslateCoordinates(d, info.info.x11.window, DefaultRootWindow(d), 0, 0, &r.x, &r.y, &child))
    return r;
  r.w = a.width;
  r.h = a.height;
#else
  (void)window;
#endif
  return r;
}

class WindowSizeTest : public zvsdl::XvfbSuite {
 protected:
  void SetUp() override {
    XvfbSuite::SetUp();
    if (HasFatalFailure()) return;
#ifndef ZV_HAVE_X11
    GTEST_SKIP() << "built without the X11 headers";
#endif
    setenv("DISPLAY", xvfb_->display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RegisterSystemComponents();
    RegisterComponent<WindowsAspect>();
    trace::SetSink([this](const std::string& l) { lines_.push_back(nlohmann::json::parse(l)); });
  }
  void TearDown() override { trace::SetSink(nullptr); }

  // Runs the screen fitter's scene in a window for `seconds` of frames (real waits between them, so
  // that the X server's answers come in), with the script given; `after` runs after each frame.
  void Run(SdlConfig config, const std::string& script, double seconds,
           const std::function<void(int)>& after = nullptr) {
    auto parsed = ParseInputScript(script);
    ASSERT_TRUE(parsed.errors.empty());
    backend_ = std::make_unique<SdlBackend>(config, parsed.commands);
    ASSERT_TRUE(backend_->ok()) << backend_->error();
    EngineOptions o;
    o.prefsFile = tmp.File("settings.json");
    o.seeded = true;
    Engine engine(*backend_, o);
    backend_->Attach();
    auto b = BuildSceneFromText(R"({"format":1,"objects":[
      {"name":"Main Camera","components":[{"type":"Camera"}]},
      {"name":"Canvas","components":[{"type":"UIRect"},{"type":"WindowsAspect"}]}]})", "fit.json");
    ASSERT_TRUE(b.ok());
    auto scene = std::make_unique<SceneData>();
    scene->name = "fit";
    scene->roots = std::move(b.roots);
    engine.ReplaceScene(std::move(scene));
    for (int n = 0; n <= static_cast<int>(seconds * 60); ++n) {
      engine.Frame(n / 60.0);
      if (after) after(n);
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    width_ = Screen::width();
    height_ = Screen::height();
    full_ = Screen::fullScreen();
    placed_ = XGeometry(backend_->window());
    backend_->Detach();
  }
  void TearDownBackend() { backend_.reset(); }
  std::vector<std::string> Logs() const {
    std::vector<std::string> out;
    for (auto& l : lines_)
      if (l["ev"] == "log") out.push_back(l["text"]);
    return out;
  }

  zvtest::TempDir tmp;
  std::unique_ptr<SdlBackend> backend_;
  std::vector<nlohmann::json> lines_;
  int width_ = 0, height_ = 0;
  bool full_ = false;
  Placed placed_;
};

// A window made 1280 by 900 becomes 1280 by 800 again: the real window is resized, its new size
// reaches the engine, the fitter asks for width / 1.6, and its two lines are written each time.
TEST_F(WindowSizeTest, WindowAt1280WideBecomes1280By800) {
  Run(SdlConfig{}, "0.5 resize 1280 900\n", 1.5);
  EXPECT_EQ(width_, 1280);
  EXPECT_EQ(height_, 800);
  EXPECT_FALSE(full_);
  auto logs = Logs();
  ASSERT_EQ(logs.size(), 4u) << testing::PrintToString(logs);
  EXPECT_EQ(logs[0], "Screen width: 1280 Screen height: 900");
  EXPECT_EQ(logs[1], "Screen width: 1280 Screen height: 900");
  EXPECT_EQ(logs[2], "Screen width: 1280 Screen height: 800");
  EXPECT_EQ(logs[3], "Screen width: 1280 Screen height: 800");
  TearDownBackend();
}

// Full screen is left as it is: the window keeps the screen's size whatever its aspect.
TEST_F(WindowSizeTest, FullScreenIsLeftAlone) {
  SdlConfig config;
  config.fullscreen = true;
  Run(config, "", 1.0);
  EXPECT_TRUE(full_);
  EXPECT_EQ(width_, 1600);  // the virtual screen's size, 4:3
  EXPECT_EQ(height_, 1200);
  for (auto& l : Logs()) EXPECT_EQ(l, "Screen width: 1600 Screen height: 1200");
  TearDownBackend();
}

// A key as the keyboard (or the Android system) sends it to the window.
void PressKey(SDL_Scancode code, bool repeat = false);

// On a screen of its own with no window manager, full screen (from the start or by F11) covers the
// whole screen, and what is drawn is its size; F11 again gives the window back in the middle.
TEST_F(WindowSizeTest, FullScreenWithNoWindowManagerCoversTheScreen) {
  zvsdl::Xvfb wide("1920x1080x24");
  ASSERT_TRUE(wide.ok()) << wide.error();
  setenv("DISPLAY", wide.display().c_str(), 1);
  struct Case {
    const char* name;
    bool startFull;
    int presses;
    bool full;
    Placed placed;
  } cases[] = {{"--fullscreen", true, 0, true, {0, 0, 1920, 1080}},
               {"F11", false, 1, true, {0, 0, 1920, 1080}},
               {"F11 twice", false, 2, false, {320, 140, 1280, 800}},
               {"--fullscreen, then F11", true, 1, false, {320, 140, 1280, 800}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdlConfig config;
    config.fullscreen = c.startFull;
    Run(config, "", 2.0, [&](int n) {
      if ((n == 20 && c.presses >= 1) || (n == 60 && c.presses == 2)) PressKey(SDL_SCANCODE_F11);
    });
    EXPECT_EQ(full_, c.full);
    EXPECT_EQ(placed_.x, c.placed.x);
    EXPECT_EQ(placed_.y, c.placed.y);
    EXPECT_EQ(placed_.w, c.placed.w);
    EXPECT_EQ(placed_.h, c.placed.h);
    EXPECT_EQ(width_, c.placed.w);
    EXPECT_EQ(height_, c.placed.h);
    TearDownBackend();
  }
  setenv("DISPLAY", xvfb_->display().c_str(), 1);
}

// A window asked larger than the screen (at the start or later) comes out as large as fits, at the
// 1.6 it was asked, wholly on the screen.
TEST_F(WindowSizeTest, WindowAskedLargerThanTheScreenStaysWithinItAt1_6) {
  struct Case {
    const char* screen;
    const char* script;
    int w, h;
  } cases[] = {{"1280x800x24", "", 1280, 800},
               {"1024x768x24", "", 1024, 640},
               {"1024x768x24", "0.5 resize 2560 1600\n", 1024, 640},
               {"800x1280x24", "", 800, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + c.script);
    zvsdl::Xvfb x(c.screen);
    ASSERT_TRUE(x.ok()) << x.error();
    setenv("DISPLAY", x.display().c_str(), 1);
    SdlConfig config;
    if (!*c.script) {
      config.width = 2560;
      config.height = 1600;
    }
    Run(config, c.script, 1.5);
    int sw = 0, sh = 0;
    ASSERT_EQ(std::sscanf(c.screen, "%dx%d", &sw, &sh), 2);
    EXPECT_FALSE(full_);
    EXPECT_EQ(width_, c.w);
    EXPECT_EQ(height_, c.h);
    EXPECT_EQ(placed_.w, c.w);
    EXPECT_EQ(placed_.h, c.h);
    EXPECT_GE(placed_.x, 0);
    EXPECT_GE(placed_.y, 0);
    EXPECT_LE(placed_.x + placed_.w, sw);
    EXPECT_LE(placed_.y + placed_.h, sh);
    TearDownBackend();
  }
  setenv("DISPLAY", xvfb_->display().c_str(), 1);
}

void PressKey(SDL_Scancode code, bool repeat) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = SDL_GetKeyFromScancode(code);
  SDL_PushEvent(&e);
}

// F11 switches full screen on and, pressed again, off; back in a window, the fitter keeps 1.6.
TEST_F(WindowSizeTest, F11SwitchesFullScreenOnAndOff) {
  struct Case {
    int presses;
    bool full;
    int w, h;
  } cases[] = {{1, true, 1600, 1200}, {2, false, 1280, 800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.presses) + " presses");
    lines_.clear();
    Run(SdlConfig{}, "", 2.0, [&](int n) {
      if (n == 20 || (c.presses == 2 && n == 60)) PressKey(SDL_SCANCODE_F11);
    });
    EXPECT_EQ(full_, c.full) << testing::PrintToString(Logs());
    EXPECT_EQ(width_, c.w);
    EXPECT_EQ(height_, c.h);
    TearDownBackend();
  }
}

// Windows of odd shapes, asked for at the start and again back from full screen with no window
// manager: every size handed to X is at least a pixel across and within the screen (X ends the
// program for an empty one).
TEST_F(WindowSizeTest, OddShapesStayAtLeastAPixelAndWithinTheScreen) {
  struct Case {
    int w, h;
  } cases[] = {{1, 2000}, {2000, 1}, {1, 1}, {16384, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    lines_.clear();
    SdlConfig config;
    config.width = c.w;
    config.height = c.h;
    Run(config, "", 1.5, [&](int n) {
      if (n == 20 || n == 50) PressKey(SDL_SCANCODE_F11);
      // Back from full screen to the shape asked for, as a window that had it would be.
      if (n == 70) zv::PlaceOnBareX11(backend_->window(), false, {c.w, c.h});
    });
    EXPECT_FALSE(full_);
    EXPECT_GE(placed_.w, 1);
    EXPECT_GE(placed_.h, 1);
    EXPECT_LE(placed_.w, 1600);
    EXPECT_LE(placed_.h, 1200);
    TearDownBackend();
  }
}

// Esc and the Android Back key are the device's Back key, once per press: a held key's repeats
// are not more presses, and other keys are not Back.
TEST_F(WindowSizeTest, EscAndAndroidBackAreTheBackKey) {
  struct Case {
    SDL_Scancode code;
    bool repeat;
    bool back;
  } cases[] = {{SDL_SCANCODE_ESCAPE, false, true},
               {SDL_SCANCODE_AC_BACK, false, true},
               {SDL_SCANCODE_ESCAPE, true, false},
               {SDL_SCANCODE_SPACE, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.code) + std::string(c.repeat ? " repeated" : ""));
    int backs = 0;
    Run(SdlConfig{}, "", 0.5, [&](int n) {
      if (Input::GetKeyDown(Key::Back)) ++backs;
      if (n == 10) PressKey(c.code, c.repeat);
    });
    EXPECT_EQ(backs, c.back ? 1 : 0);
    TearDownBackend();
  }
}

}  // namespace
