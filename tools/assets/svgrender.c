// Renders SVG files the way the program's window does (SDL_image, which draws SVG with nanosvg), so that
// what the contact sheet shows is what a child will see, and fails on a file that draws nothing.
//   svgrender SIZE OUT_DIR FILE.svg...   writes OUT_DIR/<file name>.png, SIZE pixels on the longer side
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: svgrender SIZE OUT_DIR FILE.svg...\n");
    return 2;
  }
  const int size = atoi(argv[1]);
  int faults = 0;
  for (int i = 3; i < argc; ++i) {
    SDL_RWops* rw = SDL_RWFromFile(argv[i], "rb");
    SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, size, 0) : NULL;
    if (rw) SDL_RWclose(rw);
    SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0) : NULL;
    if (!s) {
      fprintf(stderr, "%s: cannot render: %s\n", argv[i], SDL_GetError());
      ++faults;
      continue;
    }
    // A picture must cover a fair part of its square and hold more than one colour.
    long opaque = 0;
    Uint32 first = 0;
    int colours = 1;
    for (int y = 0; y < s->h; ++y) {
      const Uint32* row = (const Uint32*)((const Uint8*)s->pixels + y * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        Uint32 p = row[x];
        if ((p >> 24) > 128) {
          if (opaque == 0) first = p;
          else if (p != first) colours = 2;
          ++opaque;
        }
      }
    }
    if (opaque < (long)s->w * s->h / 25 || colours < 2) {
      fprintf(stderr, "%s: draws almost nothing (%ld of %d pixels)\n", argv[i], opaque, s->w * s->h);
      ++faults;
    }
    const char* base = strrchr(argv[i], '/');
    base = base ? base + 1 : argv[i];
    char out[4096];
    snprintf(out, sizeof out, "%s/%.*s.png", argv[2], (int)(strlen(base) - 4), base);
    if (IMG_SavePNG(s, out) != 0) {
      fprintf(stderr, "%s: cannot write: %s\n", out, SDL_GetError());
      ++faults;
    }
    SDL_FreeSurface(s);
    SDL_FreeSurface(raw);
  }
  return faults ? 1 : 0;
}
