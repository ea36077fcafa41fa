#pragma once
// The program in a window (or offscreen, for a screenshot): SDL backend, engine and the loop.
#include <vector>

#include "app/App.h"
#include "engine/headless/InputScript.h"

namespace zv {

// Window mode runs on the real clock, a frame per display refresh, until the window closes, the
// app quits or --until is reached. Screenshot mode runs offscreen on a virtual clock at --fps and
// writes the frame at --at to a PNG. Returns the exit code.
int RunSdl(const AppOptions& options, std::vector<ScriptCommand> script);

}  // namespace zv
