/*
 * Starts the helper processes the windowed tests need and works out scripts that win rounds. Both
 * process classes spawn a child, wait until it shows it is ready, keep its pid and stop it in the
 * destructor; a failed start leaves a message in error_ rather than throwing. The X server has to
 * come first, because the window manager is given its display name. The script builder needs
 * neither: it replays headless runs and reads their traces.
 */
#include "sdl/SdlTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>
#include <thread>

#include "support/EngineFixture.h"
#include "support/Headless.h"
#include "support/Process.h"

extern char** environ;

namespace zvsdl {

std::string Binary() { return ZV_BINARY; }

Xvfb* XvfbSuite::xvfb_ = nullptr;

const char* const kMenuButton = "Games/NaidiBukvu";

std::vector<std::string> AppEnvironment(const std::vector<std::string>& overrides) {
  std::vector<std::string> all{"LSAN_OPTIONS=suppressions=" + std::string(ZV_TEST_DATA) + "/sdl/lsan.supp:print_suppressions=0"};
  all.insert(all.end(), overrides.begin(), overrides.end());
  return zvtest::Environment(all);
}

Xvfb::Xvfb(const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = "no pipe";
    return;
  }
  // Xvfb writes the display it chose to this descriptor once it is ready for clients.
  // -noreset: a server that resets when its last client goes refuses the next one for a moment.
  std::vector<std::string> argv{"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-noreset", "-screen", "0", screen};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The child has no use for the read end. The write end stays open across the exec, which is what
  // makes the descriptor number passed in argv valid there.
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  auto a = zvtest::CStrings(argv);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, "Xvfb", &fa, nullptr, a.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // With this process's copy of the write end closed, a server that exits early gives end of file
  // at once instead of a full wait in poll.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    error_ = "cannot start Xvfb (tools/deps.sh installs it)";
    return;
  }
  pid_ = pid;
  std::string number;
  pollfd pf{fds[0], POLLIN, 0};
  // The number may arrive in pieces, so reading goes on until a newline: "9" and then "9\n" gives
  // ":99". Each wait is at most 10 s.
  while (poll(&pf, 1, 10000) > 0) {
    char buf[16];
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
    if (number.find('\n') != std::string::npos) break;
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty()) error_ = "Xvfb did not say which display it took";
  else display_ = ":" + number;
}

Xvfb::~Xvfb() {
  // The pid is still -1 if nothing was started, and kill with -1 would signal every process this
  // user may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

#ifdef ZV_HAVE_X11
}  // namespace zvsdl
// Last: Xlib's macros (Bool, Status, ...) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
namespace zvsdl {
namespace {
// The window a running manager names on the root, when that window names itself too.
bool ManagerRuns(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  auto named = [&](Window of) -> Window {
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    Window w = 0;
    // Xlib hands back format 32 data as an array of unsigned long, even where that is 64 bits
    // wide, hence the cast below.
    if (XGetWindowProperty(d, of, check, 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && n == 1 && data)
      w = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return w;
  };
  Window w = named(DefaultRootWindow(d));
  bool runs = w != 0 && named(w) == w;
  XCloseDisplay(d);
  return runs;
}
}  // namespace
#endif

WindowManager::WindowManager(const std::string& display) {
#ifdef ZV_HAVE_X11
  std::vector<std::string> argv{"openbox", "--sm-disable"};
  std::vector<std::string> env = zvtest::Environment({"DISPLAY=" + display});
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  auto a = zvtest::CStrings(argv);
  auto e = zvtest::CStrings(env);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, "openbox", &fa, nullptr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    error_ = "cannot start openbox (tools/deps.sh installs it)";
    return;
  }
  pid_ = pid;
  // Being spawned is not being ready: this asks up to 200 times, 50 ms apart, so about 10 s at the
  // longest. On a timeout pid_ is already set, so the destructor still stops the process.
  for (int i = 0; i < 200 && !ManagerRuns(display); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (!ManagerRuns(display)) error_ = "openbox did not take the screen " + display;
#else
  (void)display;
  error_ = "built without the X11 headers";
#endif
}

WindowManager::~WindowManager() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

// Each round is found by replaying the whole script so far from the start, so round 3 runs with
// the menu tap and two card taps. With zero rounds only the menu tap comes back and lastTap is
// 2.5; on failure lastTap is left untouched.
std::vector<std::string> WinningTaps(const std::string& seed, int rounds, double& lastTap) {
  std::vector<std::string> lines{"2.5 tap " + std::string(kMenuButton)};
  double after = 2.5;
  auto script = [&] {
    std::string s;
    for (auto& l : lines) s += l + "\n";
    return s;
  };
  for (int r = 0; r < rounds; ++r) {
    std::ostringstream until;
    until << after + 12;
    auto run = zvtest::RunHeadless({"--seed", seed, "--until", until.str()}, script());
    // The round's picture, the letters on the cards by then, and when the last card has risen.
    const nlohmann::json* picture = nullptr;
    // Pictures of earlier rounds are in the trace too; the first one later than the last tap
    // belongs to this round.
    for (auto& j : run.trace)
      if (j["ev"] == "sprite" && j["obj"] == "PicturePlace/Kartinka" && j["sprite"].is_string() && j["t"] > after) {
        picture = &j;
        break;
      }
    if (!picture) {
      std::fprintf(stderr, "round %d: no picture after %.2f s (exit %d): %s\n", r + 1, after, run.exitCode, run.stderrText.c_str());
      return {};
    }
    double shown = (*picture)["t"];
    std::string name = (*picture)["sprite"];
    // The right card carries the first letter of the picture's sprite name in upper case: "apple"
    // looks for "A".
    std::string letter(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
    std::map<std::string, std::string> texts;
    double risen = shown;
    int tweens = 0;
    // A later text replaces an earlier one of the same object, so the map ends with what each card
    // showed when the picture came. The first four vertical card tweens give the rise, and the
    // latest end counts: one at 15.0 with delay 0.3 and duration 0.5 ends at 15.8.
    for (auto& j : run.trace) {
      std::string obj = j.value("obj", "");
      if (j["ev"] == "text" && j["t"] <= shown && obj.rfind("Cards/", 0) == 0) texts[obj] = j["text"];
      if (j["ev"] == "tween" && j["t"] >= shown && obj.rfind("Cards/Card", 0) == 0 && j["prop"] == "y" && tweens < 4) {
        risen = std::max(risen, j["t"].get<double>() + j["dur"].get<double>() + j["delay"].get<double>());
        ++tweens;
      }
    }
    // The tap goes to the card, not its label: "Cards/Card2/Letter" is cut to "Cards/Card2".
    std::string card;
    for (auto& [obj, text] : texts)
      if (text == letter) card = obj.substr(0, obj.find("/Letter"));
    if (card.empty()) return {};
    // The margin puts the tap after the rise has ended: 15.8 gives "16.10 tap ...". This time is
    // also where the next round's search begins.
    after = risen + 0.3;
    char line[128];
    std::snprintf(line, sizeof line, "%.2f tap %s", after, card.c_str());
    lines.push_back(line);
  }
  lastTap = after;
  return lines;
}

}  // namespace zvsdl
