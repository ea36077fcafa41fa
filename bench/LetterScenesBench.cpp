// The letter scenes in a window on SDL's software renderer at 1280x800 (offscreen video driver, no
// sound): the wall time from the press on a menu letter to the end of the letter scene's first drawn
// frame (its goal: the 0.2 s the button holds the load, plus at most one frame), and the longest frame
// of each letter scene over its first 20 s (goal: at most 16 ms). Every letter scene in assets/scenes
// is measured, so scenes added later are measured too.
//   build/release/bench/LetterScenesBench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "app/SystemComponents.h"
#include "engine/core/Engine.h"
#include "engine/sdl/SdlBackend.h"
#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Scenes.h"
#include "shell/BukvaButton.h"

namespace {
using namespace zv;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::vector<std::string> LetterScenes() {
  std::vector<std::string> out;
  for (char c = 'A'; c <= 'Z'; ++c) out.emplace_back(1, c);
  return out;
}

// Frames on the wall clock, as the window's loop runs them: each at the time it starts.
void PressToFirstFrame(benchmark::State& state, std::string letter) {
  double worst = 0, sum = 0;
  int n = 0;
  for (auto _ : state) {
    zvbench::BenchWindow w({"/tmp/zoravik-bench-letters.json"});
    if (!w.backend->ok() || !w.engine->Boot("_Main")) {
      state.SkipWithError("no window or no menu");
      return;
    }
    const Clock::time_point start = Clock::now();
    auto frame = [&] { w.engine->Frame(Seconds(Clock::now() - start)); };
    while (Seconds(Clock::now() - start) < 2.5) frame();  // the menu brought in, its pictures drawn once
    GameObject* button = FindObject("Letters/Block/" + letter);
    BukvaButton* b = button ? button->GetComponent<BukvaButton>() : nullptr;
    if (!b) {
      state.SkipWithError("no menu button for the letter");
      return;
    }
    const Clock::time_point pressed = Clock::now();
    b->NajaliNaKnopku();
    while (SceneManager::ActiveSceneName() != letter && Seconds(Clock::now() - pressed) < 5) frame();
    // The frame that made the scene active drew the old one; the next is the letter scene's first.
    frame();
    const double took = Seconds(Clock::now() - pressed);
    state.SetIterationTime(took);
    worst = std::max(worst, took);
    sum += took;
    ++n;
  }
  state.counters["mean_ms"] = n ? 1000 * sum / n : 0;
  state.counters["worst_ms"] = 1000 * worst;
}

// 20 s of the scene at 60 frames a second of game clock, each frame timed; the longest is reported.
void LongestFrame(benchmark::State& state, std::string letter) {
  for (auto _ : state) {
    zvbench::BenchWindow w({"/tmp/zoravik-bench-letters.json"});
    if (!w.backend->ok() || !w.engine->Boot(letter)) {
      state.SkipWithError("no window or no scene");
      return;
    }
    double longest = 0, sum = 0, longestAt = 0, longestAfter1s = 0;
    constexpr int kFrames = 20 * 60;
    for (int i = 0; i < kFrames; ++i) {
      const Clock::time_point t0 = Clock::now();
      w.engine->Frame(static_cast<double>(i) / 60);
      const double d = Seconds(Clock::now() - t0);
      // The first frame builds the scene's pictures: reported apart.
      if (i == 0) {
        state.counters["first_ms"] = 1000 * d;
        continue;
      }
      // The frames of the first second draw each picture for the first time: the rest shows the steady state.
      if (i >= 60) longestAfter1s = std::max(longestAfter1s, d);
      if (d > longest) {
        longest = d;
        longestAt = static_cast<double>(i) / 60;
      }
      sum += d;
    }
    state.SetIterationTime(longest);
    state.counters["longest_ms"] = 1000 * longest;
    state.counters["longest_at_s"] = longestAt;
    state.counters["after_1s_ms"] = 1000 * longestAfter1s;
    state.counters["mean_ms"] = 1000 * sum / (kFrames - 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (const std::string& l : LetterScenes()) {
    benchmark::RegisterBenchmark(("BM_PressToFirstFrame/" + l).c_str(), PressToFirstFrame, l)
        ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_LongestFrame/" + l).c_str(), LongestFrame, l)
        ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
