/*
 * Starts a child program with posix_spawnp and polls it until it exits or its time runs out. Its
 * stdout and stderr go to files in a temp folder, so a child that writes a lot can't block on a
 * full pipe; they are read back once it has ended. The argument and environment strings reach the
 * spawn call as pointer arrays.
 */
#include "support/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

#include "support/EngineFixture.h"

extern char** environ;

namespace zvtest {
std::vector<char*> CStrings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

Proc RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, double timeout) {
  return RunProcess(argv, env, timeout, -1, nullptr);
}

Proc RunProcess(const std::vector<std::string>& argvIn, const std::vector<std::string>& envIn, double timeout,
                double atSeconds, const std::function<void(int)>& atPid) {
  Proc p;
  TempDir dir;
  std::string outFile = dir.File("stdout"), errFile = dir.File("stderr");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The pointer arrays need mutable strings that outlive the spawn call, hence these copies.
  std::vector<std::string> argv = argvIn, env = envIn;
  auto a = CStrings(argv), e = CStrings(env);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    // A failed start leaves exitCode at -1 and timedOut false.
    p.err = "cannot start " + argv[0];
    return p;
  }
  auto started = std::chrono::steady_clock::now();
  auto until = started + std::chrono::duration<double>(timeout);
  auto at = started + std::chrono::duration<double>(atSeconds);
  // An empty atPid counts as already called.
  bool called = !atPid;
  int status = 0;
  for (;;) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    // Reached only while the child is not yet reaped, so the pid still belongs to it.
    if (!called && std::chrono::steady_clock::now() >= at) {
      called = true;
      atPid(pid);
    }
    if (std::chrono::steady_clock::now() > until) {
      p.timedOut = true;
      kill(pid, SIGKILL);
      // Reaps the killed child and fills in status for the exit code.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A death by signal gives 128 plus its number, as in a shell: SIGKILL (9) after a timeout gives
  // 137.
  p.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  p.out = ReadFile(outFile);
  p.err = ReadFile(errFile);
  return p;
}

std::vector<std::string> Environment(const std::vector<std::string>& overrides) {
  std::map<std::string, std::string> env;
  for (char** v = environ; *v; ++v) {
    std::string s(*v);
    // Splits at the first '=', so "A=b=c" keeps "b=c" as its value.
    auto eq = s.find('=');
    if (eq != std::string::npos) env[s.substr(0, eq)] = s.substr(eq + 1);
  }
  for (auto& o : overrides) {
    auto eq = o.find('=');
    env[o.substr(0, eq)] = o.substr(eq + 1);
  }
  std::vector<std::string> out;
  for (auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

}  // namespace zvtest
