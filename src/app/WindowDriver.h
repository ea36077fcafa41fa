#pragma once
// Who calls the window's frames. The desktop loops until the run ends (WindowDriverDesktop.cpp);
// the browser runs a frame from each of its animation frames, and main never returns
// (WindowDriverWeb.cpp). Either way the run owns its backend and engine to the end.
#include <memory>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/sdl/SdlBackend.h"

namespace zv {

struct WindowRun {
  AppOptions options;
  std::unique_ptr<SdlBackend> backend;
  std::unique_ptr<Engine> engine;  // after the backend: it goes first
};

// Runs frames until the app quits, the window closes or --until; returns the exit code.
int DriveWindow(std::unique_ptr<WindowRun> run);

}  // namespace zv
