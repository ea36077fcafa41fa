// The letter scenes H to M in the window backend on SDL's software renderer at 1280x800 (the offscreen
// video driver, no display, no sound): each frame of the first 12 s, the act and the start of the idle,
// timed on the wall clock. The longest frame is the one a child would see stutter.
// ZV_BENCH_SLOW=1 lists every frame over 16 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/sdl/SdlBackend.h"
#include "app/SystemComponents.h"

namespace {
using namespace zv;

const char* const kLetters[] = {"H", "I", "J", "K", "L", "M"};

void BM_SoftwareLetterScene(benchmark::State& state) {
  const std::string scene = kLetters[state.range(0)];
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  RegisterSystemComponents();
  SdlConfig config;
  config.renderer = RendererChoice::Software;
  auto backend = std::make_unique<SdlBackend>(config, std::vector<ScriptCommand>{});
  EngineOptions o;
  o.seeded = true;
  o.seed = 7;
  o.prefsFile = "/tmp/zoravik-bench-letters.json";
  auto engine = std::make_unique<Engine>(*backend, o);
  backend->Attach();
  if (!backend->ok() || !engine->Boot(scene)) {
    state.SkipWithError("no window or no scene");
    backend->Detach();
    return;
  }
  // The first half second loads the scene's pictures and swells the letter: counted apart.
  double longest = 0, longestAfterLoad = 0, total = 0;
  int frames = 0;
  for (auto _ : state) {
    for (std::uint64_t f = 0; f < 12 * 60; ++f) {
      auto t0 = std::chrono::steady_clock::now();
      engine->Frame(static_cast<double>(f) / 60);
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (std::getenv("ZV_BENCH_SLOW") && ms > 16) std::fprintf(stderr, "%s frame %d: %.1f ms\n", scene.c_str(), int(f), ms);
      longest = std::max(longest, ms);
      if (f >= 30) longestAfterLoad = std::max(longestAfterLoad, ms);
      total += ms;
      ++frames;
    }
  }
  state.SetLabel(scene);
  state.counters["longest_ms"] = longest;
  state.counters["longest_after_0.5s_ms"] = longestAfterLoad;
  state.counters["mean_ms"] = total / std::max(1, frames);
  backend->Detach();
  engine.reset();
}
BENCHMARK(BM_SoftwareLetterScene)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
