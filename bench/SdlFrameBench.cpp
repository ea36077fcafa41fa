// One frame of the window backend with balloons in flight: the engine's frame (physics, updates,
// tweens) and the drawing on SDL's software renderer at 1280x800 and at 2560x1600, on the offscreen
// video driver so that no display is needed. The balloons are the real template over Find the
// letter's scene. The yardstick: a bare SDL program that draws the same number of balloons, each a
// texture made at its size beforehand, over a background made at the screen's size.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "BenchProcess.h"
#include "BenchWindow.h"
#include "engine/core/Engine.h"
#include "engine/sdl/SdlBackend.h"
#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Time.h"
#include "app/SystemComponents.h"

namespace {
using namespace zv;

// A real window where there is a display (run under Xvfb with a screen as large as the largest
// size: `xvfb-run -s '-screen 0 2560x1600x24'`), else the offscreen driver, whose 1024x768 screen
// limits every window to it (the width counter says what was drawn).
const char* Driver() { return std::getenv("DISPLAY") ? "x11" : "offscreen"; }

// Balloons spread over the view and below it, rising; one frame at 60 per second.
void BM_SoftwareFrameBalloons(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(2));
  zvbench::BenchWindow w(
      {.prefsFile = zvbench::TempPath("frame.json"), .driver = Driver(), .width = width, .height = width * 10 / 16});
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
  // `settle` frames after each new set are left out of the timing (0: all frames count). A frame
  // makes copies for at most a few milliseconds, so 300 new balloons of 300 tints at 2560x1600 are
  // drawn from their copies only after about 100 frames: 10 measures the way there, 100 the steady
  // celebration (where balloons come a few a second, their copies are made as they come).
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
  state.counters["width"] = w.backend->Width();
}
BENCHMARK(BM_SoftwareFrameBalloons)
    ->Args({300, 10, 1280})
    ->Args({300, 0, 1280})
    ->Args({300, 10, 2560})
    ->Args({300, 100, 2560})
    ->Unit(benchmark::kMillisecond);

// The same picture with nothing but SDL: a background texture of the screen's size and six tinted
// balloon textures of the balloons' size on screen (1.4 by 1.8 units, 80 pixels a unit at 800 high),
// drawn at rising positions and presented, on the software renderer.
void BM_BareSdlFrameBalloons(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int W = static_cast<int>(state.range(1)), H = W * 10 / 16;
  setenv("SDL_VIDEODRIVER", Driver(), 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no video");
    return;
  }
  SDL_Window* win = SDL_CreateWindow("bare", 0, 0, W, H, 0);
  SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!r) {
    state.SkipWithError("no renderer");
    return;
  }
  const float ppu = static_cast<float>(H) / 10;
  const int bw = static_cast<int>(1.4f * ppu), bh = static_cast<int>(1.8f * ppu);
  auto make = [&](int w, int h, bool round, Uint32 rgb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
        Uint32 a = !round || dx * dx + dy * dy <= 1 ? 255 : 0;
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
            (a << 24) | (round ? rgb : ((x * 255 / w) << 16 | (y * 255 / h) << 8 | 200));
      }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_SetTextureBlendMode(t, round ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_FreeSurface(s);
    return t;
  };
  SDL_Texture* background = make(W, H, false, 0);
  std::vector<SDL_Texture*> balloons;
  for (Uint32 rgb : {0xff4040u, 0x40c040u, 0x4080ffu, 0xffd040u, 0xc060ffu, 0xff8020u})
    balloons.push_back(make(bw, bh, true, rgb));
  std::mt19937 rng(7);
  std::vector<SDL_FRect> at(static_cast<std::size_t>(n));
  for (auto& a : at)
    a = {static_cast<float>(rng() % W), static_cast<float>(rng() % (H + bh)), static_cast<float>(bw),
         static_cast<float>(bh)};
  for (auto _ : state) {
    SDL_RenderCopy(r, background, nullptr, nullptr);
    for (std::size_t i = 0; i < at.size(); ++i) {
      at[i].y -= 2;
      if (at[i].y < -bh) at[i].y = static_cast<float>(H);
      SDL_RenderCopyF(r, balloons[i % balloons.size()], nullptr, &at[i]);
    }
    SDL_RenderPresent(r);
  }
  for (auto* t : balloons) SDL_DestroyTexture(t);
  SDL_DestroyTexture(background);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  state.counters["balloons"] = n;
}
BENCHMARK(BM_BareSdlFrameBalloons)->Args({300, 1280})->Args({300, 2560})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
