#pragma once
// The program: its command line, and the choice of a run loop (app/RunLoops.h) for it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zv {

struct AppOptions {
  enum Mode { Window, Headless, Screenshot } mode = Window;
  std::string scene = "_Main";
  std::optional<unsigned long long> seed;
  std::string lang;
  std::string prefs;
  std::string script;
  std::string trace;
  std::optional<double> until;
  int fps = 60;
  bool traceObjects = false;
  bool fullscreen = false;
  std::string renderer = "auto";  // auto, software or accelerated
  std::string screenshot;
  double at = 0;
  std::string assets;
  float sceneReadyDelay = 0;
  std::optional<bool> network;  // --network on|off; unset: the system's answer (headless: none)
  bool help = false;
  bool about = false;
  bool version = false;
  // Not from the command line: called once the window shows its first frame (the start-up bench
  // reads its clock there).
  std::function<void()> onFirstFrame;
};

struct EngineOptions;
// The engine's options from the command line's, for every backend.
EngineOptions EngineOptionsFrom(const AppOptions& options);

// Parses argv; on a fault returns false with a message.
bool ParseArgs(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string UsageText();
// Runs the program; returns its exit code. Output streams are the process's own.
int RunApp(const AppOptions& options);
int Main(int argc, char** argv);

}  // namespace zv
