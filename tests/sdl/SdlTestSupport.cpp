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

extern char** environ;

namespace zvsdl {
namespace {

std::vector<char*> CStrings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

std::string Binary() { return ZV_BINARY; }

const char* const kMenuButton = "Games/NaidiBukvu";

Proc RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, double timeout) {
  return RunProcess(argv, env, timeout, -1, nullptr);
}

Proc RunProcess(const std::vector<std::string>& argvIn, const std::vector<std::string>& envIn, double timeout,
                double atSeconds, const std::function<void(int)>& atPid) {
  Proc p;
  zvtest::TempDir dir;
  std::string outFile = dir.File("stdout"), errFile = dir.File("stderr");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> argv = argvIn, env = envIn;
  auto a = CStrings(argv), e = CStrings(env);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    p.err = "cannot start " + argv[0];
    return p;
  }
  auto started = std::chrono::steady_clock::now();
  auto until = started + std::chrono::duration<double>(timeout);
  auto at = started + std::chrono::duration<double>(atSeconds);
  bool called = !atPid;
  int status = 0;
  for (;;) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (!called && std::chrono::steady_clock::now() >= at) {
      called = true;
      atPid(pid);
    }
    if (std::chrono::steady_clock::now() > until) {
      p.timedOut = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  p.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  p.out = zvtest::ReadFile(outFile);
  p.err = zvtest::ReadFile(errFile);
  return p;
}

std::vector<std::string> AppEnvironment(const std::vector<std::string>& overrides) {
  std::map<std::string, std::string> env;
  for (char** v = environ; *v; ++v) {
    std::string s(*v);
    auto eq = s.find('=');
    if (eq != std::string::npos) env[s.substr(0, eq)] = s.substr(eq + 1);
  }
  env["LSAN_OPTIONS"] = "suppressions=" + std::string(ZV_TEST_DATA) + "/sdl/lsan.supp:print_suppressions=0";
  for (auto& o : overrides) {
    auto eq = o.find('=');
    env[o.substr(0, eq)] = o.substr(eq + 1);
  }
  std::vector<std::string> out;
  for (auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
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
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  auto a = CStrings(argv);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, "Xvfb", &fa, nullptr, a.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    error_ = "cannot start Xvfb (tools/deps.sh installs it)";
    return;
  }
  pid_ = pid;
  std::string number;
  pollfd pf{fds[0], POLLIN, 0};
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
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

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
    std::string letter(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
    std::map<std::string, std::string> texts;
    double risen = shown;
    int tweens = 0;
    for (auto& j : run.trace) {
      std::string obj = j.value("obj", "");
      if (j["ev"] == "text" && j["t"] <= shown && obj.rfind("Cards/", 0) == 0) texts[obj] = j["text"];
      if (j["ev"] == "tween" && j["t"] >= shown && obj.rfind("Cards/Card", 0) == 0 && j["prop"] == "y" && tweens < 4) {
        risen = std::max(risen, j["t"].get<double>() + j["dur"].get<double>() + j["delay"].get<double>());
        ++tweens;
      }
    }
    std::string card;
    for (auto& [obj, text] : texts)
      if (text == letter) card = obj.substr(0, obj.find("/Letter"));
    if (card.empty()) return {};
    after = risen + 0.3;
    char line[128];
    std::snprintf(line, sizeof line, "%.2f tap %s", after, card.c_str());
    lines.push_back(line);
  }
  lastTap = after;
  return lines;
}

}  // namespace zvsdl
