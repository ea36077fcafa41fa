// Frames of Find the letter rendered offscreen by the program (--screenshot), compared with small
// committed references: the frame is scaled down 8 times and must match within a tolerance. On a
// mismatch NAME.actual.png is written next to the reference; ZV_UPDATE_SCREENSHOTS=1 rewrites the
// references instead. A few pixel probes on the full frame say in words what is wrong.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "sdl/SdlTestSupport.h"
#include "support/EngineFixture.h"

namespace {
namespace fs = std::filesystem;

constexpr int kShrink = 8;
const std::string kSeed = "1";
const std::string kRefDir = std::string(ZV_TEST_DATA) + "/sdl/screenshots";

using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;
Surface Load(const std::string& file) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  SDL_Surface* argb = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (raw) SDL_FreeSurface(raw);
  return {argb, SDL_FreeSurface};
}

struct Rgb {
  int r, g, b;
};
Rgb Pixel(const SDL_Surface* s, int x, int y) {
  Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
  return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
}

// The mean of each kShrink x kShrink block.
Surface Shrink(const SDL_Surface* s) {
  int w = s->w / kShrink, h = s->h / kShrink;
  Surface d{SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int r = 0, g = 0, b = 0;
      for (int dy = 0; dy < kShrink; ++dy)
        for (int dx = 0; dx < kShrink; ++dx) {
          Rgb p = Pixel(s, x * kShrink + dx, y * kShrink + dy);
          r += p.r;
          g += p.g;
          b += p.b;
        }
      int n = kShrink * kShrink;
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(d->pixels) + y * d->pitch)[x] =
          0xff000000u | static_cast<Uint32>(r / n) << 16 | static_cast<Uint32>(g / n) << 8 | static_cast<Uint32>(b / n);
    }
  return d;
}

int Count(const SDL_Surface* s, int y0, int y1, const std::function<bool(Rgb)>& pred) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < s->w; ++x) n += pred(Pixel(s, x, y));
  return n;
}

class ScreenshotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { taps_ = zvsdl::WinningTaps(kSeed, 10, lastTap_); }

  // Renders the frame at `at` with the first `taps` lines of the winning script; null on failure.
  Surface Shoot(std::size_t taps, double at) {
    std::string script;
    for (std::size_t i = 0; i < taps && i < taps_.size(); ++i) script += taps_[i] + "\n";
    zvtest::WriteFile(tmp.File("input.txt"), script);
    std::string png = tmp.File("frame.png");
    auto p = zvsdl::RunProcess({zvsdl::Binary(), "--screenshot", png, "--at", std::to_string(at), "--seed", kSeed,
                                "--prefs", tmp.File("settings.json"), "--script", tmp.File("input.txt")},
                               zvsdl::AppEnvironment({}), 120);
    EXPECT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err, "");
    return Load(png);
  }

  // The first frame of `scene` from the tests' own assets; `p` tells how the run went.
  Surface ShootTestScene(const std::string& scene, zvsdl::Proc& p) {
    std::string png = tmp.File(scene + ".png");
    p = zvsdl::RunProcess({zvsdl::Binary(), "--screenshot", png, "--at", "0", "--assets",
                           std::string(ZV_TEST_DATA) + "/sdl/assets", "--scene", scene, "--prefs", tmp.File("settings.json")},
                          zvsdl::AppEnvironment({}), 60);
    return Load(png);
  }

  // The frame scaled down against the reference NAME.png.
  void Compare(const SDL_Surface* frame, const std::string& name) {
    Surface small = Shrink(frame);
    std::string ref = kRefDir + "/" + name + ".png", actual = kRefDir + "/" + name + ".actual.png";
    const char* update = std::getenv("ZV_UPDATE_SCREENSHOTS");
    if (update && std::string(update) == "1") {
      fs::create_directories(kRefDir);
      ASSERT_EQ(IMG_SavePNG(small.get(), ref.c_str()), 0);
      return;
    }
    Surface want = Load(ref);
    bool same = want && want->w == small->w && want->h == small->h;
    double total = 0;
    int far = 0;
    if (same) {
      for (int y = 0; y < small->h; ++y)
        for (int x = 0; x < small->w; ++x) {
          Rgb a = Pixel(small.get(), x, y), b = Pixel(want.get(), x, y);
          int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
          total += d;
          far += d > 40;
        }
      double mean = total / (small->w * small->h);
      // Small shifts of an edge are allowed; a missing or misplaced piece is not.
      same = mean <= 2.0 && far <= small->w * small->h / 200;
      EXPECT_TRUE(same) << name << ": mean difference " << mean << ", " << far << " blocks far off";
    } else {
      ADD_FAILURE() << name << ": no reference of the same size at " << ref;
    }
    if (!same) IMG_SavePNG(small.get(), actual.c_str());
    else fs::remove(actual);
  }

  zvtest::TempDir tmp;
  static std::vector<std::string> taps_;
  static double lastTap_;
};
std::vector<std::string> ScreenshotTest::taps_;
double ScreenshotTest::lastTap_ = 0;

// Texts as drawn: a text mesh with rich-text colour runs, the UI layer's image without a picture
// (a plain fill of its rectangle) and a UI text in its rectangle, each where its numbers put it.
TEST_F(ScreenshotTest, TextsAndTheUILayer) {
  zvsdl::Proc p;
  Surface f = ShootTestScene("Texts", p);
  ASSERT_EQ(p.exitCode, 0) << p.err;
  EXPECT_EQ(p.err, "");
  ASSERT_TRUE(f);
  auto red = [](Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; };
  auto green = [](Rgb c) { return c.g > 200 && c.r < 60 && c.b < 60; };
  auto countIn = [&](int x0, int x1, int y0, int y1, const std::function<bool(Rgb)>& pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pred(Pixel(f.get(), x, y));
    return n;
  };
  // "AAA" in red left of the middle, "BBB" in green right of it (the runs meet near the middle);
  // capitals 1 unit (80 px) tall with their middle at y = 2 units (240 px).
  EXPECT_GT(countIn(0, 640, 190, 290, red), 2000);
  EXPECT_EQ(countIn(680, 1280, 0, 800, red), 0);
  EXPECT_GT(countIn(640, 1280, 190, 290, green), 2000);
  EXPECT_EQ(countIn(0, 600, 0, 800, green), 0);
  EXPECT_EQ(countIn(0, 1280, 0, 195, red) + countIn(0, 1280, 0, 195, green), 0) << "capitals taller than 1 unit";
  // The blue fill covers exactly the bottom left fifth.
  Rgb in = Pixel(f.get(), 10, 790), out = Pixel(f.get(), 262, 790), above = Pixel(f.get(), 10, 634);
  EXPECT_EQ(in.b, 255);
  EXPECT_EQ(out.b, 0);
  EXPECT_EQ(above.b, 0);
  // The yellow text in the bottom right rectangle, and nowhere else.
  auto yellow = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b < 60; };
  EXPECT_GT(countIn(768, 1280, 560, 800, yellow), 1000);
  EXPECT_EQ(countIn(0, 768, 0, 800, yellow), 0);
}

// Outlines follow the picture's shape at their width, round at the corners, beneath the picture; an
// outline faded to nothing draws nothing.
TEST_F(ScreenshotTest, OutlinesAroundPictures) {
  zvsdl::Proc p;
  Surface f = ShootTestScene("Outlines", p);
  ASSERT_EQ(p.exitCode, 0) << p.err;
  ASSERT_TRUE(f);
  // 80 px a world unit: the lined square spans 320..480 both ways, its line is 20 px wide; the
  // faded one spans 800..960 across.
  enum What { kPicture, kLine, kNothing };
  struct Probe {
    int x, y;
    What want;
    const char* where;
  } probes[] = {
      {400, 400, kPicture, "the picture's middle"},  {478, 400, kPicture, "just inside the picture"},
      {490, 400, kLine, "10 px right of the edge"},   {400, 312, kLine, "8 px above the edge"},
      {510, 400, kNothing, "30 px right of the edge"}, {492, 308, kLine, "17 px off the corner"},
      {496, 304, kNothing, "23 px off the corner"},    {970, 400, kNothing, "beside the faded outline"},
  };
  for (const Probe& pr : probes) {
    SCOPED_TRACE(pr.where);
    Rgb c = Pixel(f.get(), pr.x, pr.y);
    switch (pr.want) {
      case kPicture: EXPECT_TRUE(c.r > 240 && c.b < 15) << c.r << "," << c.g << "," << c.b; break;
      case kLine: EXPECT_TRUE(c.b > 240 && c.r < 15) << c.r << "," << c.g << "," << c.b; break;
      case kNothing: EXPECT_TRUE(c.r < 15 && c.g < 15 && c.b < 15) << c.r << "," << c.g << "," << c.b; break;
    }
  }
}

// In the middle of the first round, a second after the right card was tapped: the picture, the four
// cards and the right letter turned green.
TEST_F(ScreenshotTest, MiddleOfARound) {
  ASSERT_GE(taps_.size(), 2u) << "could not play Find the letter from a headless trace";
  double tapped = std::stod(taps_[1].substr(0, taps_[1].find(' ')));
  Surface frame = Shoot(2, tapped + 1.25);
  ASSERT_TRUE(frame) << IMG_GetError();
  ASSERT_EQ(frame->w, 1280);
  ASSERT_EQ(frame->h, 800);
  // The sky: the background picture's light blue at the top left.
  Rgb sky = Pixel(frame.get(), 20, 20);
  EXPECT_GT(sky.b, 200);
  EXPECT_LT(sky.r, sky.b);
  // The right letter is drawn in pure green on its card, in the bottom third.
  int green = Count(frame.get(), 533, 800, [](Rgb p) { return p.g > 200 && p.r < 80 && p.b < 80; });
  EXPECT_GT(green, 500) << "no green letter";
  // The last star is not earned yet: its slot shows, darker than the sky in the gap beside it.
  Rgb slot = Pixel(frame.get(), 1180, 64), gap = Pixel(frame.get(), 1120, 64);
  EXPECT_GT((gap.r + gap.g + gap.b) - (slot.r + slot.g + slot.b), 90)
      << "slot " << slot.r << "," << slot.g << "," << slot.b << " against the sky " << gap.r << "," << gap.g << "," << gap.b;
  Compare(frame.get(), "middle_of_a_round");
}

// After the tenth right answer the balloons rise in their colours over the ten stars.
TEST_F(ScreenshotTest, DuringTheBalloons) {
  ASSERT_EQ(taps_.size(), 11u) << "could not play Find the letter through from a headless trace";
  Surface frame = Shoot(taps_.size(), lastTap_ + 8);
  ASSERT_TRUE(frame) << IMG_GetError();
  // Ten yellow stars in the top band.
  int yellow = Count(frame.get(), 0, 120, [](Rgb p) { return p.r > 230 && p.g > 180 && p.b < 60; });
  EXPECT_GT(yellow, 10 * 400) << "the stars are missing";
  // Balloons: saturated pixels of the balloons' own colours, red, blue and purple among them.
  auto near = [](Rgb p, Rgb c) { return std::abs(p.r - c.r) < 40 && std::abs(p.g - c.g) < 40 && std::abs(p.b - c.b) < 40; };
  int red = Count(frame.get(), 0, 800, [&](Rgb p) { return near(p, {255, 59, 48}); });
  int blue = Count(frame.get(), 0, 800, [&](Rgb p) { return near(p, {10, 132, 255}); });
  int purple = Count(frame.get(), 0, 800, [&](Rgb p) { return near(p, {191, 90, 242}); });
  EXPECT_GT(red + blue + purple, 3000) << "no balloons in their colours";
  Compare(frame.get(), "during_the_balloons");
}

}  // namespace
