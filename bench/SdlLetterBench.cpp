// The letter scenes on the window backend, drawn by SDL's software renderer at 1280x800 on the
// offscreen video driver: how long after the press on a menu letter its scene's first frame comes (in
// game time: the 0.2 s minimum of the menu's letters plus the frames it takes), and the longest and the
// mean frame (engine and drawing, wall time) over the first 30 s of each scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/SystemComponents.h"
#include "engine/core/Engine.h"
#include "engine/sdl/SdlBackend.h"
#include "platform/Component.h"
#include "platform/Scenes.h"

namespace {
using namespace zv;

const std::vector<std::string> kLetters = {"N", "O", "P", "Q", "R", "S"};

struct Window {
  std::unique_ptr<SdlBackend> backend;
  std::unique_ptr<Engine> engine;
  std::uint64_t frame = 0;
  Window() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RegisterSystemComponents();
    SdlConfig config;
    config.renderer = RendererChoice::Software;
    backend = std::make_unique<SdlBackend>(config, std::vector<ScriptCommand>{});
    EngineOptions o;
    o.seeded = true;
    o.seed = 7;
    o.language = "English";
    o.prefsFile = "/tmp/zoravik-bench-letters.json";
    engine = std::make_unique<Engine>(*backend, o);
    backend->Attach();
  }
  ~Window() { backend->Detach(); }
  double now() const { return static_cast<double>(frame) / 60; }
  // One frame; returns its wall time in milliseconds.
  double Next() {
    auto a = std::chrono::steady_clock::now();
    engine->Frame(now());
    ++frame;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
  }
};

// The press on a menu letter (its BukvaButton) to the first frame of that letter's scene.
void BM_MenuLetterToFirstFrame(benchmark::State& state) {
  const std::string letter = kLetters[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state) {
    Window w;
    if (!w.backend->ok() || !w.engine->Boot("_Main")) {
      state.SkipWithError("no window or no menu");
      return;
    }
    while (w.now() < 3) w.Next();  // the menu's buttons are in
    GameObject* button = FindObject("Letters/Block/" + letter);
    if (!button || button->SendMessage("NajaliNaKnopku") != 1) {
      state.SkipWithError("no letter button");
      return;
    }
    const double pressed = w.now();
    double firstFrameMs = 0;
    while (SceneManager::ActiveSceneName() != letter && w.now() < pressed + 5) firstFrameMs = w.Next();
    if (SceneManager::ActiveSceneName() != letter) {
      state.SkipWithError("the scene did not come");
      return;
    }
    // The frame that made the scene active is already its first drawn frame.
    state.counters["press_to_scene_s"] = w.now() - pressed;
    state.counters["loading_frame_ms"] = firstFrameMs;
  }
}

// Each letter scene's first 30 s: the longest and the mean frame.
void BM_LetterSceneFrames(benchmark::State& state) {
  const std::string letter = kLetters[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state) {
    Window w;
    if (!w.backend->ok() || !w.engine->Boot(letter)) {
      state.SkipWithError("no window or no scene");
      return;
    }
    double longest = 0, sum = 0;
    int n = 0;
    w.Next();  // the first frame loads the scene's pictures; it is timed by the benchmark above
    while (w.now() < 30) {
      double ms = w.Next();
      longest = std::max(longest, ms);
      sum += ms;
      ++n;
    }
    state.counters["longest_ms"] = longest;
    state.counters["mean_ms"] = sum / n;
  }
}

BENCHMARK(BM_MenuLetterToFirstFrame)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LetterSceneFrames)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
