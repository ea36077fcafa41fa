// Pictures as textures of SDL's software renderer, offscreen, in this process.
#include "engine/sdl/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "support/EngineFixture.h"

namespace {
using zv::Sprite;
using zv::TextureCache;

class TextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("t", 0, 0, 256, 256, 0);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_TRUE(renderer_) << SDL_GetError();
    IMG_Init(IMG_INIT_PNG);
    // A wide SVG (blue, with a white dot in its top right corner: not one flat colour), and a
    // 200 x 100 PNG whose left half is opaque grey and right half clear.
    zvtest::WriteFile(tmp.File("wide.svg"),
                      R"(<svg width="1000" height="500" xmlns="http://www.w3.org/2000/svg">)"
                      R"(<rect width="1000" height="500" fill="#3366cc"/><circle cx="950" cy="50" r="30" fill="#fff"/></svg>)");
    SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(png, nullptr, 0);
    SDL_Rect left{0, 0, 100, 100};
    SDL_FillRect(png, &left, 0xff808080);
    IMG_SavePNG(png, tmp.File("half.png").c_str());
    SDL_FreeSurface(png);
    svg_ = {"wide", tmp.File("wide.svg"), 1000, 500, 100};
    png_ = {"half", tmp.File("half.png"), 200, 100, 100};
    cache_ = std::make_unique<TextureCache>(renderer_, [this](const std::string& s) { log_.push_back(s); });
  }
  void TearDown() override {
    cache_.reset();
    IMG_Quit();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  static int Width(SDL_Texture* t) {
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    return w;
  }
  // The colour of a texture's pixel, drawn unscaled onto a cleared black target.
  Uint32 PixelOf(SDL_Texture* t, int x, int y) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    SDL_Rect dst{0, 0, w, h};
    SDL_RenderCopy(renderer_, t, nullptr, &dst);
    Uint32 p = 0;
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return p & 0xffffff;
  }

  zvtest::TempDir tmp;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<TextureCache> cache_;
  std::vector<std::string> log_;
  Sprite svg_, png_;
};

// The size a picture is kept at, for what a draw needs.
TEST_F(TextureCacheTest, BucketsOfHalfOctavesThenWholeSixtyFours) {
  struct Case {
    float need;
    int bucket;
  } cases[] = {{0, 32}, {10, 32}, {32, 32}, {33, 46}, {64, 64}, {100, 128}, {200, 256}, {300, 363}, {512, 512},
               {513, 576}, {1280, 1280}, {1281, 1344}};
  for (const Case& c : cases) EXPECT_EQ(TextureCache::Bucket(c.need), c.bucket) << c.need;
}

// A picture is loaded once; drawn larger it is made again larger (an SVG at the new size), never
// past a bitmap's own size; drawn smaller it keeps what it has.
TEST_F(TextureCacheTest, LoadedOnceAndRemadeOnlyLarger) {
  SDL_Texture* a = cache_->Get(svg_, 100, 50);
  ASSERT_TRUE(a);
  EXPECT_EQ(Width(a), 128);
  EXPECT_EQ(cache_->Get(svg_, 120, 60), a);
  SDL_Texture* b = cache_->Get(svg_, 300, 150);
  EXPECT_EQ(Width(b), 363);
  EXPECT_EQ(Width(cache_->Get(svg_, 50, 25)), 363);
  EXPECT_EQ(Width(cache_->Get(png_, 1000, 500)), 200) << "a bitmap is never made larger than itself";
  EXPECT_EQ(cache_->size(), 2u);
  EXPECT_TRUE(log_.empty());
}

// A large SVG seen for the first time is drawn from a quarter-size copy at once, and its full size
// arrives from the background.
TEST_F(TextureCacheTest, LargeSvgComesInTwoSteps) {
  cache_->SetProgressive(true);
  SDL_Texture* quick = cache_->Get(svg_, 1280, 640);
  ASSERT_TRUE(quick);
  EXPECT_EQ(Width(quick), 1280 / TextureCache::kQuickDivisor);
  bool arrived = false;
  for (int i = 0; i < 500 && !arrived; ++i) {
    arrived = cache_->Poll();
    if (!arrived) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(arrived);
  EXPECT_TRUE(cache_->polledShown()) << "drawn from its small copy: to be drawn again";
  EXPECT_EQ(Width(cache_->Get(svg_, 1280, 640)), 1280);
  EXPECT_FALSE(cache_->Poll()) << "nothing more to come";
}

// Pictures about to come into view are loaded in the background, at the size Get would load them:
// none until Poll puts them in, then that one, not loaded again. Without progressive loading (a
// screenshot) nothing starts, and Get loads them as before.
TEST_F(TextureCacheTest, PicturesAboutToShowLoadInTheBackground) {
  cache_->Warm({{&png_, 100, 50}, {&svg_, 200, 100}});
  EXPECT_FALSE(cache_->Poll()) << "nothing started without progressive loading";
  cache_->SetProgressive(true);
  cache_->Warm({{&png_, 100, 50}, {&svg_, 200, 100}});
  EXPECT_EQ(cache_->Get(svg_, 200, 100), nullptr) << "on its way";
  // Get of a picture on its way gives none and starts nothing of its own.
  SDL_Texture* svg = nullptr;
  SDL_Texture* png = nullptr;
  bool arrived = false;
  for (int i = 0; i < 500 && !(svg && png); ++i) {
    arrived = cache_->Poll() || arrived;
    svg = cache_->Get(svg_, 200, 100);
    png = cache_->Get(png_, 100, 50);
    if (!(svg && png)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(arrived);
  ASSERT_TRUE(svg);
  ASSERT_TRUE(png);
  EXPECT_EQ(Width(svg), TextureCache::Bucket(200));
  EXPECT_EQ(cache_->Get(svg_, 200, 100), svg) << "not loaded again";
  EXPECT_EQ(PixelOf(svg, 5, 5) & 0xffffff, 0x3366ccu);
  EXPECT_TRUE(log_.empty());
}

// Exact-size tinted copies come once the same one has been asked for in enough frames running, are
// exactly that size and tinted, and go when no longer asked for.
TEST_F(TextureCacheTest, SteadyDrawsGetExactTintedCopies) {
  cache_->SetVariants(true);
  ASSERT_TRUE(cache_->Get(png_, 150, 75));
  SDL_Texture* v = nullptr;
  std::uint64_t frames = 0;
  for (; frames < 20 && !v; ++frames) {
    v = cache_->Variant(png_, 150, 75, 0xff0000);
    if (!v) cache_->EndFrame();
  }
  ASSERT_TRUE(v);
  EXPECT_EQ(frames, TextureCache::kSteadyFrames);
  int w = 0, h = 0;
  SDL_QueryTexture(v, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 150);
  EXPECT_EQ(h, 75);
  // Grey tinted red is dark red; the clear half stays clear (black beneath).
  Uint32 left = PixelOf(v, 20, 30), right = PixelOf(v, 130, 30);
  EXPECT_NEAR(static_cast<int>(left >> 16), 128, 2);
  EXPECT_EQ(left & 0xffff, 0u);
  EXPECT_EQ(right, 0u);
  // A size asked for only now and then never gets a copy.
  for (int i = 0; i < 30; ++i) {
    EXPECT_FALSE(cache_->Variant(png_, 100 + i, 50, 0xffffff));
    cache_->EndFrame();
  }
  for (int i = 0; i < 40; ++i) cache_->EndFrame();
  EXPECT_EQ(cache_->variantCount(), 0u) << "copies not asked for go";
}

// A picture that starts to turn at the size of its steady copy has its pixels in the first frame
// it asks, read back from that copy: the same pixels a later frame would make from the picture.
TEST_F(TextureCacheTest, PixelsOfASteadyCopyComeAtOnce) {
  cache_->SetVariants(true);
  ASSERT_TRUE(cache_->Get(png_, 150, 75));
  SDL_Texture* v = nullptr;
  for (int i = 0; i < 20 && !v; ++i) {
    v = cache_->Variant(png_, 150, 75, 0xff0000);
    if (!v) cache_->EndFrame();
  }
  ASSERT_TRUE(v);
  cache_->EndFrame();
  const SDL_Surface* now = cache_->Pixels(png_, 150, 75, 0xff0000);
  ASSERT_TRUE(now) << "in the first frame";
  EXPECT_FALSE(cache_->Pixels(png_, 120, 60, 0xff0000)) << "a size not drawn steadily waits as before";
  TextureCache fresh(renderer_, nullptr);
  fresh.SetVariants(true);
  ASSERT_TRUE(fresh.Get(png_, 150, 75));
  const SDL_Surface* made = nullptr;
  for (int i = 0; i < 20 && !made; ++i) {
    made = fresh.Pixels(png_, 150, 75, 0xff0000);
    if (!made) fresh.EndFrame();
  }
  ASSERT_TRUE(made);
  ASSERT_EQ(now->w, made->w);
  ASSERT_EQ(now->h, made->h);
  int differ = 0;
  for (int y = 0; y < now->h; ++y)
    differ += std::memcmp(static_cast<const Uint8*>(now->pixels) + y * now->pitch,
                          static_cast<const Uint8*>(made->pixels) + y * made->pitch, static_cast<std::size_t>(now->w) * 4) != 0;
  EXPECT_EQ(differ, 0) << "rows that differ";
}

// An SVG drawn steadily at one size, untinted, ends with a single texture of exactly that size, read
// from the file at it (the picture's blue up to its edge), and nothing else held for it.
TEST_F(TextureCacheTest, SteadySvgKeepsOneExactTexture) {
  cache_->SetVariants(true);
  SDL_Texture* t = nullptr;
  for (int frame = 0; frame < 20; ++frame) {
    t = cache_->Get(svg_, 300, 150);
    ASSERT_TRUE(t);
    if (SDL_Texture* v = cache_->Variant(svg_, 300, 150, 0xffffff)) t = v;
    cache_->EndFrame();
  }
  int w = 0, h = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 150);
  EXPECT_EQ(cache_->Get(svg_, 300, 150), t);
  EXPECT_FALSE(cache_->Variant(svg_, 300, 150, 0xffffff)) << "the texture itself is the exact copy";
  EXPECT_EQ(cache_->bytes(), 300u * 150u * 4u);
  EXPECT_EQ(PixelOf(t, 200, 149), 0x3366ccu);
  // A tinted copy of the same size is a copy of its own, exact and tinted.
  SDL_Texture* red = nullptr;
  for (std::uint64_t i = 0; i < TextureCache::kSteadyFrames && !red; ++i) {
    cache_->Get(svg_, 300, 150);
    red = cache_->Variant(svg_, 300, 150, 0xff0000);
    cache_->EndFrame();
  }
  ASSERT_TRUE(red);
  EXPECT_EQ(PixelOf(red, 150, 75), 0x330000u);
  EXPECT_EQ(cache_->bytes(), 2u * 300u * 150u * 4u);
}

// With progressive loading on, an SVG's exact copy is read in the background: the frame that would
// make it gets none and draws the picture's texture, and Poll puts the copy in, exactly that size: an
// untinted one as the picture's texture, a tinted one as a copy of its own. A copy whose picture is
// swept meanwhile is dropped.
TEST_F(TextureCacheTest, SvgCopiesAreReadInTheBackground) {
  struct Case {
    unsigned rgb;
    Uint32 middle;
  } cases[] = {{0xffffff, 0x3366cc}, {0xff0000, 0x330000}};
  for (const Case& c : cases) {
    cache_ = std::make_unique<TextureCache>(renderer_, nullptr);
    cache_->SetVariants(true);
    cache_->SetProgressive(true);
    for (std::uint64_t frame = 0; frame < TextureCache::kSteadyFrames; ++frame) {
      ASSERT_TRUE(cache_->Get(svg_, 300, 150));
      EXPECT_FALSE(cache_->Variant(svg_, 300, 150, c.rgb)) << "none made in the frame " << c.rgb;
      cache_->EndFrame();
    }
    bool arrived = false;
    for (int i = 0; i < 500 && !arrived; ++i) {
      arrived = cache_->Poll();
      if (!arrived) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(arrived) << c.rgb;
    SDL_Texture* t = cache_->Get(svg_, 300, 150);
    if (SDL_Texture* v = cache_->Variant(svg_, 300, 150, c.rgb)) t = v;
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 300) << c.rgb;
    EXPECT_EQ(h, 150) << c.rgb;
    EXPECT_EQ(PixelOf(t, 150, 75), c.middle) << c.rgb;
    EXPECT_EQ(c.rgb == 0xffffff, cache_->Get(svg_, 300, 150) == t) << "only the untinted one is the picture's texture";
  }
  for (std::uint64_t frame = 0; frame < TextureCache::kSteadyFrames; ++frame) {
    cache_->Get(svg_, 200, 100);
    cache_->Variant(svg_, 200, 100, 0x00ff00);
    cache_->EndFrame();
  }
  cache_->Sweep({});
  for (int i = 0; i < 100; ++i) {
    EXPECT_FALSE(cache_->Poll()) << "swept: nothing to put in";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(cache_->bytes(), 0u);
  EXPECT_EQ(cache_->variantCount(), 0u);
}

// One SVG drawn at two sizes every frame, in either order, settles: the larger draw gets the
// picture's texture made exactly its size, the smaller one a copy of its own, and from then on
// nothing is made again.
TEST_F(TextureCacheTest, TwoSizesOfOnePictureSettle) {
  struct Case {
    bool smallFirst;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    cache_ = std::make_unique<TextureCache>(renderer_, nullptr);
    cache_->SetVariants(true);
    SDL_Texture *big = nullptr, *small = nullptr;
    int changes = 0;
    for (int frame = 0; frame < 80; ++frame) {
      SDL_Texture* got[2] = {};
      for (int k = 0; k < 2; ++k) {
        bool isSmall = (k == 0) == c.smallFirst;
        int w = isSmall ? 100 : 300, h = w / 2;
        SDL_Texture* t = cache_->Get(svg_, static_cast<float>(w), static_cast<float>(h));
        if (SDL_Texture* v = cache_->Variant(svg_, w, h, 0xffffff)) t = v;
        got[isSmall ? 1 : 0] = t;
      }
      cache_->EndFrame();
      if (frame >= 20 && (got[0] != big || got[1] != small)) ++changes;
      big = got[0];
      small = got[1];
    }
    EXPECT_EQ(changes, 0) << "small first " << c.smallFirst;
    int w = 0, h = 0;
    SDL_QueryTexture(big, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 300);
    SDL_QueryTexture(small, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(cache_->bytes(), (300u * 150u + 100u * 50u) * 4u) << "small first " << c.smallFirst;
  }
}

// After a scene change the pictures no component holds are freed.
TEST_F(TextureCacheTest, SweepFreesWhatNoOneHolds) {
  ASSERT_TRUE(cache_->Get(svg_, 100, 50));
  ASSERT_TRUE(cache_->Get(png_, 100, 50));
  cache_->Sweep({&png_});
  EXPECT_EQ(cache_->size(), 1u);
  cache_->Sweep({});
  EXPECT_EQ(cache_->size(), 0u);
  EXPECT_EQ(cache_->bytes(), 0u);
}

// An SVG in a size tween (a window growing in) is made again only when the texture it has would be
// drawn more than a quarter larger; once it holds still it is made at its size's bucket.
TEST_F(TextureCacheTest, GrowingSvgIsMadeAgainOnlyNowAndThen) {
  int made = 0;
  SDL_Texture* last = nullptr;
  float w = 400;
  for (; w < 800; w *= 1.02f) {
    SDL_Texture* t = cache_->Get(svg_, w, w / 2);
    ASSERT_TRUE(t);
    EXPECT_GE(Width(t) * 5, static_cast<int>(w * 4)) << "never drawn more than a quarter larger, at " << w;
    made += t != last;
    last = t;
    cache_->EndFrame();
  }
  EXPECT_LE(made, 4) << "one for each bucket on the way would be six";
  for (int i = 0; i < 2; ++i) {
    cache_->Get(svg_, w, w / 2);
    cache_->EndFrame();
  }
  EXPECT_EQ(Width(cache_->Get(svg_, w, w / 2)), TextureCache::Bucket(w)) << "still: its own size";
}

// A picture drawn far larger than the screen (a backdrop stretched over it) costs no more texture
// memory than the screen: one of a single colour is kept as one pixel of that colour, whether it
// is an SVG or a bitmap, and any other is made with no more pixels than the screen has.
TEST_F(TextureCacheTest, StretchedPictureCostsNoMoreThanTheScreen) {
  zvtest::WriteFile(tmp.File("shade.svg"), R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16")"
                                           R"( viewBox="0 0 16 16"><rect width="16" height="16" fill="#204060"/></svg>)");
  SDL_Surface* flat = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(flat, nullptr, 0x80204060);
  IMG_SavePNG(flat, tmp.File("flat.png").c_str());
  SDL_FreeSurface(flat);
  struct Case {
    Sprite sprite;
    bool flat;
    Uint32 argb;
  } cases[] = {{{"shade", tmp.File("shade.svg"), 16, 16, 100}, true, 0xff204060},
               {{"flat", tmp.File("flat.png"), 8, 8, 100}, true, 0x80204060},
               {svg_, false, 0}};
  constexpr int kScreenW = 1280, kScreenH = 800;
  for (Case& c : cases) {
    cache_ = std::make_unique<TextureCache>(renderer_, nullptr);
    cache_->SetScreen(kScreenW, kScreenH);
    const float w = 4800, h = c.sprite.height * w / c.sprite.width;
    ASSERT_TRUE(cache_->Get(c.sprite, w, h)) << c.sprite.path;
    EXPECT_LE(cache_->bytes(), std::size_t{kScreenW} * kScreenH * 4) << c.sprite.path;
    Uint32 argb = 0;
    EXPECT_EQ(cache_->Flat(c.sprite, &argb), c.flat) << c.sprite.path;
    if (c.flat) {
      EXPECT_EQ(argb, c.argb) << c.sprite.path;
      EXPECT_EQ(cache_->bytes(), 4u) << c.sprite.path;
    }
    EXPECT_EQ(cache_->Get(c.sprite, w, h), cache_->Get(c.sprite, w, h)) << "not made again " << c.sprite.path;
  }
}

// Pictures the scene holds but no longer draws (the colouring book's pictures already seen) keep
// their textures while all fit in the pictures' budget; past it, those not drawn lately go, the
// longest unseen first, and one that comes back is made again.
TEST_F(TextureCacheTest, PicturesNotDrawnGoWhenOverTheBudget) {
  std::vector<Sprite> pictures(12, svg_);  // one file, twelve pictures
  const std::size_t each = 1280u * 640u * 4u;
  ASSERT_GT(pictures.size() * each, TextureCache::kPictureBytes);
  cache_->SetScreen(1280, 800);
  // Two of them: under the budget, kept however long they are not drawn.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(cache_->Get(pictures[i], 1280, 640));
  SDL_Texture* kept = cache_->Get(pictures[0], 1280, 640);
  for (std::uint64_t f = 0; f < 3 * TextureCache::kIdleFrames; ++f) {
    cache_->Get(pictures[1], 1280, 640);
    cache_->EndFrame();
  }
  EXPECT_EQ(cache_->size(), 2u);
  EXPECT_EQ(cache_->Get(pictures[0], 1280, 640), kept) << "not made again";
  // All of them, one a frame, as a book whose pictures are turned; then only the first.
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    ASSERT_TRUE(cache_->Get(pictures[i], 1280, 640));
    cache_->EndFrame();
  }
  EXPECT_EQ(cache_->bytes(), pictures.size() * each) << "all drawn lately";
  for (std::uint64_t f = 0; f < 2 * TextureCache::kIdleFrames; ++f) {
    cache_->Get(pictures[0], 1280, 640);
    cache_->EndFrame();
  }
  EXPECT_LE(cache_->bytes(), TextureCache::kPictureBytes);
  EXPECT_GE(cache_->size(), 1u);
  ASSERT_TRUE(cache_->Get(pictures[5], 1280, 640)) << "made again when drawn again";
  EXPECT_TRUE(log_.empty());
}

// A file that is not a picture is reported once and draws nothing.
TEST_F(TextureCacheTest, BrokenPictureIsReportedOnce) {
  zvtest::WriteFile(tmp.File("broken.png"), "not a picture");
  Sprite bad{"broken", tmp.File("broken.png"), 10, 10, 100};
  EXPECT_FALSE(cache_->Get(bad, 10, 10));
  EXPECT_FALSE(cache_->Get(bad, 10, 10));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("broken.png"), std::string::npos);
}

}  // namespace

namespace {
// Pictures loaded side by side fail on threads of their own: each report still says why, not an empty
// reason read on the thread that did not fail.
TEST_F(TextureCacheTest, BrokenPicturesLoadedSideBySideSayWhy) {
  std::vector<Sprite> bad;
  for (int i = 0; i < 8; ++i) {
    std::string file = tmp.File("broken" + std::to_string(i) + ".png");
    zvtest::WriteFile(file, "not a picture " + std::to_string(i));
    bad.push_back({"broken" + std::to_string(i), file, 10, 10, 100});
  }
  std::vector<TextureCache::Need> needs;
  for (auto& s : bad) needs.push_back({&s, 10, 10});
  SDL_ClearError();
  cache_->Preload(needs);
  ASSERT_EQ(log_.size(), bad.size());
  for (auto& line : log_) {
    auto at = line.find(": cannot load the picture: ");
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_GT(line.size(), at + std::string(": cannot load the picture: ").size()) << line;
  }
}
}  // namespace

// A picture partly off the screen gets a copy of the piece on it alone: that size, with the
// pixels of that place in the whole picture (the PNG's grey half ends at x 75 of 150), in the budget
// as the piece's pixels.
TEST_F(TextureCacheTest, PieceOfAPictureIsCopiedAlone) {
  cache_->SetVariants(true);
  cache_->SetScreen(100, 100);
  ASSERT_TRUE(cache_->Get(png_, 150, 75));
  const SDL_Rect part{50, 10, 60, 40};
  SDL_Texture* v = nullptr;
  for (std::uint64_t frame = 0; frame < TextureCache::kSteadyFrames && !v; ++frame) {
    cache_->Get(png_, 150, 75);
    v = cache_->Variant(png_, 150, 75, 0xffffff, &part);
    cache_->EndFrame();
  }
  ASSERT_TRUE(v);
  int w = 0, h = 0;
  SDL_QueryTexture(v, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 60);
  EXPECT_EQ(h, 40);
  EXPECT_NEAR(static_cast<int>(PixelOf(v, 20, 20) >> 16), 128, 2) << "x 70 of the picture: grey";
  EXPECT_EQ(PixelOf(v, 30, 20), 0u) << "x 80: clear";
  EXPECT_LE(cache_->bytes(), 60u * 40u * 4u + 200u * 100u * 4u * 2u);
  const SDL_Rect outside{100, 0, 60, 40};
  EXPECT_FALSE(cache_->Variant(png_, 150, 75, 0xffffff, &outside)) << "a piece must lie within the picture";
}

// A turned picture's pixels: exactly the drawn size and tint, once asked for in kTurnSteadyFrames
// frames running, and kept kTurnFrames after the last ask, then freed.
TEST_F(TextureCacheTest, PixelsForTurningAreKeptBetweenTurns) {
  cache_->SetVariants(true);
  ASSERT_TRUE(cache_->Get(png_, 150, 75));
  const SDL_Surface* px = nullptr;
  std::uint64_t frames = 0;
  for (; frames < 20 && !px; ++frames) {
    px = cache_->Pixels(png_, 150, 75, 0xff0000);
    if (!px) cache_->EndFrame();
  }
  ASSERT_TRUE(px);
  EXPECT_EQ(frames, TextureCache::kTurnSteadyFrames);
  ASSERT_EQ(px->w, 150);
  ASSERT_EQ(px->h, 75);
  const Uint32 left = static_cast<const Uint32*>(px->pixels)[20];
  EXPECT_NEAR(static_cast<int>((left >> 16) & 0xff), 128, 2);
  EXPECT_EQ(left & 0xffff, 0u);
  EXPECT_EQ(left >> 24, 0xffu);
  for (std::uint64_t i = 0; i < TextureCache::kTurnFrames; ++i) cache_->EndFrame();
  EXPECT_EQ(cache_->Pixels(png_, 150, 75, 0xff0000), px) << "still kept after a pause";
  for (std::uint64_t i = 0; i < TextureCache::kTurnFrames + 2; ++i) cache_->EndFrame();
  EXPECT_EQ(cache_->variantCount(), 0u);
}

// The pictures of a scene to come are made in the background exactly at the size its first frame
// draws them, so that the first frame's Get needs no load and no scaling, and their pixels wait a
// while for a turned draw.
TEST_F(TextureCacheTest, HeldScenePicturesAreMadeExactlyTheirSize) {
  cache_->SetVariants(true);
  cache_->SetProgressive(true);
  cache_->WarmExact({{&svg_, 300.4f, 150.2f}});
  bool arrived = false;
  for (int i = 0; i < 500 && !arrived; ++i) {
    arrived = cache_->Poll();
    if (!arrived) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(arrived);
  EXPECT_FALSE(cache_->polledShown()) << "not on the screen yet: nothing to draw again";
  SDL_Texture* t = cache_->Get(svg_, 300, 150);
  ASSERT_TRUE(t);
  int w = 0, h = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  EXPECT_GE(w, 300);
  EXPECT_GE(h, 150);
  EXPECT_LE(w, 301);
  EXPECT_LE(h, 151);
  const SDL_Surface* px = cache_->Pixels(svg_, 300, 150, 0xffffff);
  ASSERT_TRUE(px) << "the pixels made with it, at once";
  EXPECT_EQ(px->w, 300);
  EXPECT_EQ(px->h, 150);
  cache_->WarmExact({{&svg_, 300, 150}});
  EXPECT_FALSE(cache_->Poll()) << "made once";
}

// A picture drawn wider than the largest load (4096) is loaded at that once, not again each frame.
TEST_F(TextureCacheTest, PictureDrawnPastTheLargestLoadIsLoadedOnce) {
  cache_->SetScreen(8192, 4096);
  SDL_Texture* first = cache_->Get(svg_, 5000, 1000);
  ASSERT_TRUE(first);
  EXPECT_EQ(Width(first), 4096);
  cache_->EndFrame();
  EXPECT_EQ(cache_->Get(svg_, 5000, 1000), first);
}
