// The letter scenes in a window on SDL's software renderer, at the screen's size and paced as the
// program paces itself (a frame each refresh, the rest of the refresh waited out), no sound:
//   BM_PressToFirstFrame  the wall time from the press on a menu letter to the end of the letter
//                         scene's first frame after its components started (its goal: the 0.2 s the
//                         button holds the load, plus at most one frame); shown_ms, to the end of the
//                         frame that made it active, which drew it first;
//   BM_LongestFrame       the longest frame of each letter scene over its first --seconds (default 20;
//                         goal: at most 16 ms), and the 95th percentile and longest present interval
//                         (goal at 2560x1600: a 95th percentile within 17.5 ms, as a bare SDL loop's).
//                         A still screen is not presented again, so the frames that presented
//                         nothing are cut out of the time between two presents: the interval is
//                         from the previous present to the start of the frame after it, plus from
//                         the start of the presenting frame to its present (with no still frame
//                         between, simply present to present). A still stretch is no late frame;
//                         a late frame after one counts whole. The frames' times are their own work,
//                         without the moment the backend holds a quick frame back to show it at an
//                         even pace (SdlBackend::kShowAfterRefresh).
//   BM_BareSdlLoop        the same present interval of a bare SDL loop on the same screen (before
//                         the scenes and after them), the yardstick.
// Every letter scene in assets/scenes is measured, so scenes added later are measured too. With a
// display (DISPLAY set) the window is a real one on X11; run it under Xvfb with a screen of the size:
//   xvfb-run -a -s '-screen 0 1280x800x24' build/release/bench/LetterScenesBench --benchmark_counters_tabular=true
//   xvfb-run -a -s '-screen 0 2560x1600x24' build/release/bench/LetterScenesBench --size 2560x1600 --fullscreen
// Options before Google Benchmark's own: --size WxH (default 1280x800), --fullscreen, --seconds S,
// --driver x11|offscreen (the offscreen driver caps the window at 1024x768); --shots DIR [--shot-at S]
// saves each scene's frame at game time S (default 6) as DIR/<letter>.png instead of timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "BenchProcess.h"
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

struct Settings {
  zvbench::BenchWindow::Options window{zvbench::TempPath("letters.json")};
  double seconds = 20;
  std::string shots;  // --shots DIR: pictures instead of timings
  double shotAt = 6;
} settings;

std::vector<std::string> LetterScenes() {
  std::vector<std::string> out;
  for (char c = 'A'; c <= 'Z'; ++c) out.emplace_back(1, c);
  return out;
}

// The window loop's pacing: a frame at the wall clock's time, then the rest of the refresh waited.
struct Paced {
  explicit Paced(zvbench::BenchWindow& win) : w(win) {}
  zvbench::BenchWindow& w;
  double start = SdlBackend::Seconds();
  double period = w.backend->RefreshPeriod();
  double lastFrame = 0;  // how long the last frame took
  double lastPresent = -1;        // when the last present was
  double afterPresent = -1;       // from it to the start of the frame after it
  std::vector<double> intervals;  // present intervals, as the header says
  void Frame() {
    const double c = SdlBackend::Seconds();
    if (lastPresent >= 0 && afterPresent < 0) afterPresent = c - lastPresent;
    const std::uint64_t before = w.backend->presents();
    w.engine->Frame(c - start);
    const double end = SdlBackend::Seconds();
    // The frame's own work: without the moment it was held back to be shown at an even pace.
    lastFrame = end - c - w.backend->heldBack();
    if (w.backend->presents() != before) {
      if (afterPresent >= 0) intervals.push_back(afterPresent + (end - c));
      lastPresent = end;
      afterPresent = -1;
    }
    w.backend->Wait(period - (SdlBackend::Seconds() - c));
  }
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

void PressToFirstFrame(benchmark::State& state, std::string letter) {
  double worst = 0, sum = 0, activate = 0, first = 0, shown = 0;
  int n = 0;
  for (auto _ : state) {
    zvbench::BenchWindow w(settings.window);
    if (!w.backend->ok() || !w.engine->Boot("_Main")) {
      state.SkipWithError("no window or no menu");
      return;
    }
    Paced p(w);
    while (SdlBackend::Seconds() - p.start < 2.5) p.Frame();  // the menu brought in, its pictures drawn once
    GameObject* button = FindObject("Letters/Block/" + letter);
    BukvaButton* b = button ? button->GetComponent<BukvaButton>() : nullptr;
    if (!b) {
      state.SkipWithError("no menu button for the letter");
      return;
    }
    const double pressed = SdlBackend::Seconds();
    b->NajaliNaKnopku();
    while (SceneManager::ActiveSceneName() != letter && SdlBackend::Seconds() - pressed < 5) p.Frame();
    // The frame that made the scene active drew it, its components awake but not started; the next
    // is its first with them started, ended when it is presented.
    shown = std::max(shown, p.lastPresent > pressed ? p.lastPresent - pressed : 0);
    const double c = SdlBackend::Seconds();
    w.engine->Frame(c - p.start);
    const double took = SdlBackend::Seconds() - pressed;
    activate = std::max(activate, p.lastFrame);
    first = std::max(first, SdlBackend::Seconds() - c);
    state.SetIterationTime(took);
    worst = std::max(worst, took);
    sum += took;
    ++n;
  }
  state.counters["mean_ms"] = n ? 1000 * sum / n : 0;
  state.counters["worst_ms"] = 1000 * worst;
  // Of that: the longest frame that made the scene active, and first frame.
  state.counters["activate_ms"] = 1000 * activate;
  state.counters["first_ms"] = 1000 * first;
  // The longest from the press to the end of the frame that made the scene active.
  state.counters["shown_ms"] = 1000 * shown;
}

// The scene for --seconds of wall clock, paced; each frame timed.
void LongestFrame(benchmark::State& state, std::string letter) {
  for (auto _ : state) {
    zvbench::BenchWindow w(settings.window);
    if (!w.backend->ok() || !w.engine->Boot(letter)) {
      state.SkipWithError("no window or no scene");
      return;
    }
    Paced p(w);
    double longest = 0, sum = 0, longestAt = 0, longestAfter1s = 0;
    int frames = 0;
    std::vector<double> took;
    for (bool first = true; SdlBackend::Seconds() - p.start < settings.seconds; first = false) {
      p.Frame();
      // The first frame builds the scene's pictures: reported apart.
      if (first) {
        state.counters["first_ms"] = 1000 * p.lastFrame;
        p.intervals.clear();
        continue;
      }
      const double at = SdlBackend::Seconds() - p.start;
      // The frames of the first second draw each picture for the first time: the rest shows the steady state.
      if (at >= 1) longestAfter1s = std::max(longestAfter1s, p.lastFrame);
      if (p.lastFrame > longest) {
        longest = p.lastFrame;
        longestAt = at;
      }
      sum += p.lastFrame;
      took.push_back(p.lastFrame);
      ++frames;
    }
    const std::vector<double>& intervals = p.intervals;
    state.SetIterationTime(longest);
    state.counters["longest_ms"] = 1000 * longest;
    state.counters["longest_at_s"] = longestAt;
    state.counters["after_1s_ms"] = 1000 * longestAfter1s;
    state.counters["mean_ms"] = frames ? 1000 * sum / frames : 0;
    state.counters["frame_p95_ms"] = 1000 * Percentile(took, 0.95);
    state.counters["present_p95_ms"] = 1000 * Percentile(intervals, 0.95);
    state.counters["present_max_ms"] = 1000 * Percentile(intervals, 1.0);
  }
}

// A picture of the scene at game time --shot-at in the real window, every frame drawn on a clock of
// 60 frames a second (so that two builds give the same frame to compare), saved as DIR/<letter>.png.
void Shot(benchmark::State& state, std::string letter) {
  for (auto _ : state) {
    zvbench::BenchWindow w(settings.window);
    if (!w.backend->ok() || !w.engine->Boot(letter)) {
      state.SkipWithError("no window or no scene");
      return;
    }
    for (int n = 0;; ++n) {
      const double t = n / 60.0;
      const bool last = t >= settings.shotAt - 1e-9;
      if (last) w.backend->CaptureNextFrame(settings.shots + "/" + letter + ".png");
      w.engine->Frame(t);
      if (last) break;
      SDL_Delay(2);  // pictures made in the background get their moment, as between paced frames
    }
    if (!w.backend->captured()) state.SkipWithError("no picture written");
  }
}

// The yardstick of the present interval: a bare SDL program on the same screen, in the same window
// (full screen when asked), on the software renderer, each frame a clear and a present, paced the
// same way.
void BareSdlLoop(benchmark::State& state) {
  for (auto _ : state) {
    setenv("SDL_VIDEODRIVER", settings.window.driver, 1);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      state.SkipWithError("no video");
      return;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | (settings.window.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.window.width,
                                       settings.window.height, flags);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) {
      state.SkipWithError("no window");
      SDL_Quit();
      return;
    }
    SDL_DisplayMode m{};
    const double period = SDL_GetCurrentDisplayMode(0, &m) == 0 && m.refresh_rate >= 30 ? 1.0 / m.refresh_rate : 1.0 / 60;
    std::vector<double> presentsAt;
    const double start = SdlBackend::Seconds();
    for (int n = 0; SdlBackend::Seconds() - start < settings.seconds; ++n) {
      const double c = SdlBackend::Seconds();
      for (SDL_Event e; SDL_PollEvent(&e);) {
      }
      SDL_SetRenderDrawColor(r, static_cast<Uint8>(n & 0xff), 206, 235, 255);  // a changing frame
      SDL_RenderClear(r);
      SDL_RenderPresent(r);
      const double end = SdlBackend::Seconds();
      presentsAt.push_back(end);
      const int ms = static_cast<int>((period - (end - c)) * 1000);
      if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
    }
    std::vector<double> intervals;
    for (std::size_t i = 1; i < presentsAt.size(); ++i) intervals.push_back(presentsAt[i] - presentsAt[i - 1]);
    state.SetIterationTime(Percentile(intervals, 0.95));
    state.counters["present_p95_ms"] = 1000 * Percentile(intervals, 0.95);
    state.counters["present_max_ms"] = 1000 * Percentile(intervals, 1.0);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    SDL_Quit();
  }
}

}  // namespace

int main(int argc, char** argv) {
  settings.window.driver = std::getenv("DISPLAY") ? "x11" : "offscreen";
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (std::strcmp(argv[i], "--size") == 0 && more) std::sscanf(argv[++i], "%dx%d", &settings.window.width, &settings.window.height);
    else if (std::strcmp(argv[i], "--fullscreen") == 0) settings.window.fullscreen = true;
    else if (std::strcmp(argv[i], "--seconds") == 0 && more) settings.seconds = std::max(2.0, std::atof(argv[++i]));
    else if (std::strcmp(argv[i], "--driver") == 0 && more) settings.window.driver = argv[++i];
    else if (std::strcmp(argv[i], "--shots") == 0 && more) settings.shots = argv[++i];
    else if (std::strcmp(argv[i], "--shot-at") == 0 && more) settings.shotAt = std::max(0.0, std::atof(argv[++i]));
    else rest.push_back(argv[i]);
  }
  int n = static_cast<int>(rest.size());
  // Before the scenes and after them: the machine's own pace over the run.
  benchmark::RegisterBenchmark("BM_BareSdlLoop/first", BareSdlLoop)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
  if (!settings.shots.empty()) {
    for (const std::string& l : LetterScenes())
      benchmark::RegisterBenchmark(("BM_Shot/" + l).c_str(), Shot, l)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  }
  for (const std::string& l : LetterScenes()) {
    benchmark::RegisterBenchmark(("BM_PressToFirstFrame/" + l).c_str(), PressToFirstFrame, l)
        ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_LongestFrame/" + l).c_str(), LongestFrame, l)
        ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("BM_BareSdlLoop/last", BareSdlLoop)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
