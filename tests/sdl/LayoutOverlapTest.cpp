// Nothing the child should see is covered, on every screen shape from 4:3 to 20:9: every scene is
// run headless full screen at four shapes, and what it draws is laid out as the renderer lays it out;
// each picture and text is drawn alone and its ink (the pixels it really covers) compared with the
// others'. Texts must not meet each other or a button, nor lie under or over a figure of the scene
// (the sky's sun, clouds, stars and snowflakes aside); a figure must not meet a navigation button; a
// ground or backdrop drawn across the whole 16:10 screen must reach both edges on every shape, and
// the grounds together the screen's bottom.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Drawing.h"
#include "engine/core/Engine.h"
#include "engine/sdl/TextRenderer.h"
#include "engine/sdl/TextureCache.h"
#include "catalogue/ImenaKartinok.h"
#include "games/NaidiKartinki/KartinkaDragMe.h"
#include "games/NaidiKartinki/KartinkaDropMe.h"
#include "platform/Learning.h"
#include "platform/Rendering.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

struct Shape {
  const char* name;
  int w, h;
};
// The height stays, so that a pixel is the same size of the world on every shape.
constexpr Shape kShapes[] = {{"4:3", 1067, 800}, {"16:10", 1280, 800}, {"16:9", 1422, 800}, {"20:9", 1778, 800}};
constexpr int kTouch = 2;      // pixels: ink closer than this touches
constexpr int kTextGap = 6;    // pixels: two texts closer than this read as one

const char* const kScenes[] = {"_Main", "NaidiBukvu", "NaidiKartinku", "NaidiKartinki", "SostavSlovo", "Raskraska",
                               "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                               "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "Otdix"};

// The pixels a drawn thing covers, within its box.
struct Ink {
  std::string what;  // object path
  enum Kind { Text, Button, Ground, Figure } kind = Figure;
  int order = 0;
  std::uint32_t seq = 0;
  bool centred = false;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box of the covered pixels, [x0, x1) x [y0, y1)
  std::vector<std::uint8_t> on;        // (x1 - x0) * (y1 - y0)
  bool At(int x, int y) const {
    return x >= x0 && x < x1 && y >= y0 && y < y1 && on[static_cast<std::size_t>((y - y0) * (x1 - x0) + (x - x0))];
  }
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Whether two inks come within `d` pixels of each other.
bool Meet(const Ink& a, const Ink& b, int d) {
  const int x0 = std::max(a.x0, b.x0 - d), x1 = std::min(a.x1, b.x1 + d);
  const int y0 = std::max(a.y0, b.y0 - d), y1 = std::min(a.y1, b.y1 + d);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (!a.At(x, y)) continue;
      for (int dy = -d; dy <= d; ++dy)
        for (int dx = -d; dx <= d; ++dx)
          if (b.At(x + dx, y + dy)) return true;
    }
  return false;
}

std::string Box(const Ink& a) {
  return "x " + std::to_string(a.x0) + ".." + std::to_string(a.x1) + " y " + std::to_string(a.y0) + ".." + std::to_string(a.y1);
}

bool Drawn(const Ink& a, const Ink& b) { return a.order != b.order ? a.order > b.order : a.seq > b.seq; }

bool IsButtonSprite(const std::string& path) {
  for (const char* p : {"UI/Nav/", "UI/Menu/exit", "UI/Menu/rate", "UI/Menu/settings"})
    if (path.rfind(p, 0) == 0) return true;
  return false;
}

// What the sky holds may pass behind a corner button: it is not a figure of the scene. Its rain is:
// it falls where the scene's figures and words are.
bool IsSky(const std::string& path) {
  if (path.find("Drop") != std::string::npos) return false;
  for (const char* p : {"Sun", "Cloud", "Oblako", "Solnce", "Moon", "Luna", "Star", "Zvezd", "Nota", "Sharik", "Flake"})
    if (path.find(p) != std::string::npos) return true;
  return false;
}

class LayoutOverlap : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    backend().SetFullScreen(true);  // as phones and tablets run: the view is the screen's shape
  }
  void TearDown() override {
    text_.reset();
    textures_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    EngineFixture::TearDown();
  }
  void Resize(const Shape& s) {
    InputEvent e;
    e.kind = InputEvent::Resize;
    e.width = s.w;
    e.height = s.h;
    backend().Push(e);
    Frames(1);
    text_.reset();
    textures_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, s.w, s.h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface_, nullptr);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr);
    textures_ = std::make_unique<TextureCache>(renderer_, nullptr);
    text_ = std::make_unique<TextRenderer>(renderer_, Assets::Root());
    ASSERT_TRUE(text_->ok());
  }

  // Everything the world layer draws now, each drawn alone and read back.
  std::vector<Ink> Inks() {
    FrameView view;
    view.outW = surface_->w;
    view.outH = surface_->h;
    Camera* cam = Camera::main();
    const float ortho = cam && cam->orthographicSize > 0 ? cam->orthographicSize : 5;
    view.ppu = view.H() / (2 * ortho);
    if (cam) {
      view.camX = cam->gameObject().WorldPosition().x;
      view.camY = cam->gameObject().WorldPosition().y;
    }
    DrawLists lists;
    CollectFrame(engine(), view, lists);
    std::vector<Ink> out;
    // The world, then the texts of the screen's overlay (a game's counter), drawn over it.
    std::vector<DrawItem> items = lists.world;
    for (const DrawItem& it : lists.ui)
      if (it.kind == DrawKind::UIText) {
        items.push_back(it);
        items.back().order = 1 << 20;
      }
    for (const DrawItem& it : items) {
      if (it.color.a < 0.1f || !it.object) continue;
      Ink ink;
      ink.what = it.object->Path();
      ink.order = it.order;
      ink.seq = it.seq;
      SDL_Rect box{};
      // The part of the surface the item may touch: its box, turned any way.
      auto Box = [&](float cx, float cy, float w, float h, float angle) {
        float hw = w / 2, hh = h / 2;
        if (angle != 0) hw = hh = std::sqrt(hw * hw + hh * hh);
        int x0 = std::max(0, static_cast<int>(std::floor(cx - hw)) - 1), y0 = std::max(0, static_cast<int>(std::floor(cy - hh)) - 1);
        int x1 = std::min(surface_->w, static_cast<int>(std::ceil(cx + hw)) + 1);
        int y1 = std::min(surface_->h, static_cast<int>(std::ceil(cy + hh)) + 1);
        box = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderFillRect(renderer_, &box);
      };
      if (it.kind == DrawKind::Text || it.kind == DrawKind::UIText) {
        ink.kind = Ink::Text;
        const auto* b = text_->Get(*it.text, it.font ? *it.font : std::string(), it.cap, {0, 0, 0, 1}, it.w, {it.edge, it.edgeColor});
        if (!b) continue;
        float w = static_cast<float>(b->w) * b->scale * it.stretch, h = static_cast<float>(b->h) * b->scale;
        SDL_FRect dst{it.cx - w / 2, it.cy - b->centerY * b->scale, w, h};
        SDL_FPoint centre{w / 2, b->centerY * b->scale};
        Box(dst.x + w / 2, dst.y + h / 2, w, h, it.angle);
        SDL_SetTextureAlphaMod(b->tex, 255);
        SDL_RenderCopyExF(renderer_, b->tex, nullptr, &dst, it.angle, &centre, SDL_FLIP_NONE);
      } else if (it.kind == DrawKind::Sprite) {
        const std::string& path = it.sprite->path;
        // A ground or backdrop: as wide as the 16:10 screen, or nearly.
        const bool wide = it.w >= 0.85f * 16 * view.ppu;
        // One in the middle must reach both edges (a strip of a moving road is as wide, but off to
        // one side, and another strip takes the rest).
        ink.centred = std::fabs(it.cx - view.W() / 2) < view.ppu;
        ink.kind = IsButtonSprite(path) ? Ink::Button : wide ? Ink::Ground : Ink::Figure;
        SDL_Texture* tex = textures_->Get(*it.sprite, it.w, it.h);
        if (!tex) continue;
        Box(it.cx, it.cy, it.w, it.h, it.angle);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_FRect dst{it.cx - it.w / 2, it.cy - it.h / 2, it.w, it.h};
        SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, it.angle, nullptr, static_cast<SDL_RendererFlip>(it.flip));
      } else {
        continue;
      }
      SDL_RenderFlush(renderer_);
      Read(ink, box);
      if (!ink.empty()) out.push_back(std::move(ink));
    }
    return out;
  }

  // The covered pixels (alpha at least a half) of what the surface holds.
  void Read(Ink& ink, const SDL_Rect& box) const {
    const auto* px = static_cast<const std::uint32_t*>(surface_->pixels);
    const int pitch = surface_->pitch / 4;
    int x0 = box.x + box.w, y0 = box.y + box.h, x1 = box.x, y1 = box.y;
    for (int y = box.y; y < box.y + box.h; ++y)
      for (int x = box.x; x < box.x + box.w; ++x)
        if ((px[y * pitch + x] >> 24) >= 128) {
          x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
        }
    ink.x0 = x0, ink.y0 = y0, ink.x1 = x1, ink.y1 = y1;
    if (ink.empty()) return;
    ink.on.assign(static_cast<std::size_t>((x1 - x0) * (y1 - y0)), 0);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        ink.on[static_cast<std::size_t>((y - y0) * (x1 - x0) + (x - x0))] = (px[y * pitch + x] >> 24) >= 128;
  }

  // The faults of one moment of one scene on one shape. `overFigures`: a text lying over a figure is
  // a fault too (where nothing is meant to be written over a picture).
  // `wholeOnScreen`: nothing but a ground may run off the screen's sides (a game's cards and frames);
  // `skyAtRest`: what crossed the sky has gone or stopped whole on the screen, not half off its side
  // (scenery such as a tree at the edge may be cut).
  std::vector<std::string> Faults(const std::string& where, bool overFigures = true, bool wholeOnScreen = false,
                                  bool skyAtRest = false) {
    std::vector<Ink> inks = Inks();
    std::vector<std::string> faults;
    auto fault = [&](const std::string& f) { faults.push_back(where + ": " + f); };
    const int W = surface_->w, H = surface_->h;
    for (std::size_t i = 0; i < inks.size(); ++i) {
      const Ink& a = inks[i];
      if (a.kind == Ink::Ground && a.centred && (a.x0 > 1 || a.x1 < W - 1))
        fault(a.what + " stops short of the screen's edges (" + std::to_string(a.x0) + " to " + std::to_string(a.x1) + ")");
      if ((wholeOnScreen || (skyAtRest && IsSky(a.what))) && a.kind != Ink::Ground && (a.x0 <= 0 || a.x1 >= W))
        fault(a.what + " runs off the screen's side (" + Box(a) + ")");
      if (wholeOnScreen && a.kind != Ink::Ground && (a.y0 <= 0 || a.y1 >= H))
        fault(a.what + " runs off the screen's top or bottom (" + Box(a) + ")");

      for (std::size_t j = 0; j < inks.size(); ++j) {
        const Ink& b = inks[j];
        if (i == j) continue;
        // One thing's pieces: a piece and its parent, or two pieces of one parent (a brush's letter on
        // its badge).
        auto parent = [](const std::string& w) { return w.substr(0, w.rfind('/') == std::string::npos ? 0 : w.rfind('/')); };
        const bool family = a.what.rfind(b.what + "/", 0) == 0 || b.what.rfind(a.what + "/", 0) == 0 ||
                            (!parent(a.what).empty() && parent(a.what) == parent(b.what));
        if (a.kind == Ink::Text && b.kind == Ink::Text && i < j && Meet(a, b, kTextGap))
          fault("the texts " + a.what + " and " + b.what + " touch");
        if (a.kind == Ink::Text && b.kind == Ink::Button && !family && Meet(a, b, kTouch))
          fault("the text " + a.what + " touches the button " + b.what);
        if (a.kind == Ink::Text && b.kind == Ink::Figure && !family && Drawn(b, a) && Meet(a, b, 0))
          fault("the text " + a.what + " is under " + b.what);
        if (overFigures && a.kind == Ink::Text && b.kind == Ink::Figure && !family && !Drawn(b, a) && !IsSky(b.what) &&
            Meet(a, b, 0))
          fault("the text " + a.what + " lies over " + b.what);
        if (a.kind == Ink::Figure && b.kind == Ink::Button && !family && !IsSky(a.what) && Meet(a, b, kTouch))
          fault(a.what + " meets the button " + b.what + " (its ink " + Box(a) + ", the button's " + Box(b) + ")");
      }
    }
    // Where grounds come down into the screen's lowest quarter, together they reach its bottom.
    bool low = false;
    for (const Ink& a : inks) low |= a.kind == Ink::Ground && a.y1 > H * 3 / 4;
    if (low) {
      int bare = 0;
      for (int x = 0; x < W; ++x) {
        bool covered = false;
        for (const Ink& a : inks) covered |= (a.kind == Ink::Ground || a.kind == Ink::Figure) && a.At(x, H - 2);
        bare += !covered;
      }
      if (bare > 0) fault("the ground leaves " + std::to_string(bare) + " pixels of the screen's bottom bare");
    }
    return faults;
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<TextRenderer> text_;
};

std::string Join(const std::vector<std::string>& v) {
  std::ostringstream o;
  for (auto& s : v) o << "\n  " << s;
  return o.str();
}

bool IsGame(const std::string& scene) {
  for (const char* g : {"NaidiBukvu", "NaidiKartinku", "NaidiKartinki", "SostavSlovo", "Raskraska"})
    if (scene == g) return true;
  return false;
}

// Every scene, a little after it has come in, while its animal acts (a letter scene's second act,
// from 12.3 s, sends things up beside the word) and once all is still; a game's pieces whole on the
// screen.
TEST_F(LayoutOverlap, EveryScene) {
  std::vector<std::string> faults;
  for (const Shape& s : kShapes) {
    Resize(s);
    for (const char* scene : kScenes) {
      LoadScene(scene);
      const double start = now();
      // (At 0.3 s a game's first pieces wait out of sight to come in; a letter scene's animal may be
      // walking in past the corner.)
      for (double at : {0.3, 3.0, 6.0, 9.0, 12.0, 15.0, 18.0, 24.0}) {
        if (at < 1 && !IsGame(scene)) continue;
        RunUntil(start + at);
        auto f = Faults(std::string(scene) + " " + s.name + " at " + std::to_string(static_cast<int>(at)) + " s", true,
                        IsGame(scene), at > 20);
        faults.insert(faults.end(), f.begin(), f.end());
      }
    }
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Join(faults);
}

// Find the picture's counter at its widest, in the tenth round, stays whole on the screen.
TEST_F(LayoutOverlap, TheLastRoundsCounterStaysOnTheScreen) {
  for (const Shape& shape : kShapes) {
    Resize(shape);
    LoadScene("NaidiKartinku");
    RunUntil(now() + 3);
    GameObject* counter = FindObject("Canvas/Schetchik");
    UIText* text = counter ? counter->GetComponent<UIText>() : nullptr;
    ASSERT_NE(text, nullptr);
    text->SetText("10/10");
    bool seen = false;
    for (const Ink& i : Inks()) seen |= i.what == "Canvas/Schetchik";
    EXPECT_TRUE(seen) << shape.name;
    auto f = Faults(std::string("NaidiKartinku ") + shape.name + " in the tenth round", true, true);
    EXPECT_TRUE(f.empty()) << Join(f);
  }
}

// Find the picture: every picture of the catalogue, on a card, lies inside its card's frame; the
// frame cuts off no snout, tine or tail.
TEST_F(LayoutOverlap, EveryPictureInsideItsFrame) {
  Resize(kShapes[1]);
  LoadScene("NaidiKartinku");
  RunUntil(now() + 3);  // the cards are up
  GameObject* card = FindObject("Cards/Card0");
  ASSERT_NE(card, nullptr);
  SpriteRenderer* picture = card->GetComponent<SpriteRenderer>();
  ASSERT_NE(picture, nullptr);
  std::vector<std::string> cut;
  for (const std::string& name : ImenaKartinok::NachalnyiPoryadok()) {
    picture->SetSprite(Assets::LoadSprite(name));
    std::vector<Ink> inks = Inks();
    const Ink *p = nullptr, *frame = nullptr;
    for (const Ink& i : inks) {
      if (i.what == "Cards/Card0") p = &i;
      if (i.what == "Cards/Card0/Ramka") frame = &i;
    }
    ASSERT_TRUE(p && frame) << name;
    if (Meet(*p, *frame, 0)) cut.push_back(name);
  }
  EXPECT_TRUE(cut.empty()) << cut.size() << " pictures cut by their frame:" << Join(cut);
}

// The moments of the drag games that bring a picture over the letters: a picture placed on its frame
// in Pictures to letters leaves its letter seen, and the word's picture at the top of its pulse in
// Compose the word stays clear of the frames and letters below it.
TEST_F(LayoutOverlap, PicturesLeaveTheLettersSeen) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Resize(shape);
    LoadScene("NaidiKartinki");
    RunUntil(now() + 3.5);  // the pictures are in
    for (int f = 0; f < 3; ++f) {
      GameObject* frame = FindObject("Ramki/Ramka" + std::to_string(f));
      ASSERT_NE(frame, nullptr);
      auto* drop = frame->GetComponent<KartinkaDropMe>();
      ASSERT_NE(drop, nullptr);
      for (int slot = 0; slot < 3; ++slot) {
        GameObject* o = FindObject("Sloty/Slot" + std::to_string(slot) + "/Kartinka");
        auto* k = o ? o->GetComponent<KartinkaDragMe>() : nullptr;
        if (!k || k->slovo != drop->slovo) continue;
        PointerEvent e;
        e.type = PointerEventType::Drop;
        e.dragged = o;
        drop->OnPointer(e);
      }
    }
    RunUntil(now() + 1.3);  // placed, named, pulsed; the next round is not laid out yet
    // A placed picture's letter is written over the picture's corner, on purpose.
    auto f = Faults("NaidiKartinki with its pictures placed", false);
    EXPECT_TRUE(f.empty()) << Join(f);
    for (int i = 0; i < 3; ++i) {
      const std::string letter = "Ramki/Ramka" + std::to_string(i) + "/Bukva";
      bool seen = false;
      for (const Ink& ink : Inks()) seen |= ink.what == letter;
      EXPECT_TRUE(seen) << letter;
    }

    LoadScene("SostavSlovo");
    RunUntil(now() + 3);  // the word's pieces are in
    GameObject* picture = FindObject("PicturePlace/Kartinka");
    ASSERT_NE(picture, nullptr);
    picture->SetLocalScale({1.4f, 1.4f, 1.4f});  // the top of the pulse that ends a word
    std::vector<Ink> inks = Inks();
    const Ink* p = nullptr;
    for (const Ink& i : inks)
      if (i.what == "PicturePlace/Kartinka") p = &i;
    ASSERT_NE(p, nullptr);
    for (const Ink& i : inks)
      if (i.what.rfind("Slovo/", 0) == 0) {
        EXPECT_FALSE(Meet(*p, i, kTouch)) << "the picture meets " << i.what;
      }
    auto g = Faults("SostavSlovo at the top of the pulse");
    EXPECT_TRUE(g.empty()) << Join(g);
  }
}

// The grown-ups' windows in both languages keep every text off their panel's rim, side to side, and
// each button's label clear of its button's edges: the settings, the progress page with a letter's
// numbers, and its question before starting again. (A button may sit on the rim at the bottom, on
// purpose.)
TEST_F(LayoutOverlap, GrownupTextsStayInsideTheirPanels) {
  for (Learning::Game g : {Learning::Game::NaidiBukvu, Learning::Game::SostavSlovo}) {
    Learning::Asked(g, 'B');
    Learning::Right(g, 'B');
  }
  std::vector<std::string> faults;
  auto check = [&](const std::string& window, const std::string& where) {
    std::vector<Ink> inks = Inks();
    const Ink* panel = nullptr;
    for (const Ink& i : inks)
      if (i.what == window + "/Panel") panel = &i;
    if (!panel) {
      faults.push_back(where + ": no " + window + "/Panel drawn");
      return;
    }
    // The panel's picture: its face from 8 to 504 of 512 across, the rim's inner edge at 24 and 488.
    const float rim = 16.0f / 496.0f * static_cast<float>(panel->x1 - panel->x0);
    const int x0 = panel->x0 + static_cast<int>(std::lround(rim)), x1 = panel->x1 - static_cast<int>(std::lround(rim));
    int texts = 0;
    for (const Ink& i : inks) {
      if (i.kind != Ink::Text || i.what.rfind(window + "/", 0) != 0) continue;
      ++texts;
      // A button's label keeps clear of its button's face: the face is 112 of the picture's 120 high
      // (a shadow under it), and a label closer than 8% of that to its edge fills the button.
      const std::string owner = i.what.substr(0, i.what.rfind('/'));
      for (const Ink& b : inks)
        if (b.what == owner && i.what == owner + "/Label") {
          const float faceH = 112.0f / 120.0f * static_cast<float>(b.y1 - b.y0);
          const int m = static_cast<int>(std::lround(0.08f * faceH));
          if (i.x0 < b.x0 + m || i.x1 > b.x1 - m || i.y0 < b.y0 + m || i.y1 > b.y0 + static_cast<int>(faceH) - m)
            faults.push_back(where + ": " + i.what + " fills its button to the edge (" + Box(i) + ", the button's " +
                             Box(b) + ")");
        }
      if (i.x0 < x0 || i.x1 > x1)
        faults.push_back(where + ": " + i.what + " runs onto the rim (" + Box(i) + ", inside x " + std::to_string(x0) +
                         ".." + std::to_string(x1) + ")");
    }
    if (texts < 5) faults.push_back(where + ": only " + std::to_string(texts) + " texts in " + window);
  };
  for (const Shape& shape : kShapes) {
    Resize(shape);
    for (const char* language : {"English", "Russian"}) {
      const std::string where = std::string(shape.name) + " " + language;
      LoadScene("_Main");
      RunUntil(now() + 2.5);
      GameObject* settings = FindObject("SettingsController");
      GameObject* progress = FindObject("Progress");
      ASSERT_TRUE(settings && progress);
      ASSERT_EQ(settings->SendMessage("ProshliControl"), 1);
      ASSERT_EQ(settings->SendMessage(std::string("Najali") + language), 1);
      RunUntil(now() + 1.2);
      check("SettingsController/Okno", where + " settings");
      ASSERT_EQ(settings->SendMessage("NajaliProgress"), 1);
      RunUntil(now() + 1.2);
      OpArg b;
      b.kind = OpArg::Int;
      b.i = 1;
      ASSERT_EQ(progress->SendMessage("NajaliNaBukvu", b), 1);
      RunUntil(now() + 0.5);
      check("Progress/Okno", where + " progress, B chosen");
      ASSERT_EQ(progress->SendMessage("NajaliNachatZanovo"), 1);
      RunUntil(now() + 0.5);
      check("Progress/Okno", where + " progress, asking to start again");
    }
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Join(faults);
}

}  // namespace
