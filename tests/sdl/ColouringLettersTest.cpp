// The colouring book's letters read on every page at 1280x800: the real scene shows each of its 26
// pictures in turn, and each letter on it is drawn as the renderer draws it, alone, and measured:
// its dark ink at least 40 pixels tall, a WCAG contrast of at least 4.5:1 between that ink and the
// light edge around it (both as drawn, not as asked for), the edge there on every side, and no
// letter within a few pixels of another's edge. Every brush stands out on the background as drawn, however
// pale the colour it carries: the darkest pixel across its side reaches 3:1 on the background beside it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Drawing.h"
#include "engine/sdl/SceneRenderer.h"
#include "engine/sdl/TextRenderer.h"
#include "games/Raskraska/KistiController.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;
using Rgb = std::array<double, 3>;

constexpr int kMinHeight = 40;      // pixels at 1280x800
constexpr double kMinContrast = 4.5;
constexpr int kMinEdge = 2;         // pixels of edge beyond the ink on each side
constexpr int kGap = 6;             // pixels between two letters' edges (closer, they read as one)

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(const Rgb& c) { return 0.2126 * Linear(c[0]) + 0.7152 * Linear(c[1]) + 0.0722 * Linear(c[2]); }
double Contrast(const Rgb& a, const Rgb& b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// One letter as drawn: its covered pixels (alpha at least a half), which of them are its ink (the
// dark ones: nearer the darkest than the lightest drawn pixel), and the mean colours of the two.
struct Letter {
  std::string what;
  int x0 = 0, y0 = 0, w = 0, h = 0;  // screen box of the texture
  std::vector<std::uint8_t> cover, ink;
  Rgb inkColour{}, edgeColour{};
  int inkTop = 0, inkBottom = 0, inkLeft = 0, inkRight = 0;  // inclusive, screen
  int boxTop = 0, boxBottom = 0, boxLeft = 0, boxRight = 0;
  bool At(int x, int y) const {
    return x >= x0 && x < x0 + w && y >= y0 && y < y0 + h && cover[static_cast<std::size_t>((y - y0) * w + (x - x0))];
  }
};

bool Near(const Letter& a, const Letter& b, int d) {
  if (a.boxRight + d < b.boxLeft || b.boxRight + d < a.boxLeft || a.boxBottom + d < b.boxTop || b.boxBottom + d < a.boxTop)
    return false;
  for (int y = a.boxTop; y <= a.boxBottom; ++y)
    for (int x = a.boxLeft; x <= a.boxRight; ++x) {
      if (!a.At(x, y)) continue;
      for (int dy = -d; dy <= d; ++dy)
        for (int dx = -d; dx <= d; ++dx)
          if (b.At(x + dx, y + dy)) return true;
    }
  return false;
}

class ColouringLetters : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    backend().SetFullScreen(true);
    InputEvent e;
    e.kind = InputEvent::Resize;
    e.width = 1280;
    e.height = 800;
    backend().Push(e);
    Frames(1);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface_, nullptr);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr);
    text_ = std::make_unique<TextRenderer>(renderer_, Assets::Root());
    ASSERT_TRUE(text_->ok());
  }
  void TearDown() override {
    text_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    EngineFixture::TearDown();
  }

  // The letters of the picture on screen, each drawn alone and read back.
  std::vector<Letter> Letters(const std::string& picture) {
    FrameView view;
    view.outW = surface_->w;
    view.outH = surface_->h;
    Camera* cam = Camera::main();
    view.ppu = view.H() / (2 * (cam && cam->orthographicSize > 0 ? cam->orthographicSize : 5));
    if (cam) view.camX = cam->gameObject().WorldPosition().x, view.camY = cam->gameObject().WorldPosition().y;
    DrawLists lists;
    CollectFrame(engine(), view, lists);
    std::vector<Letter> out;
    for (const DrawItem& it : lists.world) {
      if (it.kind != DrawKind::Text || !it.object || it.object->Path().rfind(picture + "/", 0) != 0) continue;
      Letter l;
      l.what = it.object->Path();
      const auto* b = text_->Get(*it.text, it.font ? *it.font : std::string(), it.cap, it.color, it.w, {it.edge, it.edgeColor});
      if (!b) {
        ADD_FAILURE() << l.what << " is not drawn";
        continue;
      }
      const float w = static_cast<float>(b->w) * b->scale * it.stretch, h = static_cast<float>(b->h) * b->scale;
      SDL_FRect dst{it.cx - w / 2, it.cy - b->centerY * b->scale, w, h};
      l.x0 = std::max(0, static_cast<int>(std::floor(dst.x)) - 1);
      l.y0 = std::max(0, static_cast<int>(std::floor(dst.y)) - 1);
      l.w = std::min(surface_->w, static_cast<int>(std::ceil(dst.x + w)) + 1) - l.x0;
      l.h = std::min(surface_->h, static_cast<int>(std::ceil(dst.y + h)) + 1) - l.y0;
      SDL_Rect box{l.x0, l.y0, l.w, l.h};
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
      SDL_RenderFillRect(renderer_, &box);
      SDL_SetTextureBlendMode(b->tex, SDL_BLENDMODE_NONE);  // the texture's own pixels, scaled
      SDL_SetTextureAlphaMod(b->tex, 255);
      SDL_RenderCopyF(renderer_, b->tex, nullptr, &dst);
      SDL_SetTextureBlendMode(b->tex, SDL_BLENDMODE_BLEND);
      SDL_RenderFlush(renderer_);
      const auto* px = static_cast<const std::uint32_t*>(surface_->pixels);
      const int pitch = surface_->pitch / 4;
      auto rgb = [](std::uint32_t p) {
        return Rgb{((p >> 16) & 0xff) / 255.0, ((p >> 8) & 0xff) / 255.0, (p & 0xff) / 255.0};
      };
      double darkest = 1, lightest = 0;
      for (int y = l.y0; y < l.y0 + l.h; ++y)
        for (int x = l.x0; x < l.x0 + l.w; ++x)
          if ((px[y * pitch + x] >> 24) >= 250) {
            double lum = Luminance(rgb(px[y * pitch + x]));
            darkest = std::min(darkest, lum), lightest = std::max(lightest, lum);
          }
      l.cover.assign(static_cast<std::size_t>(l.w * l.h), 0);
      l.ink.assign(l.cover.size(), 0);
      Rgb inkSum{}, edgeSum{};
      int inkN = 0, edgeN = 0;
      l.inkTop = l.boxTop = 1 << 20, l.inkLeft = l.boxLeft = 1 << 20;
      l.inkBottom = l.boxBottom = -1, l.inkRight = l.boxRight = -1;
      for (int y = l.y0; y < l.y0 + l.h; ++y)
        for (int x = l.x0; x < l.x0 + l.w; ++x) {
          const std::uint32_t p = px[y * pitch + x];
          if ((p >> 24) < 128) continue;
          const std::size_t i = static_cast<std::size_t>((y - l.y0) * l.w + (x - l.x0));
          l.cover[i] = 1;
          l.boxTop = std::min(l.boxTop, y), l.boxBottom = std::max(l.boxBottom, y);
          l.boxLeft = std::min(l.boxLeft, x), l.boxRight = std::max(l.boxRight, x);
          const Rgb c = rgb(p);
          const double lum = Luminance(c);
          const bool ink = std::sqrt(lum) - std::sqrt(darkest) < std::sqrt(lightest) - std::sqrt(lum);
          l.ink[i] = ink;
          if (ink) {
            l.inkTop = std::min(l.inkTop, y), l.inkBottom = std::max(l.inkBottom, y);
            l.inkLeft = std::min(l.inkLeft, x), l.inkRight = std::max(l.inkRight, x);
          }
          if ((p >> 24) < 250) continue;
          Rgb& sum = ink ? inkSum : edgeSum;
          (ink ? inkN : edgeN)++;
          for (int k = 0; k < 3; ++k) sum[static_cast<std::size_t>(k)] += c[static_cast<std::size_t>(k)];
        }
      for (int k = 0; k < 3; ++k) {
        l.inkColour[static_cast<std::size_t>(k)] = inkN ? inkSum[static_cast<std::size_t>(k)] / inkN : 0;
        l.edgeColour[static_cast<std::size_t>(k)] = edgeN ? edgeSum[static_cast<std::size_t>(k)] / edgeN : 0;
      }
      out.push_back(std::move(l));
    }
    return out;
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<TextRenderer> text_;
};

TEST_F(ColouringLetters, EveryPagesLettersReadAt1280x800) {
  LoadScene("Raskraska");
  RunUntil(now() + 1.5);
  KistiController* c = KistiController::instance.get();
  ASSERT_NE(c, nullptr);
  std::vector<std::string> faults;
  int count = 0;
  double lowest = 1e9, shortest = 1e9;
  std::string lowestWhat, shortestWhat;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (letter != 'A') {
      c->NextButtonClick();
      RunUntil(now() + 1.2);  // slid in, the one before gone
    }
    const std::string picture = std::string("Kartinki/Kartinka_") + letter;
    std::vector<Letter> letters = Letters(picture);
    if (letters.empty()) faults.push_back(picture + " shows no letters");
    for (const Letter& l : letters) {
      ++count;
      const int height = l.inkBottom - l.inkTop + 1;
      const double contrast = Contrast(l.inkColour, l.edgeColour);
      if (height < shortest) shortest = height, shortestWhat = l.what;
      if (contrast < lowest) lowest = contrast, lowestWhat = l.what;
      char fig[160];
      std::snprintf(fig, sizeof fig, " (%d px tall, contrast %.2f:1, edge %d %d %d %d px)", height, contrast,
                    l.inkLeft - l.boxLeft, l.boxRight - l.inkRight, l.inkTop - l.boxTop, l.boxBottom - l.inkBottom);
      if (height < kMinHeight) faults.push_back(l.what + " is under " + std::to_string(kMinHeight) + " px" + fig);
      if (contrast < kMinContrast) faults.push_back(l.what + "'s ink and edge are under 4.5:1" + fig);
      if (std::min({l.inkLeft - l.boxLeft, l.boxRight - l.inkRight, l.inkTop - l.boxTop, l.boxBottom - l.inkBottom}) <
          kMinEdge)
        faults.push_back(l.what + " has no edge on a side" + fig);
      if (Luminance(l.inkColour) > Luminance(l.edgeColour)) faults.push_back(l.what + "'s ink is lighter than its edge");
    }
    for (std::size_t i = 0; i < letters.size(); ++i)
      for (std::size_t j = i + 1; j < letters.size(); ++j)
        if (Near(letters[i], letters[j], kGap)) faults.push_back(letters[i].what + " and " + letters[j].what + " touch");
  }
  std::printf("colouring letters: %d on 26 pages; shortest %.0f px (%s), lowest contrast %.2f:1 (%s)\n", count,
              shortest, shortestWhat.c_str(), lowest, lowestWhat.c_str());
  std::ostringstream o;
  for (auto& f : faults) o << "\n  " << f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << o.str();
  EXPECT_GE(count, 26 * 5) << "a letter for each press at least";
}

TEST_F(ColouringLetters, EveryPagesBrushesStandOutOnTheBackground) {
  SceneRenderer scene(renderer_, Assets::Root(), nullptr);
  LoadScene("Raskraska");
  RunUntil(now() + 2.0);
  KistiController* c = KistiController::instance.get();
  ASSERT_NE(c, nullptr);
  const auto* px = static_cast<const std::uint32_t*>(surface_->pixels);
  const int pitch = surface_->pitch / 4;
  auto rgb = [&](int x, int y) {
    const std::uint32_t p = px[y * pitch + x];
    return Rgb{((p >> 16) & 0xff) / 255.0, ((p >> 8) & 0xff) / 255.0, (p & 0xff) / 255.0};
  };
  std::vector<std::string> faults;
  double lowest = 1e9;
  std::string lowestWhat;
  int brushes = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (letter != 'A') {
      c->NextButtonClick();
      RunUntil(now() + 2.0);  // the picture slid in, the brushes in their row
    }
    scene.Prepare(engine(), now());
    scene.Draw(now());
    SDL_RenderFlush(renderer_);
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const double ppu = surface_->h / (2.0 * cam->orthographicSize);
    const Vec3 camPos = cam->gameObject().WorldPosition();
    for (auto& ref : c->massivKistey) {
      GameObject* kist = ref.get();
      if (!kist || !kist->activeInHierarchy()) continue;
      ++brushes;
      // Across the brush's head at its badge, from the gap beside it (0.65 from its middle, half way
      // to the next brush) to the badge's edge (0.28).
      const Vec3 w = kist->WorldPosition();
      const int y = static_cast<int>(std::lround(surface_->h / 2.0 - (w.y - 0.36 - camPos.y) * ppu));
      const double cx = surface_->w / 2.0 + (w.x - camPos.x) * ppu;
      const int x0 = static_cast<int>(std::lround(cx - 0.62 * ppu)), x1 = static_cast<int>(std::lround(cx - 0.3 * ppu));
      ASSERT_TRUE(x0 >= 0 && x1 < surface_->w && y >= 0 && y < surface_->h) << kist->Path();
      const Rgb fon = rgb(x0, y);
      double best = 0;
      for (int x = x0; x <= x1; ++x) best = std::max(best, Contrast(rgb(x, y), fon));
      const std::string what = std::string(1, letter) + " " + kist->Path();
      if (best < lowest) lowest = best, lowestWhat = what;
      if (best < 3.0) faults.push_back(what + ": " + std::to_string(best) + ":1 on the background");
    }
  }
  std::printf("colouring brushes: %d on 26 pages; lowest contrast of a brush's side %.2f:1 (%s)\n", brushes, lowest,
              lowestWhat.c_str());
  std::ostringstream o;
  for (auto& f : faults) o << "\n  " << f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << o.str();
  EXPECT_GE(brushes, 26);
}

}  // namespace
