#pragma once
// A program started beside a process benchmark, its output thrown away: the benchmarks time it and
// read its memory themselves.
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace zvbench {

// A file or folder of this run in the temporary folder: two benches run side by side must not share
// their settings or copies.
inline std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("zoravik-bench-" + std::to_string(getpid()) + "-" + name)).string();
}

// argv[0] started with this process's environment and no output; its pid, or -1.
inline pid_t SpawnQuiet(std::vector<std::string> argv) {
  std::vector<char*> a;
  for (auto& s : argv) a.push_back(s.data());
  a.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, a[0], &fa, nullptr, a.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

}  // namespace zvbench
