// The colouring book's next button on the window backend: SDL's software renderer at 1280x800 (or
// --size WxH, --fullscreen) in a real window when there is a display (run it under Xvfb with a screen
// of that size), else on the offscreen video driver (its window is 1024x768 at most), frames paced at
// 60 a second as a display would. Measured from the press:
// the game time until the incoming picture is fully drawn (slid in, every outline mask made) and
// the longest frame meanwhile (longest_ms over all changes, longest_mean_ms the mean of each
// change's longest). Two sets of pictures: the app's own, and one made here of twelve
// outlined parts of 256 pixels each, the app's pictures as the parts, with thin and with wide
// outlines.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchProcess.h"
#include "BenchWindow.h"
#include "app/SystemComponents.h"
#include "engine/core/Engine.h"
#include "engine/sdl/SdlBackend.h"
#include "games/Raskraska/KistiController.h"
#include "platform/Assets.h"
#include "platform/Scenes.h"

namespace {
using namespace zv;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

zvbench::BenchWindow::Options window{zvbench::TempPath("colouring.json")};

// The app's assets with a twelve-part picture as "Kartinka_B", in a folder of its own.
std::string AssetsWithTwelveParts(float outline) {
  const fs::path dst = zvbench::TempPath("colouring");
  fs::remove_all(dst);
  fs::create_directories(dst / "resources");
  const fs::path src = ZV_SOURCE_ASSETS;
  for (auto& e : fs::directory_iterator(src))
    if (e.path().filename() != "resources") fs::create_directory_symlink(e.path(), dst / e.path().filename());
  const fs::path res = src / "resources";
  // The asset index lists real folders only: the files are linked one by one.
  for (auto& e : fs::recursive_directory_iterator(res)) {
    const fs::path to = dst / "resources" / fs::relative(e.path(), res);
    if (e.is_directory()) fs::create_directories(to);
    else if (e.path().filename().string().rfind("Kartinka_", 0) != 0) fs::create_symlink(e.path(), to);
  }
  const char* pictures[] = {"apple", "ball", "banana", "bear", "bee", "bird", "book", "bus", "cake", "car", "cat", "cow"};
  std::string parts;
  for (int i = 0; i < 12; ++i) {
    const float x = -4.8f + 3.2f * static_cast<float>(i % 4), y = 2.6f - 2.6f * static_cast<float>(i / 4);
    if (i) parts += ",";
    parts += R"({"name":"P)" + std::to_string(i) + R"(","pos":[)" + std::to_string(x) + "," + std::to_string(y) +
             R"(,0],"components":[{"type":"SpriteRenderer","sprite":")" + pictures[i] +
             R"(","size":[3.2,3.2],"sortingOrder":2},{"type":"OutlineEffect","width":)" + std::to_string(outline) + "},"
             R"({"type":"RaskrasMenya","indexKartinki":1,"kistBukva":0}]})";
  }
  const std::string colours = R"(["#E03131","#2F9E44","#1971C2","#F08C00"])";
  // A, shown at the start, has no parts, so that none of B's pictures is drawn before the press.
  for (const char* letter : {"A", "B"}) {
    const bool b = letter[0] == 'B';
    std::ofstream f(dst / "resources" / (std::string("Kartinka_") + letter + ".prefab.json"));
    f << R"({"format":1,"root":{"name":"Kartinka_)" << letter
      << R"(","components":[{"type":"Kartinka","kolichestvoObektov":12,"massivCvetovKistey":)" << colours
      << R"(,"slovo":"BEAR"}],"children":[)" << (b ? parts : std::string()) << "]}}";
  }
  return dst.string();
}

// range(0): 0 the app's pictures, 1 the twelve-part one with outlines 5 pixels wide, 2 with 12.
void BM_ColouringNextPicture(benchmark::State& state) {
  const int set = static_cast<int>(state.range(0));
  zvbench::BenchWindow::Options o = window;
  o.assets = set == 0 ? std::string() : AssetsWithTwelveParts(set == 1 ? 0.06f : 0.15f);
  zvbench::BenchWindow w(o);
  if (!w.backend->ok() || !w.engine->Boot("Raskraska")) {
    state.SkipWithError("no window or no scene");
    return;
  }
  if (!Assets::LoadPrefab("Kartinka_B")) {
    state.SkipWithError("no picture Kartinka_B");
    return;
  }
  std::uint64_t frame = 0;
  const auto period = std::chrono::microseconds(16667);
  auto paced = Clock::now();
  // One frame, then a sleep to the next refresh; the frame's own time in ms (without the moment the
  // backend holds a quick frame back to show it at an even pace).
  auto next = [&] {
    const auto t0 = Clock::now();
    w.engine->Frame(static_cast<double>(frame++) / 60);
    const auto t1 = Clock::now();
    paced = std::max(paced + period, t1);
    std::this_thread::sleep_until(paced);
    return std::chrono::duration<double, std::milli>(t1 - t0).count() - 1000 * w.backend->heldBack();
  };
  auto settled = [&] {
    KistiController* c = KistiController::instance.get();
    return c && !c->IsMoving() && w.backend->outlinesPending() == 0;
  };
  // The app's pictures: every change from A to Z, each picture shown for the first time; the
  // made-up set: the one change from A to B.
  const int changes = set == 0 ? 25 : 1;
  double drawnSum = 0, drawnMax = 0, longest = 0, longestSum = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SceneManager::LoadScene("Raskraska");
    for (int i = 0; i < 120 && (i < 5 || !settled()); ++i) next();  // the first picture in, with its outlines
    state.ResumeTiming();
    for (int change = 0; change < changes; ++change) {
      KistiController* c = KistiController::instance.get();
      if (!c) {
        state.SkipWithError("no controller");
        return;
      }
      c->NextButtonClick();
      const std::uint64_t pressed = frame;
      double worst = 0;
      while (frame - pressed < 600) {
        worst = std::max(worst, next());
        if (settled()) break;
      }
      const double drawn = static_cast<double>(frame - pressed) / 60;
      drawnSum += drawn;
      drawnMax = std::max(drawnMax, drawn);
      longestSum += worst;
      longest = std::max(longest, worst);
      ++runs;
    }
  }
  state.counters["changes"] = runs;
  state.counters["drawn_s"] = runs ? drawnSum / runs : 0;
  state.counters["drawn_max_s"] = drawnMax;
  state.counters["longest_ms"] = longest;
  state.counters["longest_mean_ms"] = runs ? longestSum / runs : 0;
}
BENCHMARK(BM_ColouringNextPicture)->Arg(0)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColouringNextPicture)->Arg(1)->Arg(2)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  window.driver = std::getenv("DISPLAY") ? "x11" : "offscreen";
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &window.width, &window.height);
    else if (std::strcmp(argv[i], "--fullscreen") == 0) window.fullscreen = true;
    else rest.push_back(argv[i]);
  }
  int n = static_cast<int>(rest.size());
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
