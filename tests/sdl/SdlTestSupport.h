#pragma once
// Running the program as a process of its own (in a window on a virtual X server, or offscreen),
// and scripts that play Find the letter through.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/Process.h"

namespace zvsdl {

using zvtest::Proc;
using zvtest::RunProcess;

// This process's environment with `overrides` (NAME=value) put in, and what the sanitizer build of
// the program needs to run quietly in a window: the leak reports of system libraries left out.
std::vector<std::string> AppEnvironment(const std::vector<std::string>& overrides);

// A virtual X server for the duration of a test suite; it picks a free display itself. `screen` is
// Xvfb's WIDTHxHEIGHTxDEPTH.
class Xvfb {
 public:
  explicit Xvfb(const std::string& screen = "1600x1200x24");
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  bool ok() const { return !display_.empty(); }
  const std::string& display() const { return display_; }  // ":N"
  const std::string& error() const { return error_; }

 private:
  int pid_ = -1;
  std::string display_, error_;
};

// A window manager (Debian's openbox, as a desktop without panels would have) on `display` for as long
// as it lives; ok() once it has taken the screen.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  int pid_ = -1;
  std::string error_;
};

// A test suite with one virtual X server for all its tests; each test fails at once without it.
class XvfbSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xvfb_ = new Xvfb(); }
  static void TearDownTestSuite() {
    delete xvfb_;
    xvfb_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(xvfb_->ok()) << xvfb_->error(); }
  // A window of this server on SDL's software renderer, with no sound device.
  static void UseSoftwareWindow() {
    setenv("DISPLAY", xvfb_->display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  static Xvfb* xvfb_;
};

// The main menu's button of Find the letter.
extern const char* const kMenuButton;

// Script lines that open Find the letter from the menu (a tap on its button at 2.5 s, once the menu is in) and win its
// first `rounds` rounds with `seed`: each tap on the right card once the cards have risen, found
// from headless runs of the real scene. `lastTap` is the time of the last one. Empty if a round
// could not be read from the trace.
std::vector<std::string> WinningTaps(const std::string& seed, int rounds, double& lastTap);

// The program under test.
std::string Binary();

}  // namespace zvsdl
