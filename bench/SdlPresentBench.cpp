// How evenly a celebration reaches the screen: balloons rising over Find the letter's scene in a real
// window (X11: run under Xvfb), driven by the program's own pacing (a frame each refresh), for a few
// seconds of wall clock. Prints presents per second and the median, 95th percentile and longest
// interval between two presents. Physics steps at 50 Hz; drawn between steps, every refresh in which
// a balloon moves is presented.
// Usage: SdlPresentBench [--seconds S] [--balloons N] [--size WxH]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/SystemComponents.h"
#include "engine/core/Engine.h"
#include "engine/sdl/SdlBackend.h"
#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Time.h"

using namespace zv;

int main(int argc, char** argv) {
  double seconds = 5;
  int balloons = 20, w = 1280, h = 800;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--seconds") seconds = std::max(1.0, std::atof(argv[i + 1]));
    else if (a == "--balloons") balloons = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--size") std::sscanf(argv[i + 1], "%dx%d", &w, &h);
    else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "needs an X display (run under xvfb-run -s '-screen 0 %dx%dx24')\n", w, h);
    return 1;
  }
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  RegisterSystemComponents();
  SdlConfig config;
  config.renderer = RendererChoice::Software;
  config.width = w;
  config.height = h;
  SdlBackend backend(config, {});
  if (!backend.ok()) {
    std::fprintf(stderr, "no window: %s\n", backend.error().c_str());
    return 1;
  }
  EngineOptions o;
  o.seeded = true;
  o.seed = 7;
  o.prefsFile = "/tmp/zoravik-bench-present.json";
  Engine engine(backend, o);
  backend.Attach();
  if (!engine.Boot("NaidiBukvu")) return 1;
  auto prefab = Assets::LoadPrefab("Prefabs/Sharik");
  if (!prefab) return 1;

  const double period = backend.RefreshPeriod();
  const double start = SdlBackend::Seconds();
  std::vector<double> at;
  std::uint64_t presented = backend.presents();
  double spawned = -10;
  for (;;) {
    double c = SdlBackend::Seconds();
    double now = c - start;
    if (now > seconds + 1) break;
    // After a second for the scene's pictures: a new flight of balloons from below every 3 s.
    if (now > 1 && now - spawned > 3) {
      spawned = now;
      for (int i = 0; i < balloons; ++i) Instantiate(prefab, {Random::Range(-7.f, 7.f), Random::Range(-7.f, -5.f), 0});
    }
    engine.Frame(now);
    if (backend.presents() != presented) {
      presented = backend.presents();
      if (now > 1) at.push_back(SdlBackend::Seconds());
    }
    backend.Wait(period - (SdlBackend::Seconds() - c));
  }
  backend.Detach();
  if (at.size() < 2) {
    std::fprintf(stderr, "nothing presented\n");
    return 1;
  }
  std::vector<double> gaps;
  for (std::size_t i = 1; i < at.size(); ++i) gaps.push_back((at[i] - at[i - 1]) * 1000);
  std::sort(gaps.begin(), gaps.end());
  auto pct = [&](double p) { return gaps[std::min(gaps.size() - 1, static_cast<std::size_t>(p * gaps.size()))]; };
  std::printf("%dx%d, %d balloons a flight, refresh %.2f ms: %.1f presents/s; interval median %.2f ms, p95 %.2f ms, "
              "max %.2f ms\n",
              w, h, balloons, period * 1000, (at.size() - 1) / (at.back() - at.front()), pct(0.5), pct(0.95),
              gaps.back());
  return 0;
}
