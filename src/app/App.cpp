/*
 * Turns a command line into one run of the program and its exit status. Main has ParseArgs fill an
 * AppOptions, answers the requests for text itself and gives the rest to RunApp. RunApp reads the
 * input script, points the trace at its file, registers the components, and hands the options and
 * the script to the headless or the window loop. The trace's sink is shared by the whole process,
 * so it is set before the loop and taken away before the file closes. RunApp can also be called
 * without Main, on options filled through ParseArgs.
 */
#include "app/App.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/RunLoops.h"
#include "app/SystemComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/InputScript.h"
#include "engine/core/BoundedRead.h"
#include "engine/core/Trace.h"
#include "engine/headless/HeadlessBackend.h"
#include "platform/Localization.h"
#include "platform/OS.h"
#include "shell/AnalyticsOFF.h"

namespace zv {

// Printed to stdout for --help and to stderr after a fault in the options. ParseArgs does not read
// this text, so an option added, renamed or given another range there has to be changed here by
// hand.
std::string UsageText() {
  return "usage: zoravik [options]\n"
         "       zoravik --headless [options]\n"
         "       zoravik --screenshot FILE [--at SECONDS] [options]\n"
         "Options (--name VALUE or --name=VALUE; -- ends the options):\n"
         "  --headless         run without window or sound, on a virtual clock, as fast as it can: for\n"
         "                     scripts and tests; it ends at --until or when the game quits\n"
         "  --screenshot FILE  draw without a window and save the frame at game time --at as a PNG, then exit\n"
         "  --at SECONDS       the game time of the --screenshot frame (default 0)\n"
         "  --scene NAME       start in that scene instead of the main menu (\"_Main\")\n"
         "  --seed N           seed the random generator (runs repeat exactly)\n"
         "  --lang L           English or Russian, for this run (not stored)\n"
         "  --prefs FILE       the settings file to use instead of the usual one (see Files)\n"
         "  --script FILE      scripted input: taps, drags and keys at game times (input-script.md)\n"
         "  --trace FILE       write the event trace, one JSON line an event (trace.md); - for stdout\n"
         "  --trace-objects    add the object list to the trace when a scene becomes active\n"
         "  --until SECONDS    stop at that game time\n"
         "  --fps N            headless and --screenshot frame rate (default 60)\n"
         "  --scene-ready-delay SECONDS  headless: the time a scene loaded in the background takes to be ready\n"
         "  --fullscreen       start full screen (else as the last run ended)\n"
         "  --renderer R       auto (the default: the GPU's if any), software or accelerated\n"
         "  --network S        on or off: whether a network is reachable (default: the system's; headless off)\n"
         "  --assets DIR       the assets folder (default: $ZORAVIK_ASSETS, else the installed one)\n"
         "  --about            print the version and the credits of the pictures, voices, music and fonts\n"
         "  --version          print the version\n"
         "  --help             print this text\n"
         "Keys:\n"
         "  Esc                Back: from a game to the main menu; pressed twice in the main menu, quit\n"
         "  F11                full screen on or off\n"
         "Files:\n"
         "  ~/.config/zoravik/settings.json  the settings: language, music, the window's size and full\n"
         "                     screen ($XDG_CONFIG_HOME/zoravik/ when that is set)\n"
         "  ~/.config/zoravik/progress.json  the record of learning, on this device only: each letter's\n"
         "                     rounds and answers in each game, the time played each day (beside\n"
         "                     the settings file; NAME.progress.json beside a --prefs NAME.json)\n"
         "  share/doc/zoravik  input-script.md, trace.md and the licences (copyright), beside share/zoravik\n"
         "Exit status:\n"
         "  0                  the game ended (or the text asked for was printed)\n"
         "  1                  it could not run: no display, no window, a scene that cannot be loaded,\n"
         "                     a screenshot or the trace not written\n"
         "  2                  a fault in the options or in the --script file\n";
}

namespace {
// The longest time an option may name (--until, --scene-ready-delay), as for a script's times.
constexpr double kMaxSeconds = 1000000;
}  // namespace

// Works in two passes: the first splits the joined values, the second matches the flags in order.
// Options are stored as they are met, so after a false o may be half filled and only err is of
// use. A repeated option takes its last value, and of --headless and --screenshot the later one
// sets the mode.
bool ParseArgs(const std::vector<std::string>& args, AppOptions& o, std::string& err) {
  // --name=value is --name value; after "--" nothing is an option, and the program takes no other words.
  std::vector<std::string> a;
  std::vector<bool> joined;  // the value came with its flag: a flag that takes none refuses it
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& f = args[i];
    // This is seen before options are paired with their values, so "--scene --" ends the list and
    // then fails because --scene has no value. A "--" as the last word is accepted.
    if (f == "--") {
      if (i + 1 < args.size()) {
        err = "unexpected argument " + args[i + 1];
        return false;
      }
      break;
    }
    auto eq = f.find('=');
    // Only the first "=" splits: "--prefs=a=b" gives "--prefs" and "a=b". The two vectors grow
    // together, so joined[i] always speaks of a[i]. "--about=" gives "--about" and an empty word,
    // with joined true for the flag, and is refused even though its value is empty.
    if (f.rfind("--", 0) == 0 && eq != std::string::npos) {
      a.push_back(f.substr(0, eq));
      joined.push_back(true);
      a.push_back(f.substr(eq + 1));
      joined.push_back(false);
    } else {
      a.push_back(f);
      joined.push_back(false);
    }
  }
  // Moves the caller's index on to the value, so the loop's own step then lands on the next
  // option. The value is taken whatever it looks like: "--scene --version" names a scene
  // "--version". The pointer stays good because the vector no longer grows.
  auto need = [&](std::size_t& i) -> const std::string* {
    if (i + 1 >= a.size()) {
      err = a[i] + " needs a value";
      return nullptr;
    }
    return &a[++i];
  };
  // A plain finite number: "nan" and "inf" would make a run that never ends or a frame rate of no value.
  auto number = [&](const std::string& flag, const std::string& v, double& out) {
    char* end = nullptr;
    out = std::strtod(v.c_str(), &end);
    // An empty value needs its own test, since strtod then stops at the terminator and *end is 0,
    // as after a good number. "5s" stops at the "s" and is refused; "1e400" overflows to infinity
    // and fails the last test.
    if (v.empty() || *end || !std::isfinite(out)) {
      err = flag + ": not a number: " + v;
      return false;
    }
    return true;
  };
  // A time in seconds, as a script's times are.
  auto seconds = [&](const std::string& flag, const std::string& v, double& out) {
    if (!number(flag, v, out)) return false;
    if (out < 0 || out > kMaxSeconds) {
      err = flag + ": a time from 0 to " + std::to_string(static_cast<long>(kMaxSeconds)) + " seconds, not " + v;
      return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::string& f = a[i];
    const std::string* v = nullptr;
    double d = 0;
    auto flag = [&](bool& on) {
      if (joined[i]) {
        err = f + " takes no value";
        return false;
      }
      on = true;
      return true;
    };
    // A place for flag() to write to; what is kept of --headless is the mode.
    bool headless = false;
    if (f == "--help" || f == "-h") { if (!flag(o.help)) return false; }
    else if (f == "--version") { if (!flag(o.version)) return false; }
    else if (f == "--about") { if (!flag(o.about)) return false; }
    else if (f == "--headless") { if (!flag(headless)) return false; o.mode = AppOptions::Headless; }
    else if (f == "--trace-objects") { if (!flag(o.traceObjects)) return false; }
    else if (f == "--fullscreen") { if (!flag(o.fullscreen)) return false; }
    else if (f == "--screenshot") { if (!(v = need(i))) return false; o.mode = AppOptions::Screenshot; o.screenshot = *v; }
    else if (f == "--at") { if (!(v = need(i)) || !number(f, *v, d)) return false; o.at = d; }
    else if (f == "--scene") { if (!(v = need(i))) return false; o.scene = *v; }
    else if (f == "--seed") {
      if (!(v = need(i))) return false;
      char* end = nullptr;
      // strtoull sets errno only when it fails, so a leftover ERANGE from an earlier call would
      // refuse a good seed. With 64 bits, 18446744073709551615 is taken and one more is refused.
      errno = 0;
      unsigned long long s = std::strtoull(v->c_str(), &end, 10);
      // strtoull takes a sign and leading blanks, and gives its largest value for any larger number.
      if (v->empty() || !std::isdigit(static_cast<unsigned char>((*v)[0])) || *end || errno == ERANGE) { err = "--seed: not a whole number: " + *v; return false; }
      o.seed = s;
    }
    else if (f == "--lang") {
      if (!(v = need(i))) return false;
      if (*v != "English" && *v != "Russian") { err = "--lang: English or Russian, not " + *v; return false; }
      o.lang = *v;
    }
    else if (f == "--renderer") {
      if (!(v = need(i))) return false;
      if (*v != "auto" && *v != "software" && *v != "accelerated") {
        err = "--renderer: auto, software or accelerated, not " + *v;
        return false;
      }
      o.renderer = *v;
    }
    else if (f == "--network") {
      if (!(v = need(i))) return false;
      if (*v != "on" && *v != "off") { err = "--network: on or off, not " + *v; return false; }
      o.network = *v == "on";
    }
    else if (f == "--prefs") { if (!(v = need(i))) return false; o.prefs = *v; }
    else if (f == "--script") { if (!(v = need(i))) return false; o.script = *v; }
    else if (f == "--trace") { if (!(v = need(i))) return false; o.trace = *v; }
    else if (f == "--assets") { if (!(v = need(i))) return false; o.assets = *v; }
    else if (f == "--until") { if (!(v = need(i)) || !seconds(f, *v, d)) return false; o.until = d; }
    else if (f == "--fps") {
      if (!(v = need(i)) || !number(f, *v, d)) return false;
      if (!(d >= 1 && d <= 10000)) { err = "--fps: 1 to 10000"; return false; }
      // The fraction is dropped: 59.94 runs at 59. The range is tested before the cast, so the
      // number fits an int and is at least 1, and 0.5 is refused instead of becoming 0.
      o.fps = static_cast<int>(d);
    }
    else if (f == "--scene-ready-delay") { if (!(v = need(i)) || !seconds(f, *v, d)) return false; o.sceneReadyDelay = static_cast<float>(d); }
    else { err = "unknown option " + f; return false; }
  }
  // Options are not checked against one another: --at without --screenshot is accepted and leaves
  // the mode as it was.
  return true;
}

namespace {
// Far more than any script a test or a person writes; what is larger is not one (a device that never
// ends, as /dev/zero, would fill the memory).
constexpr std::size_t kMaxScriptBytes = 64 << 20;

// No name means no script: true, with out untouched. On failure it has already told stderr why,
// and out is left as it was, so the caller only has to stop.
bool ReadScript(const std::string& file, std::vector<ScriptCommand>& out) {
  if (file.empty()) return true;
  std::error_code ec;
  // On Linux a folder can be opened as a stream and fails only when read, so it is tested first to
  // give the real reason. With ec the test does not throw; a missing file gives false here and is
  // reported by the open below.
  if (std::filesystem::is_directory(file, ec)) {
    std::cerr << "zoravik: cannot read the script " << file << ": is a folder\n";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "zoravik: cannot read the script " << file << "\n";
    return false;
  }
  // A pipe is a script too (--script /dev/stdin): bounded in size, not refused.
  std::string text;
  bool tooLarge = false;
  if (!ReadAtMost(in, kMaxScriptBytes, text, tooLarge)) {
    if (tooLarge)
      std::cerr << "zoravik: the script " << file << " is larger than " << (kMaxScriptBytes >> 20) << " MB; not read\n";
    else
      std::cerr << "zoravik: cannot read the script " << file << "\n";
    return false;
  }
  auto parsed = ParseInputScript(text, file);
  for (auto& e : parsed.errors) std::cerr << "zoravik: " << e << "\n";
  // Every fault is printed before the script is refused, so they can be mended in one go. A script
  // with one bad line is not run in part.
  if (!parsed.errors.empty()) return false;
  out = std::move(parsed.commands);
  return true;
}

}  // namespace

// Takes over only what the engine itself is built with. The mode, script, trace, --until and the
// window's options stay in AppOptions, which the run loops receive whole.
EngineOptions EngineOptionsFrom(const AppOptions& o) {
  EngineOptions e;
  e.assetsRoot = o.assets;
  e.prefsFile = o.prefs;
  e.language = o.lang;
  // Kept apart from the number so that "--seed 0" is a seed: it gives true and 0, while no --seed
  // gives false and 0.
  e.seeded = o.seed.has_value();
  e.seed = o.seed.value_or(0);
  e.fps = o.fps;
  e.sceneReadyDelay = o.sceneReadyDelay;
  e.network = o.network;
  return e;
}

// The script is read before the trace is opened, because opening empties an existing trace file: a
// faulty script leaves the last trace as it was. The result is the run loop's own, unless the
// trace could not be written.
int RunApp(const AppOptions& o) {
  std::vector<ScriptCommand> script;
  if (!ReadScript(o.script, script)) return 2;

  std::FILE* traceFile = nullptr;
  if (!o.trace.empty()) {
    traceFile = o.trace == "-" ? stdout : std::fopen(o.trace.c_str(), "w");
    if (!traceFile) {
      std::cerr << "zoravik: cannot write the trace " << o.trace << "\n";
      return 2;
    }
    // Writes are not checked line by line. The stream remembers an error, and the end of the run
    // asks for it.
    trace::SetSink([traceFile](const std::string& line) {
      std::fwrite(line.data(), 1, line.size(), traceFile);
      std::fputc('\n', traceFile);
    });
    // Inside this branch, so --trace-objects without --trace changes nothing.
    trace::SetTraceObjects(o.traceObjects);
  }
  RegisterSystemComponents();
  // Before the first scene, whatever the backend.
  AnalyticsOFF::OnBeforeSceneLoadRuntimeMethod();
  int rc = 0;
  // A screenshot goes the other way, through RunWindow, as does a plain launch.
  if (o.mode == AppOptions::Headless) rc = RunHeadless(o, std::move(script));
  else rc = RunWindow(o, std::move(script));
  // The sink holds the raw stream, so it must go before fclose below: an event traced later would
  // write to a closed file. Both settings return to off for a further run in the same process.
  trace::SetSink(nullptr);
  trace::SetTraceObjects(false);
  if (traceFile) {
    // A trace cut short (a full disk) is not one to trust: said, and the run counts as failed.
    errno = 0;
    // The flush brings out what is still buffered, and ferror finds a write that failed earlier
    // even when this flush succeeds. In that case errno may still be 0, and the message then gives
    // no reason.
    bool failed = std::fflush(traceFile) != 0 || std::ferror(traceFile);
    const int error = errno;
    // fclose stands on the left of the "or" so that it runs even when the flush has failed; the
    // other way round the file would stay open. stdout is not ours to close.
    if (traceFile != stdout) failed = std::fclose(traceFile) != 0 || failed;
    if (failed) {
      std::cerr << "zoravik: cannot write the trace " << o.trace << (error ? std::string(": ") + std::strerror(error) : "")
                << "\n";
      // A failed run keeps its own code.
      if (rc == 0) rc = 1;
    }
  }
  return rc;
}

// The whole line is parsed before anything is answered, so "--help --nonsense" is a fault with
// status 2. Of several requests for text, help comes before version and version before about, and
// each leaves without reading a script or opening a trace.
int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  AppOptions o;
  std::string err;
  if (!ParseArgs(args, o, err)) {
    std::cerr << "zoravik: " << err << "\n" << UsageText();
    return 2;
  }
  if (o.help) {
    std::cout << UsageText();
    return 0;
  }
  if (o.version) {
    std::cout << "zoravik " << OS::AppVersion() << "\n";
    return 0;
  }
  if (o.about) {
    // The credit line that the artwork's and voices' licences ask for, in the current language.
    HeadlessBackend backend;
    // Built from the same options as a run, so --lang, --prefs and --assets count here too. The
    // backend is declared first and so outlives the engine that uses it.
    Engine engine(backend, EngineOptionsFrom(o));
    std::cout << "Zoravik " << OS::AppVersion() << "\n" << Localization::Text("Credits") << "\n";
    return 0;
  }
  return RunApp(o);
}

}  // namespace zv
