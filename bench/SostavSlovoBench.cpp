// An hour of Compose the word's celebration, headless at 60 frames a second: the objects alive and the
// memory held after one minute and after sixty, and the frame time at the end against the start.
// Balloons that have risen out of the view are removed, so none of these may grow with the hour.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "app/SystemComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Trace.h"
#include "engine/headless/HeadlessBackend.h"
#include "games/SostavSlovo/SostavSlovoConroller.h"
#include "platform/Component.h"

namespace {
using namespace zv;

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

int LiveObjects(Engine& e) {
  int n = 0;
  e.ForEachObject([&](GameObject&) { ++n; });
  return n;
}

void BM_SostavSlovoCelebrationHour(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    RegisterSystemComponents();
    trace::SetSink(nullptr);
    HeadlessBackend backend;
    EngineOptions o;
    o.seeded = true;
    o.seed = 7;
    o.prefsFile = "/tmp/zoravik-bench-settings.json";
    Engine engine(backend, o);
    engine.scenes().LoadList(engine.options().assetsRoot);
    auto scene = engine.scenes().Build("SostavSlovo");
    if (!scene) {
      state.SkipWithError("SostavSlovo did not build");
      return;
    }
    engine.ReplaceScene(std::move(scene));
    auto* ctl = FindObject("Controller")->GetComponent<SostavSlovoConroller>();
    std::uint64_t frame = 0;
    auto now = [&] { return static_cast<double>(frame) / 60; };
    // Ten words placed letter by letter, as the frames would report them, once each round's pieces are in.
    double placeAt = 2.6;
    while (ctl->Schetchik() < 10 && frame < 60 * 600) {
      engine.Frame(now());
      ++frame;
      if (now() < placeAt) continue;
      const std::string slovo = ctl->TekSlovo();
      for (char c : slovo) ctl->PostaviliNaMesto(static_cast<char16_t>(c));
      // The word, its star and the next layout take well under 6 s.
      placeAt = now() + 6;
    }
    if (ctl->Schetchik() < 10) {
      state.SkipWithError("the ten words were not placed");
      return;
    }
    const std::uint64_t start = frame;
    auto timeFrames = [&](int n) {
      auto t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < n; ++i, ++frame) engine.Frame(now());
      return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / n;
    };
    state.ResumeTiming();
    // The first minute; its last ten seconds give the frame time at the start.
    while (frame < start + 60 * 50) engine.Frame(static_cast<double>(frame++) / 60);
    const double usStart = timeFrames(60 * 10);
    const int objects1 = LiveObjects(engine), balloons1 = ctl->JivyeShariki();
    const long rss1 = ResidentKb(), peak1 = PeakKb();
    while (frame < start + 60 * 3590) engine.Frame(static_cast<double>(frame++) / 60);
    const double usEnd = timeFrames(60 * 10);
    state.PauseTiming();
    state.counters["objects_1min"] = objects1;
    state.counters["objects_60min"] = LiveObjects(engine);
    state.counters["balloons_1min"] = balloons1;
    state.counters["balloons_60min"] = ctl->JivyeShariki();
    state.counters["rss_kb_1min"] = static_cast<double>(rss1);
    state.counters["rss_kb_60min"] = static_cast<double>(ResidentKb());
    state.counters["peak_kb_1min"] = static_cast<double>(peak1);
    state.counters["peak_kb_60min"] = static_cast<double>(PeakKb());
    state.counters["frame_us_start"] = usStart;
    state.counters["frame_us_end"] = usEnd;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SostavSlovoCelebrationHour)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
