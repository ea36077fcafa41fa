// The smallest SDL program that shows something: a window and a renderer, one cleared frame
// presented, then out. The yardstick for the program's start-up time and memory (SdlProcessBench).
// The video driver and renderer come from the environment (SDL_VIDEODRIVER, SDL_RENDER_DRIVER),
// as they do for the program.
#include <SDL2/SDL.h>

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 800,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!r) return 1;
  SDL_SetRenderDrawColor(r, 135, 206, 235, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
