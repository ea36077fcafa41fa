// The random-input soak: the real program, headless and in a process of its own, fed random taps,
// drags, fingers, Back, dialog answers and resizes over every scene of the scene list (each must have its file),
// starting from the main menu so that it navigates. Each shard plays its share of the events over
// as many runs as it takes (a tap on Exit ends a run). A run fails on a sanitizer report, a crash,
// an error line in the trace, objects or trace that grow without end, or a run that stops answering.
// ZV_SOAK_EVENTS sets the events per shard (default below), ZV_SOAK_SEED the first seed, ZV_SOAK_BINARY
// the program to run (default: this build's; a copy of it keeps a long soak apart from rebuilds).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "support/EngineFixture.h"
#include "support/Process.h"

namespace {
using nlohmann::json;

const std::string kAssets = std::filesystem::weakly_canonical(std::string(ZV_TEST_DATA) + "/../../assets").string();
constexpr int kShards = 8;
constexpr long kEventsPerShard = 130000;  // 8 shards: a little over 1,000,000 events a CI run
constexpr double kRunSeconds = 300;       // game time of one run, at 10 frames a second
constexpr double kRunTimeout = 120;       // wall seconds before a run counts as hung
// Bounds that a healthy run stays far inside (measured: a few hundred objects, some thousand lines
// a game minute under this input).
constexpr long kMaxLiveSpawned = 3000;
constexpr long kMaxLinesPerMinute = 60000;

// The scenes of the list, every one of which must have its file.
std::vector<std::string> Scenes() {
  json list = json::parse(zvtest::ReadFile(kAssets + "/scenes/list.json"));
  std::vector<std::string> out;
  for (auto& s : list["scenes"]) {
    std::string name = s;
    EXPECT_TRUE(std::filesystem::exists(kAssets + "/scenes/" + name + ".json")) << "listed, but no file: " << name;
    out.push_back(name);
  }
  return out;
}

// A random input script of `count` commands, a few to a frame, over the run's game time.
std::string Script(std::mt19937_64& rng, long count, double length) {
  std::uniform_real_distribution<double> x(-9, 9), y(-5.5, 5.5), u(0, 1);
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(2);
  const double step = length / static_cast<double>(count);
  double t = 0.05;
  // Anywhere on the view but the main menu's Exit corner, and Back never twice within the menu's
  // two seconds: both quit, which would end the run before it got far.
  auto at = [&] {
    double px = 0, py = 0;
    do {
      px = x(rng);
      py = y(rng);
    } while (px < -5.5 && py > 2.5);
    std::string point = "@";
    point += std::to_string(px);
    point += ',';
    point += std::to_string(py);
    return point;
  };
  double lastBack = -10;
  static const char* answers[] = {"positive", "negative", "cancel"};
  for (long i = 0; i < count; ++i) {
    t += step * 2 * u(rng);
    s << t << ' ';
    double k = u(rng);
    if (k < 0.45) s << "tap " << at();
    else if (k < 0.57) s << "drag " << at() << " -> " << at();
    else if (k < 0.75) {
      static const char* kinds[] = {"down ", "move ", "up "};
      s << kinds[rng() % 3] << at() << " finger " << rng() % 4;
    } else if (k < 0.84 && t - lastBack > 2.5) {
      s << "key back";
      lastBack = t;
    } else if (k < 0.84) s << "tap " << at();
    else if (k < 0.97) s << "dialog " << answers[rng() % 3];
    else if (rng() % 4 == 0) {
      // Odd shapes now and then: a pixel across, a sliver, the largest a script may ask for.
      static const int odd[][2] = {{1, 1}, {1, 2000}, {2000, 1}, {16384, 1}, {1, 16384}, {3, 5}, {16384, 16384}};
      const auto& o = odd[rng() % 7];
      s << "resize " << o[0] << ' ' << o[1];
    } else s << "resize " << 200 + rng() % 2800 << ' ' << 200 + rng() % 2000;
    s << '\n';
  }
  return s.str();
}

struct Outcome {
  long events = 0;  // commands played before the run ended
  int scenes = 0;   // scenes opened, the first one included
  std::vector<std::string> faults;
};

// Reads a run's trace: the commands it got to, and every fault it shows.
Outcome Judge(const std::string& traceText, const std::string& script) {
  Outcome o;
  std::istringstream in(traceText);
  double last = 0;
  std::map<long, long> linesPerMinute, sizeLinesPerMinute, resizesPerMinute;
  // Per scene: the most objects of its first two openings, which no later opening may pass. Only the
  // scene's own objects count, those made by its load (ids above every id seen before it): the ones
  // that survive loads (the music) are there or not depending on the way the run came.
  std::map<std::string, std::pair<int, std::size_t>> opened;
  long live = 0;
  long long lastId = 0, loadedAbove = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    json j = json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.contains("t")) {
      o.faults.push_back("trace line not JSON: " + line.substr(0, 200));
      continue;
    }
    last = j["t"].get<double>();
    if (j.contains("id") && j["id"].is_number_integer()) lastId = std::max(lastId, j["id"].get<long long>());
    ++linesPerMinute[static_cast<long>(last / 60)];
    const std::string ev = j.value("ev", "");
    if (ev == "scene") {
      live = 0;
      ++o.scenes;
      loadedAbove = lastId;
    }
    if (ev == "spawn") ++live;
    if (ev == "destroy") --live;
    if (live > kMaxLiveSpawned && o.faults.empty())
      o.faults.push_back("more than " + std::to_string(kMaxLiveSpawned) + " objects made and kept at " + std::to_string(last));
    if (ev == "objects") {
      std::string scene = j["scene"];
      std::size_t n = 0;
      for (const auto& obj : j["list"]) {
        const long long id = obj.value("id", 0LL);
        n += id > loadedAbove ? 1 : 0;
        lastId = std::max(lastId, id);
      }
      auto& [times, most] = opened[scene];
      if (++times <= 2) most = std::max(most, n);
      else if (n > most)
        o.faults.push_back(scene + " opened with " + std::to_string(n) + " objects, before with " + std::to_string(most));
    }
    if (ev != "log") continue;
    const std::string text = j.value("text", "");
    // Expected under random input: the fitter's size lines, and the script's own notes (no dialog
    // to answer, nothing to aim at).
    if (text.rfind("Screen width: ", 0) == 0) ++sizeLinesPerMinute[static_cast<long>(last / 60)];
    if (text.rfind("Screen width: ", 0) == 0 || text.rfind("script line ", 0) == 0) continue;
    o.faults.push_back("error line at " + std::to_string(last) + ": " + text);
  }
  for (auto& [minute, n] : linesPerMinute)
    if (n > kMaxLinesPerMinute) o.faults.push_back("trace grew by " + std::to_string(n) + " lines in minute " + std::to_string(minute));
  std::istringstream sin(script);
  for (std::string line; std::getline(sin, line);) {
    double t = std::strtod(line.c_str(), nullptr);
    if (t <= last + 1e-6) ++o.events;
    if (line.find(" resize ") != std::string::npos) ++resizesPerMinute[static_cast<long>(t / 60)];
  }
  // Each resize writes four size lines at most (two around its fitting, two around the fitted
  // size); more means a size that never settles.
  for (auto& [minute, n] : sizeLinesPerMinute)
    if (n > 4 * (resizesPerMinute[minute] + resizesPerMinute[minute - 1]) + 8)
      o.faults.push_back("the size did not settle: " + std::to_string(n) + " size lines for " +
                         std::to_string(resizesPerMinute[minute]) + " resizes in minute " + std::to_string(minute));
  return o;
}

long FromEnv(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

class Soak : public testing::TestWithParam<int> {};

TEST_P(Soak, RandomInputOverEveryScene) {
  const int shard = GetParam();
  const long budget = FromEnv("ZV_SOAK_EVENTS", kEventsPerShard);
  const auto seed0 = static_cast<std::uint64_t>(FromEnv("ZV_SOAK_SEED", 1));
  const std::vector<std::string> scenes = Scenes();
  ASSERT_FALSE(scenes.empty());
  ASSERT_EQ(scenes.front(), "_Main");
  zvtest::TempDir dir;
  const auto started = std::chrono::steady_clock::now();
  long events = 0;
  int runs = 0, navigations = 0;
  while (events < budget) {
    const std::uint64_t seed = seed0 * 1000003 + static_cast<std::uint64_t>(shard) * 10007 + static_cast<std::uint64_t>(runs);
    std::mt19937_64 rng(seed);
    // Most runs start at the main menu and navigate; every scene also gets runs of its own.
    const std::string& scene = runs % 3 == 0 ? scenes[static_cast<std::size_t>(runs / 3) % scenes.size()] : scenes.front();
    const long count = std::min<long>(budget - events, 40000);
    const std::string script = Script(rng, count, kRunSeconds - 1);
    const std::string scriptFile = dir.File("input.txt"), traceFile = dir.File("trace.jsonl");
    zvtest::WriteFile(scriptFile, script);
    std::filesystem::remove(dir.File("settings.json"));
    const char* binary = std::getenv("ZV_SOAK_BINARY");
    std::vector<std::string> argv{binary && *binary ? binary : ZV_BINARY, "--headless", "--scene", scene, "--seed", std::to_string(seed % 1000000),
                                  "--fps", "10", "--until", std::to_string(kRunSeconds), "--script", scriptFile,
                                  "--trace", traceFile, "--trace-objects", "--prefs", dir.File("settings.json"),
                                  "--assets", kAssets, "--lang", runs % 2 ? "Russian" : "English"};
    zvtest::Proc p = zvtest::RunProcess(
        argv, zvtest::Environment({"ASAN_OPTIONS=detect_leaks=1:abort_on_error=0", "UBSAN_OPTIONS=print_stacktrace=1"}),
        kRunTimeout);
    const std::string where = "seed " + std::to_string(seed) + ", scene " + scene + " (ZV_SOAK_SEED=" +
                              std::to_string(seed0) + ", shard " + std::to_string(shard) + ", run " + std::to_string(runs) + ")";
    ASSERT_FALSE(p.timedOut) << "stopped answering: " << where;
    ASSERT_EQ(p.exitCode, 0) << where << "\n" << p.err.substr(0, 6000);
    for (const char* bad : {"runtime error", "Sanitizer", "LeakSanitizer"})
      ASSERT_EQ(p.err.find(bad), std::string::npos) << where << "\n" << p.err.substr(0, 6000);
    Outcome o = Judge(zvtest::ReadFile(traceFile), script);
    for (auto& f : o.faults) ADD_FAILURE() << where << ": " << f;
    if (!o.faults.empty()) return;
    events += std::max<long>(o.events, 1);
    navigations += std::max(o.scenes - 1, 0);
    if (std::getenv("ZV_SOAK_VERBOSE")) std::printf("run %d %s: %ld events\n", runs, scene.c_str(), o.events);
    ++runs;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("soak shard %d: %ld events in %d runs, %d scene changes, %.1f s wall\n", shard, events, runs, navigations,
              wall);
  EXPECT_GT(navigations, 0) << "the random input never left the first scene";
  RecordProperty("events", std::to_string(events));
}

INSTANTIATE_TEST_SUITE_P(Shards, Soak, testing::Range(0, kShards));

// A soak run, every thread and process it starts followed, opens no internet socket: no socket of
// the internet families is made at all.
TEST(SoakNetwork, OpensNoInternetSocket) {
  zvtest::TempDir dir;
  std::mt19937_64 rng(77);
  const std::string script = Script(rng, 20000, 150);
  zvtest::WriteFile(dir.File("input.txt"), script);
  const std::string log = dir.File("strace.txt");
  std::vector<std::string> argv{"strace", "-f", "-qq", "-e", "trace=network,openat", "-o", log, ZV_BINARY, "--headless",
                                "--fps", "10", "--until", "160", "--script", dir.File("input.txt"), "--trace",
                                dir.File("trace.jsonl"), "--prefs", dir.File("settings.json"), "--assets", kAssets};
  // The leak checker cannot work under a tracer.
  zvtest::Proc p = zvtest::RunProcess(argv, zvtest::Environment({"ASAN_OPTIONS=detect_leaks=0"}), kRunTimeout);
  ASSERT_FALSE(p.timedOut);
  ASSERT_EQ(p.exitCode, 0) << p.err.substr(0, 4000);
  const std::string calls = zvtest::ReadFile(log);
  std::istringstream in(calls);
  for (std::string line; std::getline(in, line);) EXPECT_EQ(line.find("AF_INET"), std::string::npos) << line;
  Outcome o = Judge(zvtest::ReadFile(dir.File("trace.jsonl")), script);
  EXPECT_TRUE(o.faults.empty()) << o.faults.front();
  EXPECT_GT(o.events, 1000) << "the run did not get far";
  // The files opened are traced too, to show that the tracer saw the program at work.
  EXPECT_NE(calls.find("input.txt"), std::string::npos) << "the tracer did not see the script being read";
}

}  // namespace
