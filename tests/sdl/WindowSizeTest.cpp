// The window backend in this process on a virtual X server: a real window that is resized, and the
// screen fitting that answers it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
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
#include "app/RunLoops.h"
#include "app/SystemComponents.h"
#include "engine/core/PrefsStore.h"
#include "shell/WindowsAspect.h"
#include "support/EngineFixture.h"

#ifdef ZV_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

// The window's pixels along its middle row, from the X server (0xRRGGBB each).
std::vector<unsigned long> MiddleRow(SDL_Window* window) {
  std::vector<unsigned long> row;
#ifdef ZV_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return row;
  Display* d = info.info.x11.display;
  XSync(d, False);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, info.info.x11.window, &a) || a.width <= 0 || a.height <= 0) return row;
  XImage* image = XGetImage(d, info.info.x11.window, 0, a.height / 2, static_cast<unsigned>(a.width), 1, AllPlanes, ZPixmap);
  if (!image) return row;
  for (int x = 0; x < a.width; ++x) row.push_back(XGetPixel(image, x, 0) & 0xFFFFFF);
  XDestroyImage(image);
#else
  (void)window;
#endif
  return row;
}

class WindowSizeTest : public zvsdl::XvfbSuite {
 protected:
  void SetUp() override {
    XvfbSuite::SetUp();
    if (HasFatalFailure()) return;
#ifndef ZV_HAVE_X11
    GTEST_SKIP() << "built without the X11 headers";
#endif
    UseSoftwareWindow();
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
    if (begin_) begin_(engine);
    auto b = BuildSceneFromText(R"({"format":1,"objects":[
      {"name":"Main Camera","components":[{"type":"Camera","background":"#FF0000"}]},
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
    middleRow_ = MiddleRow(backend_->window());
    if (end_) end_(engine);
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
  // The pixels of the window as the X server holds them, a row across its middle, read after the run.
  std::vector<unsigned long> middleRow_;
  std::string settings() const { return tmp.File("settings.json"); }
  // Run after the engine is made, and at the end of the run, with its engine.
  std::function<void(Engine&)> begin_, end_;
};

// A window made 1280 by 900 becomes 1280 by 800 again: the real window is resized, its new size
// reaches the engine, the fitter asks for width / 1.6, and its two lines are written each time.
TEST_F(WindowSizeTest, WindowAt1280WideBecomes1280By800) {
  testing::internal::CaptureStderr();
  Run(SdlConfig{}, "0.5 resize 1280 900\n", 1.5);
  // The lines are the trace's: standard error is for faults, and a resize is none.
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("Screen width"), std::string::npos) << err;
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

// A window made very small stops at 480 by 300, where its words can still be read.
TEST_F(WindowSizeTest, WindowMadeTinyStopsAt480By300) {
  Run(SdlConfig{}, "0.5 resize 200 125\n", 1.5);
  EXPECT_FALSE(full_);
  EXPECT_EQ(width_, 480);
  EXPECT_EQ(height_, 300);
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

// A screen of 1920 by 1080 with a window manager on it, for as long as it lives; DISPLAY points at it.
struct ManagedScreen {
  zvsdl::Xvfb x{"1920x1080x24"};
  std::unique_ptr<zvsdl::WindowManager> wm;
  std::string before;
  ManagedScreen() {
    if (!x.ok()) return;
    wm = std::make_unique<zvsdl::WindowManager>(x.display());
    before = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    setenv("DISPLAY", x.display().c_str(), 1);
  }
  ~ManagedScreen() { setenv("DISPLAY", before.c_str(), 1); }
  std::string error() const { return !x.ok() ? x.error() : wm->error(); }
  bool ok() const { return x.ok() && wm->ok(); }
};

// Maximised or full screen under a window manager, what is drawn is the whole window: the engine's
// size is the window's, and the window's pixels are the scene's from edge to edge, with no band.
TEST_F(WindowSizeTest, MaximisedOrFullScreenUnderAWindowManagerIsDrawnWhole) {
  ManagedScreen screen;
  ASSERT_TRUE(screen.ok()) << screen.error();
  struct Case {
    const char* name;
    bool startFull;
    bool maximise, f11;
    bool full;
  } cases[] = {{"maximised", false, true, false, false},
               {"F11", false, false, true, true},
               {"--fullscreen", true, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdlConfig config;
    config.fullscreen = c.startFull;
    Run(config, "", 3.0, [&](int n) {
      if (n == 30 && c.maximise) SDL_MaximizeWindow(backend_->window());
      if (n == 30 && c.f11) PressKey(SDL_SCANCODE_F11);
    });
    EXPECT_EQ(full_, c.full);
    EXPECT_EQ(placed_.w, 1920);
    if (c.full) EXPECT_EQ(placed_.h, 1080);
    else EXPECT_GT(placed_.h, 1000);  // less the title bar
    EXPECT_EQ(width_, placed_.w);
    EXPECT_EQ(height_, placed_.h);
    ASSERT_EQ(middleRow_.size(), static_cast<std::size_t>(placed_.w));
    std::size_t red = 0;
    for (unsigned long p : middleRow_) red += p == 0xFF0000;
    EXPECT_EQ(red, middleRow_.size()) << "left " << std::hex << middleRow_.front() << ", right " << middleRow_.back();
    TearDownBackend();
  }
}

// Asked for more than the screen holds (1800 by 700, which the fitter makes 1800 by 1125), the
// window and its frame stay on the screen, at 1.6.
TEST_F(WindowSizeTest, OversizedRequestUnderAWindowManagerStaysOnTheScreen) {
  ManagedScreen screen;
  ASSERT_TRUE(screen.ok()) << screen.error();
  for (const char* script : {"0 resize 1800 700\n", "0.5 resize 1800 700\n", "0.5 resize 4000 4000\n", "0.5 resize 1900 1060\n"}) {
    SCOPED_TRACE(script);
    Run(SdlConfig{}, script, 3.0);
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(backend_->window(), &top, &left, &bottom, &right);
    EXPECT_FALSE(full_);
    EXPECT_EQ(width_, placed_.w);
    EXPECT_EQ(height_, placed_.h);
    EXPECT_EQ(placed_.w * 10 / 16, placed_.h);
    EXPECT_GE(placed_.x - left, 0);
    EXPECT_GE(placed_.y - top, 0);
    EXPECT_LE(placed_.x + placed_.w + right, 1920);
    EXPECT_LE(placed_.y + placed_.h + bottom, 1080);
    TearDownBackend();
  }
}

// The desktop's scale (Xft.dpi in the X resources, or GDK_SCALE) gives a first window as much
// larger, within the screen; without either it is the size asked for.
TEST_F(WindowSizeTest, FirstWindowFollowsTheDesktopScale) {
  ManagedScreen screen;
  ASSERT_TRUE(screen.ok()) << screen.error();
  struct Case {
    const char* resources;
    const char* gdkScale;
    bool follow;
    int w, h;
  } cases[] = {{"", nullptr, true, 1280, 800},
               {"Xft.dpi:\t96\n", nullptr, true, 1280, 800},
               {"Xft.antialias:\t1\nXft.dpi:\t120\n", nullptr, true, 1600, 1000},
               {"", "2", true, 0, 0},  // 2560 by 1600 asked: as large as the screen holds
               {"Xft.dpi:\t192\n", nullptr, true, 0, 0},
               {"Xft.dpi:\t192\n", nullptr, false, 1280, 800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.resources) + (c.gdkScale ? std::string(" GDK_SCALE=") + c.gdkScale : ""));
    {
      Display* d = XOpenDisplay(screen.x.display().c_str());
      ASSERT_NE(d, nullptr);
      XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(c.resources), static_cast<int>(strlen(c.resources)));
      XCloseDisplay(d);
    }
    if (c.gdkScale) setenv("GDK_SCALE", c.gdkScale, 1);
    SdlConfig config;
    config.followDesktopScale = c.follow;
    Run(config, "", 1.5);
    unsetenv("GDK_SCALE");
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(backend_->window(), &top, &left, &bottom, &right);
    if (c.w) {
      EXPECT_EQ(width_, c.w);
      EXPECT_EQ(height_, c.h);
    } else {
      // The screen's height less the frame decides.
      EXPECT_GE(height_, 1080 - top - bottom - 2);
      EXPECT_LE(placed_.y + placed_.h + bottom, 1080);
      EXPECT_EQ(width_ * 10 / 16, height_);
    }
    TearDownBackend();
  }
}

// The window's size and full screen outlive the run: the next run starts as this one ended; a size
// the screen cannot hold is made to fit it; --fullscreen wins over a window remembered.
TEST_F(WindowSizeTest, SizeAndFullScreenAreRemembered) {
  ManagedScreen screen;
  ASSERT_TRUE(screen.ok()) << screen.error();
  struct Case {
    const char* name;
    const char* script;
    int presses;        // F11 in the first run
    bool fullFlag;      // --fullscreen in the second
    int storedW, storedH, storedFull;
    int w, h;           // the second run's drawable (full: the screen)
    bool full;
  } cases[] = {{"a window made smaller", "0.5 resize 1000 625\n", 0, false, 1000, 625, 0, 1000, 625, false},
               {"full screen", "", 1, false, 1280, 800, 1, 1920, 1080, true},
               {"a window, and --fullscreen", "0.5 resize 1000 625\n", 0, true, 1000, 625, 0, 1920, 1080, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(settings());
    zv::AppOptions o;
    begin_ = nullptr;
    end_ = [&](Engine& e) { RememberWindow(e.prefs(), *backend_); };
    Run(SdlConfig{}, c.script, 2.0, [&](int n) {
      if (n == 30 && c.presses) PressKey(SDL_SCANCODE_F11);
    });
    TearDownBackend();
    {
      PrefsStore stored(settings(), nullptr);
      EXPECT_EQ(stored.GetInt(kWindowWidth), c.storedW);
      EXPECT_EQ(stored.GetInt(kWindowHeight), c.storedH);
      EXPECT_EQ(stored.GetInt(kFullScreen), c.storedFull);
    }
    o.fullscreen = c.fullFlag;
    SdlConfig second;
    second.fullscreen = c.fullFlag;
    begin_ = [&](Engine& e) { RestoreWindow(o, e.prefs(), *backend_); };
    end_ = nullptr;
    Run(second, "", 2.0);
    EXPECT_EQ(full_, c.full);
    EXPECT_EQ(width_, c.w);
    EXPECT_EQ(height_, c.h);
    TearDownBackend();
  }
  begin_ = end_ = nullptr;
}

// A remembered size larger than this screen holds opens as large as fits, at 1.6, on the screen.
TEST_F(WindowSizeTest, RememberedSizeTooLargeForThisScreenIsClamped) {
  ManagedScreen screen;
  ASSERT_TRUE(screen.ok()) << screen.error();
  zvtest::WriteFile(settings(),
                    R"({"format":1,"values":{"WindowWidth":{"int":3200},"WindowHeight":{"int":2000}}})");
  zv::AppOptions o;
  begin_ = [&](Engine& e) { RestoreWindow(o, e.prefs(), *backend_); };
  Run(SdlConfig{}, "", 2.0);
  begin_ = nullptr;
  int top = 0, left = 0, bottom = 0, right = 0;
  SDL_GetWindowBordersSize(backend_->window(), &top, &left, &bottom, &right);
  EXPECT_FALSE(full_);
  EXPECT_EQ(width_ * 10 / 16, height_);
  EXPECT_GE(height_, 1080 - top - bottom - 2);
  EXPECT_GE(placed_.y - top, 0);
  EXPECT_LE(placed_.y + placed_.h + bottom, 1080);
  EXPECT_LE(placed_.x + placed_.w + right, 1920);
  TearDownBackend();
}

// A remembered window shrunk to a dot or a sliver opens at the usual size, where it can be seen.
TEST_F(WindowSizeTest, RememberedSizeTooSmallOpensAtTheUsualSize) {
  ManagedScreen screen;
  ASSERT_TRUE(screen.ok()) << screen.error();
  struct Case {
    int w, h;
  } cases[] = {{1, 1}, {3000, 150}, {150, 2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    zvtest::WriteFile(settings(), "{\"format\":1,\"values\":{\"WindowWidth\":{\"int\":" + std::to_string(c.w) +
                                      "},\"WindowHeight\":{\"int\":" + std::to_string(c.h) + "}}}");
    zv::AppOptions o;
    begin_ = [&](Engine& e) { RestoreWindow(o, e.prefs(), *backend_); };
    Run(SdlConfig{}, "", 2.0);
    begin_ = nullptr;
    EXPECT_FALSE(full_);
    EXPECT_EQ(width_, 1280);
    EXPECT_EQ(height_, 800);
    TearDownBackend();
  }
}

TEST(DesktopScaleTest, ReadsGdkScaleThenXftDpi) {
  struct Case {
    const char* gdk;
    const char* resources;
    float scale;
  } cases[] = {{nullptr, nullptr, 1.f},
               {nullptr, "Xft.dpi:\t192\n", 2.f},
               {nullptr, "Xft.dpi: 144", 1.5f},
               {nullptr, "Xft.dpi:\t192\nXft.dpi:\t96\n", 1.f},  // the last one wins
               {nullptr, "Xft.dpi:\tlots\n", 1.f},
               {nullptr, "Xft.dpi:\t5\n", 1.f},
               {nullptr, "XXft.dpi:\t192\n", 1.f},
               {"2", "Xft.dpi:\t96\n", 2.f},
               {"0", "Xft.dpi:\t192\n", 2.f},  // not a scale: the resources say
               {"1.5", nullptr, 1.f},
               {"", nullptr, 1.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.gdk ? c.gdk : "-") + " / " + (c.resources ? c.resources : "-"));
    EXPECT_FLOAT_EQ(zv::ScaleFrom(c.gdk, c.resources), c.scale);
  }
}

}  // namespace
