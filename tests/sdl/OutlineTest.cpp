// The outline's mask: the picture's shape grown by a disc.
#include "engine/sdl/Outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/EngineFixture.h"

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

// A part whose size changes every frame (a pulse) is drawn with the mask it had, stretched; a mask
// of its own comes once a size holds, and old ones go when no longer drawn.
TEST(OutlineTest, ChangingSizesBorrowAMaskUntilOneHolds) {
  zvtest::TempDir tmp;
  zvtest::WriteFile(tmp.File("part.svg"), R"(<svg width="100" height="100" xmlns="http://www.w3.org/2000/svg">)"
                                          R"(<circle cx="50" cy="50" r="40" fill="#ff0000"/></svg>)");
  zv::Sprite part{"part", tmp.File("part.svg"), 100, 100, 100};
  Surface target = Blank(64, 64);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target.get());
  ASSERT_TRUE(r) << SDL_GetError();
  {
    zv::OutlineCache cache(r);
    SDL_Texture* first = cache.Get(part, 100, 100, 4);
    ASSERT_TRUE(first);
    cache.EndFrame();
    for (int i = 1; i <= 20; ++i) {
      EXPECT_EQ(cache.Get(part, 100 + i, 100 + i, 4), first) << "frame " << i;
      cache.EndFrame();
    }
    EXPECT_EQ(cache.size(), 1u);
    SDL_Texture* held = nullptr;
    for (std::uint64_t i = 0; i < zv::OutlineCache::kSteadyFrames; ++i) {
      held = cache.Get(part, 120, 120, 5);
      cache.EndFrame();
    }
    ASSERT_TRUE(held);
    EXPECT_NE(held, first);
    int w = 0, h = 0;
    SDL_QueryTexture(held, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 130);
    EXPECT_EQ(h, 130);
    for (int i = 0; i < 40; ++i) {
      cache.Get(part, 120, 120, 5);
      cache.EndFrame();
    }
    EXPECT_EQ(cache.size(), 1u) << "the mask no longer drawn goes";
  }
  SDL_DestroyRenderer(r);
}

}  // namespace

namespace {

// The mask drawn white on black onto a fresh target, as pixels, for comparing two caches' masks.
std::vector<Uint32> Drawn(SDL_Renderer* r, SDL_Surface* target, SDL_Texture* mask) {
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_RenderCopy(r, mask, nullptr, nullptr);
  SDL_RenderPresent(r);
  std::vector<Uint32> px;
  for (int y = 0; y < target->h; ++y)
    for (int x = 0; x < target->w; ++x) px.push_back(At(target, x, y));
  return px;
}

// The masks of a picture's parts shown at once are made side by side: in the background, Get gives
// none until Poll has put them in, and then the same masks as those made before the frame draws. In
// the background no more than kJobsAtOnce are made at a time, the others waiting their turn.
TEST(OutlineTest, APicturesMasksAreMadeSideBySideInTheBackgroundAsInTheForeground) {
  zvtest::TempDir tmp;
  std::vector<zv::Sprite> parts;
  for (int i = 0; i < 4; ++i) {
    const std::string file = tmp.File("part" + std::to_string(i) + ".svg");
    zvtest::WriteFile(file, R"(<svg width="100" height="100" xmlns="http://www.w3.org/2000/svg"><circle cx="50" cy="50" r=")" +
                                std::to_string(20 + 6 * i) + R"(" fill="#ff0000"/></svg>)");
    parts.push_back({"part" + std::to_string(i), file, 100, 100, 100});
  }
  std::vector<zv::OutlineCache::Need> needs;
  for (const zv::Sprite& p : parts) needs.push_back({&p, 90, 90, 5});
  Surface target = Blank(100, 100);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target.get());
  ASSERT_TRUE(r) << SDL_GetError();
  {
    zv::OutlineCache now(r), later(r);
    later.SetBackground(true);
    now.Request(needs);
    later.Request(needs);
    EXPECT_EQ(now.pending(), 0u);
    EXPECT_EQ(later.pending(), parts.size());
    for (const zv::Sprite& p : parts) EXPECT_EQ(later.Get(p, 90, 90, 5), nullptr) << "not made yet";
    bool drawAgain = false;
    EXPECT_EQ(later.running(), zv::OutlineCache::kJobsAtOnce);
    for (int i = 0; i < 500 && later.pending() > 0; ++i) {
      drawAgain = later.Poll() || drawAgain;
      EXPECT_LE(later.running(), zv::OutlineCache::kJobsAtOnce);
      SDL_Delay(10);
    }
    ASSERT_EQ(later.pending(), 0u);
    EXPECT_TRUE(drawAgain);
    for (const zv::Sprite& p : parts) {
      SCOPED_TRACE(p.path);
      SDL_Texture* a = now.Get(p, 90, 90, 5);
      SDL_Texture* b = later.Get(p, 90, 90, 5);
      ASSERT_TRUE(a);
      ASSERT_TRUE(b);
      int w = 0, h = 0;
      SDL_QueryTexture(b, nullptr, nullptr, &w, &h);
      EXPECT_EQ(w, 100);
      EXPECT_EQ(h, 100);
      EXPECT_EQ(Drawn(r, target.get(), a), Drawn(r, target.get(), b));
    }
    EXPECT_EQ(now.size(), parts.size());
    EXPECT_EQ(later.size(), parts.size());
  }
  SDL_DestroyRenderer(r);
}

}  // namespace
