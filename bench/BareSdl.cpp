// The smallest SDL program that shows something: a window and a renderer, one cleared frame
// presented, then out. The yardstick for the program's start-up time and memory (SdlProcessBench).
// The video driver and renderer come from the environment (SDL_VIDEODRIVER, SDL_RENDER_DRIVER),
// as they do for the program. Given a CLOCK_MONOTONIC time in nanoseconds as its argument (the
// moment the bench started it), it prints the milliseconds from then to its frame's presenting.
#include <SDL2/SDL.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 800,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!r) return 1;
  SDL_SetRenderDrawColor(r, 135, 206, 235, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  if (argc > 1) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    std::printf("%.3f\n", static_cast<double>(ns - std::atoll(argv[1])) / 1e6);
    std::fflush(stdout);
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
