#pragma once
// The program's two loops: headless on a virtual clock, and in a window (or offscreen, for a
// screenshot) with the SDL backend. Each makes its backend and the engine, boots the first scene
// and runs frames until the run ends; each returns the exit code.
#include <vector>

#include "app/App.h"
#include "engine/core/InputScript.h"

namespace zv {

// Frames at --fps on a virtual clock until the app quits or --until (an hour when not given).
int RunHeadless(const AppOptions& options, std::vector<ScriptCommand> script);
// Window mode runs on the real clock, a frame per display refresh, until the window closes, the
// app quits or --until is reached. Screenshot mode runs offscreen on a virtual clock at --fps and
// writes the frame at --at to a PNG. A build without the window backend says so and returns 2.
int RunWindow(const AppOptions& options, std::vector<ScriptCommand> script);

class PrefsStore;
class SdlBackend;
// The window as the last run left it (its size, within this screen, and full screen unless the
// command line asks for it), and, at the end of a run, as this run leaves it.
void RestoreWindow(const AppOptions& options, PrefsStore& prefs, SdlBackend& backend);
void RememberWindow(PrefsStore& prefs, SdlBackend& backend);

}  // namespace zv
