// The program as a process against the bare SDL program (BareSdl), both run here with the same
// video driver and renderer:
//   first frame  from starting the process to its first presented frame: BareSdl's one cleared
//                frame, against "_Main" as the program starts it. For the program, this bench runs
//                itself as the child (`--child PREFS START`), which runs the program's own code as
//                `zoravik --prefs PREFS --seed 1 --until 0` would, timed at its first presented
//                frame; it loads every library the program loads.
//   start to exit  the real programs, `zoravik --until 0` (first frame, then out) against BareSdl;
//   memory       peak resident size over 3 s: BareSdl keeping its window that long, the program
//                with an empty scene (the floor of its libraries and window), and its main menu; and
//                of a whole game of Find the letter from the menu, played by the golden test's
//                script, with 20 s of balloons after its last answer;
//   idle CPU     the share of one core the program takes from 6 s to 11 s of the main menu, and of
//                Find the letter waiting for its first tap.
// Usage: SdlProcessBench [--driver offscreen|x11] [--runs N] [--software] [--bare-gl] [--app PROGRAM]
//                        [--idle-only] [--first-frame]
//   --driver     the default is x11 when DISPLAY is set (run it under Xvfb for a window), offscreen
//                otherwise;
//   --software   both on SDL's software renderer over a plain framebuffer (SDL_RENDER_DRIVER and
//                SDL_FRAMEBUFFER_ACCELERATION set); by default the program chooses its renderer as a
//                plain launch does, with no variable set, against the bare program on SDL's software
//                renderer (`BareSdl --software`): what a plain launch takes on a machine without a GPU,
//                with no software OpenGL loaded by either;
//   --bare-gl    by default, the bare program as a plain launch instead (SDL's default renderer,
//                which loads a software OpenGL where there is no GPU);
//   --app        another build's program to measure (default: the zoravik beside this bench);
//   --idle-only  only the idle CPU, each scene measured --runs times (median; default 3 here);
//   --first-frame  only the first presented frame.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

#include "BenchProcess.h"
#include "app/App.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

struct Result {
  double seconds = 0;
  long maxRssKb = 0;
  int status = -1;
};

long long MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The program as `zoravik --prefs PREFS --seed 1 --until 0` runs, through the same code; at its
// first presented frame, the time since `start`.
int Child(long long start, const std::string& prefs) {
  zv::AppOptions o;
  std::string err;
  if (!zv::ParseArgs({"--prefs", prefs, "--seed", "1", "--until", "0"}, o, err)) return 2;
  o.onFirstFrame = [start] {
    std::printf("%.3f\n", static_cast<double>(MonotonicNs() - start) / 1e6);
    std::fflush(stdout);
  };
  return zv::RunApp(o);
}

// Runs argv and reads the number it prints.
double Timed(std::vector<std::string> argv) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  argv.push_back(std::to_string(MonotonicNs()));
  std::vector<char*> a;
  for (auto& s : argv) a.push_back(s.data());
  a.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  std::string out;
  char buf[64];
  for (ssize_t n; rc == 0 && (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  return out.empty() ? -1 : std::atof(out.c_str());
}


// A copy of the assets' fonts, texts and settings with a main scene of a camera alone.
std::string EmptySceneAssets(const fs::path& assets) {
  fs::path dir = fs::temp_directory_path() / ("zoravik-bench-empty-" + std::to_string(getpid()));
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir / "scenes");
  const auto opts = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
  fs::copy(assets / "fonts", dir / "fonts", opts, ec);
  if (!ec) fs::copy(assets / "strings", dir / "strings", opts, ec);
  if (!ec) fs::copy(assets / "config.json", dir / "config.json", opts, ec);
  if (!ec) fs::copy(assets / "scenes" / "list.json", dir / "scenes" / "list.json", opts, ec);
  if (ec) return {};
  std::ofstream(dir / "scenes" / "_Main.json")
      << R"({"format":1,"objects":[{"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5}]}]})";
  return dir.string();
}

// The assets the program finds from its place in the build tree.
fs::path AssetsNear(const fs::path& exe) {
  for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
    if (fs::exists(p / "assets" / "scenes" / "list.json")) return p / "assets";
  return {};
}

Result Run(const std::vector<std::string>& argv) {
  Result r;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = zvbench::SpawnQuiet(argv);
  if (pid < 0) return r;
  rusage ru{};
  int status = 0;
  wait4(pid, &status, 0, &ru);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.maxRssKb = ru.ru_maxrss;
  r.status = status;
  return r;
}

// User and system time of a running process so far, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto close = s.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(s.substr(close + 2));
  std::vector<std::string> f;
  for (std::string w; rest >> w;) f.push_back(w);
  // After the name: state is field 3 of the file; utime and stime are fields 14 and 15.
  if (f.size() < 13) return 0;
  return static_cast<double>(std::stoull(f[11]) + std::stoull(f[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The share of one core the program takes from 6 s to 11 s of a still scene: each scene `runs`
// times, every figure and the median.
void IdleCpu(const std::vector<std::string>& appArgs, int runs) {
  for (const char* scene : {"_Main", "NaidiBukvu"}) {
    std::vector<double> shares;
    for (int r = 0; r < runs; ++r) {
      auto idle = appArgs;
      idle.insert(idle.end(), {"--scene", scene, "--until", "12"});
      pid_t pid = zvbench::SpawnQuiet(idle);
      if (pid < 0) {
        std::fprintf(stderr, "cannot start %s\n", appArgs[0].c_str());
        return;
      }
      std::this_thread::sleep_for(std::chrono::seconds(6));
      double c0 = CpuSeconds(pid);
      auto w0 = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(std::chrono::seconds(5));
      double c1 = CpuSeconds(pid);
      double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
      int status = 0;
      waitpid(pid, &status, 0);
      shares.push_back((c1 - c0) / wall * 100);
    }
    std::string each;
    for (double v : shares) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%s%.2f", each.empty() ? "" : ", ", v);
      each += buf;
    }
    std::printf("CPU of %s from 6 s to 11 s: %.2f%% of one core (median of %d: %s)\n", scene, Median(shares), runs,
                each.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--child") return Child(std::atoll(argv[3]), argv[2]);
  std::string driver = std::getenv("DISPLAY") ? "x11" : "offscreen";
  int runs = -1;
  bool plain = true, idleOnly = false, bareGl = false, firstOnly = false;
  fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
  std::string bare = (here / "BareSdl").string(), app = (here.parent_path() / "zoravik").string();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool more = i + 1 < argc;
    if (a == "--driver" && more) driver = argv[++i];
    else if (a == "--runs" && more) runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--app" && more) app = fs::absolute(argv[++i]).string();
    else if (a == "--software") plain = false;
    else if (a == "--plain") plain = true;
    else if (a == "--idle-only") idleOnly = true;
    else if (a == "--bare-gl") bareGl = true;
    else if (a == "--first-frame") firstOnly = true;
    else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (runs < 0) runs = idleOnly ? 3 : 15;
  if (!fs::exists(bare) || !fs::exists(app)) {
    std::fprintf(stderr, "needs %s and %s\n", bare.c_str(), app.c_str());
    return 1;
  }
  // The same driver for both; with --software, the software renderer on a plain framebuffer, so
  // that neither loads GL.
  setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
  if (!plain) {
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  } else {
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
  }
  // The settings in a folder of their own, as a user's are (~/.config/zoravik): at its start the
  // program looks through that folder for what a killed write left, and /tmp holds thousands of files.
  struct Folder {
    fs::path path;
    ~Folder() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } config{zvbench::TempPath("config")};
  fs::create_directories(config.path);
  std::string prefs = (config.path / "settings.json").string();
  std::vector<std::string> appArgs{app, "--prefs", prefs, "--seed", "1"};
  // The bare program's own arguments before the rest.
  std::vector<std::string> bareArgs{bare};
  if (plain && !bareGl) bareArgs.push_back("--software");
  auto bareWith = [&](std::vector<std::string> more) {
    auto a = bareArgs;
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  std::printf("driver %s, %s, %s; bare SDL %s\n", driver.c_str(),
              plain ? "renderer as a plain launch chooses" : "software renderer", app.c_str(),
              plain && !bareGl ? "on its software renderer" : plain ? "as a plain launch" : "on its software renderer");
  if (idleOnly) {
    IdleCpu(appArgs, runs);
    return 0;
  }

  std::vector<double> fb, fa;
  for (int i = 0; i < runs; ++i) {
    fb.push_back(Timed(bareArgs));
    fa.push_back(Timed({fs::read_symlink("/proc/self/exe").string(), "--child", prefs}));
  }
  std::printf("%d runs each\n", runs);
  // A run that printed no time (no display, a program that did not start) is no figure to compare.
  const auto failed = [](const std::vector<double>& v) { return std::any_of(v.begin(), v.end(), [](double t) { return t < 0; }); };
  if (failed(fb) || failed(fa)) {
    std::fprintf(stderr, "start to first presented frame: %s did not show a frame in every run\n",
                 failed(fb) ? "bare SDL" : "zoravik");
    return 1;
  }
  std::printf("start to first presented frame: bare SDL %.1f ms, zoravik %.1f ms (median), ratio %.2f\n", Median(fb),
              Median(fa), Median(fa) / Median(fb));
  if (firstOnly) return 0;

  std::vector<double> tb, ta;
  for (int i = 0; i < runs; ++i) {
    Result b = Run(bareArgs);
    auto args = appArgs;
    args.insert(args.end(), {"--until", "0"});
    Result a = Run(args);
    if (b.status != 0 || a.status != 0) {
      std::fprintf(stderr, "a run failed (bare %d, app %d)\n", b.status, a.status);
      return 1;
    }
    tb.push_back(b.seconds);
    ta.push_back(a.seconds);
  }
  std::printf("start to first frame and exit: bare SDL %.1f ms, zoravik %.1f ms (median), ratio %.2f\n",
              Median(tb) * 1000, Median(ta) * 1000, Median(ta) / Median(tb));

  // All three over the same 3 s, each the largest of a few runs.
  std::string empty = EmptySceneAssets(AssetsNear(fs::path(app)));
  if (empty.empty()) {
    std::fprintf(stderr, "cannot make the empty scene's assets\n");
    return 1;
  }
  auto menu = appArgs;
  menu.insert(menu.end(), {"--until", "3"});
  auto floor = menu;
  floor.insert(floor.end(), {"--assets", empty});
  long rssBare = 0, rssEmpty = 0, rssMenu = 0;
  for (int i = 0; i < std::min(runs, 3); ++i) {
    Result b = Run(bareWith({"--hold", "3"})), e = Run(floor), m = Run(menu);
    if (b.status != 0 || e.status != 0 || m.status != 0) {
      std::fprintf(stderr, "a run failed (bare %d, empty scene %d, menu %d)\n", b.status, e.status, m.status);
      return 1;
    }
    rssBare = std::max(rssBare, b.maxRssKb);
    rssEmpty = std::max(rssEmpty, e.maxRssKb);
    rssMenu = std::max(rssMenu, m.maxRssKb);
  }
  std::error_code ec;
  fs::remove_all(empty, ec);

  // A whole game: the golden test's taps without its last Back, and 20 s after the last answer.
  std::string game = zvbench::TempPath("game.txt");
  {
    std::ifstream in(std::string(ZV_TEST_DATA) + "/golden/menu-and-find-the-letter.txt");
    std::ofstream out(game);
    for (std::string line; std::getline(in, line);)
      if (line.find("key back") == std::string::npos) out << line << "\n";
  }
  std::vector<std::string> gameArgs{app, "--prefs", prefs, "--seed", "7", "--lang", "English", "--script", game,
                                    "--until", "77"};
  long rssGame = 0;
  for (int i = 0; i < std::min(runs, 2); ++i) {
    fs::remove(prefs, ec);  // as on a first start, as the script was written for
    Result g = Run(gameArgs);
    if (g.status != 0) {
      std::fprintf(stderr, "the game's run failed (%d)\n", g.status);
      return 1;
    }
    rssGame = std::max(rssGame, g.maxRssKb);
  }
  fs::remove(game, ec);
  std::printf("peak memory over 3 s: bare SDL %.1f MB, zoravik with an empty scene %.1f MB, zoravik's menu %.1f MB "
              "(the menu's own %.1f MB)\n",
              rssBare / 1024.0, rssEmpty / 1024.0, rssMenu / 1024.0, (rssMenu - rssEmpty) / 1024.0);
  std::printf("peak memory of a whole game of Find the letter and 20 s of its balloons: %.1f MB\n", rssGame / 1024.0);

  IdleCpu(appArgs, 1);
  return 0;
}
