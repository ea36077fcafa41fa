#pragma once
// Running a program as a process of its own, with a timeout: the program in a window, the soak's runs.
#include <functional>
#include <string>
#include <vector>

namespace zvtest {

struct Proc {
  int exitCode = -1;
  bool timedOut = false;
  std::string out, err;
};
// Runs argv[0] with the given environment (NAME=value), killed after `timeout` seconds.
Proc RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, double timeout);
// The same, and `atPid` is called with the running process's id once it has run `atSeconds`.
Proc RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, double timeout,
                double atSeconds, const std::function<void(int)>& atPid);

// The null-ended array of pointers into `v` that exec and posix_spawn take (valid while `v` is).
std::vector<char*> CStrings(std::vector<std::string>& v);

// This process's environment with `overrides` (NAME=value) put in, later ones winning.
std::vector<std::string> Environment(const std::vector<std::string>& overrides);

}  // namespace zvtest
