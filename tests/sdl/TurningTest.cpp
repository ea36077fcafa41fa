// Pictures turned and mirrored from their pixels, as SDL_RenderCopyEx places them.
#include "engine/sdl/Turning.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
using zv::TurnedPictures;

struct Picture {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  Picture() {
    // Opaque, each pixel its own colour: red its x, green its y.
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
            0xff000000u | static_cast<Uint32>(x * 30) << 16 | static_cast<Uint32>(y * 60) << 8;
  }
  ~Picture() { SDL_FreeSurface(s); }
  Uint32 at(int x, int y) const { return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x]; }
};

// Each output pixel is the source pixel that the turn and the mirror bring there (whole-pixel
// cases: the picture centred on a pixel corner, turned a quarter or mirrored), and what lies
// outside the picture is clear.
TEST(Turning, PixelsLandWhereTheTurnPutsThem) {
  Picture p;
  struct Case {
    const char* name;
    float angle;
    int flip;
    int outW, outH;
    // The source pixel shown at output (i, j), or -1 for clear.
    int (*sx)(int i, int j);
    int (*sy)(int i, int j);
  } cases[] = {
      {"plain", 0, SDL_FLIP_NONE, 8, 4, [](int i, int) { return i; }, [](int, int j) { return j; }},
      {"mirrored", 0, SDL_FLIP_HORIZONTAL, 8, 4, [](int i, int) { return 7 - i; }, [](int, int j) { return j; }},
      {"upside down", 0, SDL_FLIP_VERTICAL, 8, 4, [](int i, int) { return i; }, [](int, int j) { return 3 - j; }},
      {"half turn", 180, SDL_FLIP_NONE, 8, 4, [](int i, int) { return 7 - i; }, [](int, int j) { return 3 - j; }},
      // Clockwise on the screen: the picture's left column becomes the top row.
      {"quarter turn", 90, SDL_FLIP_NONE, 4, 8, [](int, int j) { return j; }, [](int i, int) { return 3 - i; }},
  };
  for (const Case& c : cases) {
    std::vector<Uint32> out(static_cast<std::size_t>(c.outW + 2) * (c.outH + 2), 0x12345678u);
    // One clear pixel around it: the output box starts a pixel up and left of the picture.
    const float cx = 10, cy = 20;
    TurnedPictures::Turn(p.s, cx, cy, c.angle, c.flip, static_cast<int>(cx) - c.outW / 2 - 1,
                         static_cast<int>(cy) - c.outH / 2 - 1, out.data(), c.outW + 2, c.outH + 2, (c.outW + 2) * 4);
    for (int j = 0; j < c.outH + 2; ++j)
      for (int i = 0; i < c.outW + 2; ++i) {
        const Uint32 got = out[static_cast<std::size_t>(j) * (c.outW + 2) + i];
        const bool inside = i >= 1 && j >= 1 && i <= c.outW && j <= c.outH;
        if (!inside) {
          EXPECT_EQ(got >> 24, 0u) << c.name << " clear outside at " << i << "," << j;
          continue;
        }
        const Uint32 want = p.at(c.sx(i - 1, j - 1), c.sy(i - 1, j - 1));
        for (int shift : {16, 8, 0})
          EXPECT_NEAR(static_cast<int>((got >> shift) & 0xff), static_cast<int>((want >> shift) & 0xff), 1)
              << c.name << " at " << i << "," << j;
        EXPECT_GE(got >> 24, 0xfeu) << c.name << " at " << i << "," << j;
      }
  }
}

// A small turn blends neighbours by their weight and never darkens an edge: an opaque white
// square turned 10 degrees has only white pixels, of any alpha, and keeps its area.
TEST(Turning, EdgesAreSmoothAndKeepTheirColour) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0xffffffffu);
  const int w = 32, h = 32;
  std::vector<Uint32> out(static_cast<std::size_t>(w) * h);
  TurnedPictures::Turn(s, 16, 16, 10, SDL_FLIP_NONE, 0, 0, out.data(), w, h, w * 4);
  double area = 0;
  int partial = 0;
  for (Uint32 px : out) {
    const Uint32 a = px >> 24;
    area += a / 255.0;
    if (a == 0) continue;
    if (a < 255) ++partial;
    EXPECT_EQ(px & 0xffffff, 0xffffffu);
  }
  EXPECT_NEAR(area, 400, 4);
  EXPECT_GT(partial, 40) << "a smooth edge, not a jagged one";
  SDL_FreeSurface(s);
}
}  // namespace
