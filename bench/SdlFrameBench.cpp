// One frame of the window backend with balloons in flight: the engine's frame (physics, updates,
// tweens) and the drawing on SDL's software renderer at 1280x800, on the offscreen video driver so
// that no display is needed. The balloons are the real template over Find the letter's scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/sdl/SdlBackend.h"
#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Time.h"
#include "app/SystemComponents.h"

namespace {
using namespace zv;

struct Window {
  std::unique_ptr<SdlBackend> backend;
  std::unique_ptr<Engine> engine;
  Window() {
    // A window that is drawn and presented every frame, with no display and no sound; by the CPU, as
    // the program's own renderer choice gives it on a machine without a GPU (`--renderer software`).
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RegisterSystemComponents();
    SdlConfig config;
    config.renderer = RendererChoice::Software;
    backend = std::make_unique<SdlBackend>(config, std::vector<ScriptCommand>{});
    EngineOptions o;
    o.seeded = true;
    o.seed = 7;
    o.prefsFile = "/tmp/zoravik-bench-frame.json";
    engine = std::make_unique<Engine>(*backend, o);
    backend->Attach();
  }
  ~Window() { backend->Detach(); }
};

// Balloons spread over the view and below it, rising; one frame at 60 per second.
void BM_SoftwareFrameBalloons(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Window w;
  if (!w.backend->ok() || !w.engine->Boot("NaidiBukvu")) {
    state.SkipWithError("no window or no scene");
    return;
  }
  auto prefab = Assets::LoadPrefab("Prefabs/Sharik");
  if (!prefab) {
    state.SkipWithError("no balloon template");
    return;
  }
  std::uint64_t frame = 0;
  auto next = [&] { w.engine->Frame(static_cast<double>(frame++) / 60); };
  for (int i = 0; i < 30; ++i) next();  // the scene's first frames, its pictures loaded
  std::vector<Ref<GameObject>> balloons;
  auto spawn = [&] {
    for (auto& b : balloons) Destroy(b.get());
    balloons.clear();
    for (int i = 0; i < n; ++i)
      balloons.emplace_back(Instantiate(prefab, {Random::Range(-8.f, 8.f), Random::Range(-5.5f, 5.f), 0}));
  };
  // A new balloon is drawn from its exact-size copy once it has kept its size for a few frames;
  // `settle` frames after each new set are left out of the timing (0: all frames count).
  const int settle = static_cast<int>(state.range(1));
  spawn();
  for (int i = 0; i < settle; ++i) next();
  int sinceSpawn = 0;
  for (auto _ : state) {
    // Every two seconds the balloons start again from the view, so that as many are in it all along.
    if (++sinceSpawn == 120) {
      state.PauseTiming();
      spawn();
      for (int i = 0; i < std::max(1, settle); ++i) next();
      sinceSpawn = 0;
      state.ResumeTiming();
    }
    next();
  }
  state.counters["balloons"] = n;
}
BENCHMARK(BM_SoftwareFrameBalloons)->Args({300, 10})->Args({300, 0})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
