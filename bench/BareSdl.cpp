// The smallest SDL program that shows something: a window and a renderer, one cleared frame
// presented, then out. The yardstick for the program's start-up time and memory (SdlProcessBench).
// The video driver and renderer come from the environment (SDL_VIDEODRIVER, SDL_RENDER_DRIVER),
// as they do for the program. Given a CLOCK_MONOTONIC time in nanoseconds as its argument (the
// moment the bench started it), it prints the milliseconds from then to its frame's presenting.
// With `--hold SECONDS` it keeps its window that long before going, handling events but presenting
// nothing new, so that its memory is measured over as long as the program's. With `--software` it
// takes SDL's software renderer on the window's plain framebuffer, as the program does on a machine
// without a GPU, and loads no OpenGL.
#include <SDL2/SDL.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  double hold = 0;
  bool software = false;
  const char* start = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--hold") == 0 && i + 1 < argc) hold = std::atof(argv[++i]);
    else if (std::strcmp(argv[i], "--software") == 0) software = true;
    else start = argv[i];
  }
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 800,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!r) return 1;
  SDL_SetRenderDrawColor(r, 135, 206, 235, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  if (start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    std::printf("%.3f\n", static_cast<double>(ns - std::atoll(start)) / 1e6);
    std::fflush(stdout);
  }
  for (Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(hold * 1000); SDL_GetTicks64() < until;) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_Delay(10);
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
