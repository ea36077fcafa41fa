// The outline's mask: the picture's shape grown by a disc.
#include "engine/sdl/Outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

Surface Blank(int w, int h) {
  return {SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface};
}
Uint32& At(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
}

// One pixel of alpha `a` in a 5x5 picture grows into a disc of the radius, white, with that alpha;
// nothing beyond the disc, even at its square's corners.
TEST(OutlineTest, APixelGrowsIntoADisc) {
  struct Case {
    int radius;
    Uint32 alpha;
  } cases[] = {{0, 255}, {1, 255}, {3, 255}, {5, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE("radius " + std::to_string(c.radius));
    Surface pic = Blank(5, 5);
    ASSERT_TRUE(pic);
    SDL_FillRect(pic.get(), nullptr, 0);
    At(pic.get(), 2, 2) = c.alpha << 24 | 0x123456;
    SDL_Surface* raw = zv::OutlineCache::Grow(pic.get(), c.radius);
    ASSERT_TRUE(raw);
    Surface out{raw, SDL_FreeSurface};
    ASSERT_EQ(out->w, 5 + 2 * c.radius);
    ASSERT_EQ(out->h, 5 + 2 * c.radius);
    const int cx = 2 + c.radius, cy = 2 + c.radius;
    for (int y = 0; y < out->h; ++y)
      for (int x = 0; x < out->w; ++x) {
        int dx = x - cx, dy = y - cy;
        Uint32 p = At(out.get(), x, y);
        bool inside = dx * dx + dy * dy <= c.radius * c.radius;
        ASSERT_EQ(p >> 24, inside ? c.alpha : 0u) << "at " << dx << "," << dy;
        ASSERT_EQ(p & 0xffffff, 0xffffffu);
      }
  }
}

}  // namespace
