// What the window shows of a running engine's scene: SDL's software renderer on a surface of its
// own, in this process.
#include "engine/sdl/SceneRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/core/Drawing.h"
#include "platform/Registry.h"
#include "platform/Scenes.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

class SceneRendererTest : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(surface_);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_TRUE(renderer_) << SDL_GetError();
    scene_ = std::make_unique<SceneRenderer>(renderer_, tmp.path(), nullptr);
  }
  void TearDown() override {
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    EngineFixture::TearDown();
  }
  // Draws the engine's scene as it is now; the number of pixels that are mostly green.
  int GreenPixels() {
    scene_->Prepare(engine(), now());
    scene_->Draw(now());
    int n = 0;
    for (int y = 0; y < surface_->h; ++y)
      for (int x = 0; x < surface_->w; ++x) {
        Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch)[x];
        n += ((p >> 8) & 0xff) > 100 && ((p >> 16) & 0xff) < 60;
      }
    return n;
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SceneRenderer> scene_;
};

// An effect that does not play on waking shows nothing until code plays it; then its particles
// show at once, and again for a second play once the first has died.
TEST_F(SceneRendererTest, PlayedEffectShowsItsParticles) {
  LoadSceneText(R"({"format":1,"objects":[
    {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5}]},
    {"name":"Win","components":[{"type":"ParticleEffect","playOnAwake":false,"startColor":"#00FF00",
      "count":40,"lifetime":0.5,"speed":2,"size":0.6}]}]})");
  Frames(2);
  EXPECT_EQ(GreenPixels(), 0);
  auto* effect = FindObject("Win")->GetComponent<ParticleEffect>();
  effect->Play();
  EXPECT_GT(GreenPixels(), 50);
  ASSERT_EQ(Trace("particles").size(), 1u);
  RunUntil(now() + 0.6);
  EXPECT_EQ(GreenPixels(), 0) << "its particles die";
  effect->Play();
  EXPECT_GT(GreenPixels(), 50);
}

// A drawable no backend knows: it composes primitives in its own Draw. Two green discs 40 pixels
// across, 100 apart, and a red square added after the second, over it.
class SrTwoSpots : public Drawable {
  ZV_COMPONENT(SrTwoSpots)
 public:
  void Draw(DrawOut& out) override {
    GameObject& o = gameObject();
    DrawItem spot;
    spot.kind = DrawKind::Disc;
    spot.object = &o;
    spot.color = {0, 1, 0, 1};
    out.Place(o, spot);
    spot.w = spot.h = 40;
    DrawItem second = spot;
    second.cx += 100;
    DrawItem cover = second;
    cover.kind = DrawKind::Fill;
    cover.color = {1, 0, 0, 1};
    cover.w = cover.h = 50;
    out.World(spot);
    out.World(second);
    out.World(cover);
  }
};
ZV_REGISTER_COMPONENT(SrTwoSpots);

// The renderer draws it with nothing added for it, its items in the order it gave them, and not at
// all once its object is switched off.
TEST_F(SceneRendererTest, ANewDrawableIsDrawnFromItsOwnPrimitives) {
  LoadSceneText(R"({"format":1,"objects":[
    {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5}]},
    {"name":"Spots","pos":[-2,0,0],"components":[{"type":"SrTwoSpots"}]}]})");
  Frames(1);
  const float disc = 3.14159f * 20 * 20;
  EXPECT_NEAR(GreenPixels(), disc, disc * 0.1f) << "one disc: the other is under the square";
  FindObject("Spots")->SetActive(false);
  EXPECT_EQ(GreenPixels(), 0);
}

}  // namespace

namespace {
// The green pixels' bounding box on a surface: width and height.
std::pair<int, int> GreenBox(SDL_Surface* s) {
  int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
      if (((p >> 8) & 0xff) > 100 && ((p >> 16) & 0xff) < 60) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  return {x1 - x0 + 1, y1 - y0 + 1};
}
}  // namespace

// The grown-ups' windows' backdrop, a small SVG of one colour stretched far past the screen, dims
// every pixel of it evenly and costs no more texture memory than the screen it covers.
TEST_F(SceneRendererTest, FlatBackdropIsDrawnAsARectangle) {
  SceneRenderer scene(renderer_, ZV_SOURCE_ASSETS, nullptr);
  LoadSceneText(R"({"format":1,"objects":[
    {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5,"background":"#FFFFFF"}]},
    {"name":"Fon","prefab":"Prefabs/Backdrop"}]})");
  ASSERT_TRUE(FindObject("Fon"));
  scene.Prepare(engine(), now());
  scene.Draw(now());
  EXPECT_LE(scene.textures().bytes(), static_cast<std::size_t>(surface_->w) * surface_->h * 4);
  int off = 0;
  for (int y = 0; y < surface_->h; ++y)
    for (int x = 0; x < surface_->w; ++x) {
      Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch)[x];
      // White under black at 0.55.
      for (int shift : {0, 8, 16}) off += std::abs(static_cast<int>((p >> shift) & 0xff) - 115) > 2;
    }
  EXPECT_EQ(off, 0);
}

// A scene built in the background and held back (a menu button's hold) has its pictures made while
// it is held, in the background, and its texts a few a frame, so that its first frame finds them
// ready; their coming does not draw the still screen of the scene on show again.
TEST_F(SceneRendererTest, HeldScenesPicturesAreMadeDuringTheHold) {
  SceneRenderer scene(renderer_, ZV_SOURCE_ASSETS, nullptr);
  scene.SetProgressive(true);
  LoadSceneText(R"({"format":1,"objects":[{"name":"Main Camera","components":[{"type":"Camera"}]}]})");
  auto load = SceneManager::LoadSceneAsync("G", false);
  ASSERT_TRUE(load);
  int redrawn = 0;
  for (int i = 0; i < 400 && (scene.textures().size() < 3 || scene.textures().bytes() == 0); ++i) {
    Frames(1);
    if (scene.Prepare(engine(), now())) {
      ++redrawn;
      scene.Draw(now());
    }
    SDL_Delay(5);
  }
  EXPECT_EQ(redrawn, 1) << "the still screen drawn once";
  EXPECT_GE(load->progress(), 0.9f);
  EXPECT_FALSE(load->isDone()) << "still held";
  EXPECT_GE(scene.textures().size(), 3u) << "the held scene's pictures";
  EXPECT_GE(scene.textCount(), 2u) << "its letter and word";
  EXPECT_GT(scene.textures().bytes(), 0u);
}

// A world text with a wrap width breaks into lines no wider than it; without one it stays one line.
TEST_F(SceneRendererTest, WrapWidthBreaksAWorldTextIntoLines) {
  SceneRenderer scene(renderer_, ZV_SOURCE_ASSETS, nullptr);  // the app's fonts
  std::pair<int, int> boxes[2];
  for (int wrapped = 0; wrapped < 2; ++wrapped) {
    LoadSceneText(std::string(R"({"format":1,"objects":[
      {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5,"background":"#000000"}]},
      {"name":"T","components":[{"type":"TextMesh","text":"one two three four five six","fontSize":0.3,
       "color":"#00FF00")") + (wrapped ? R"(,"wrapWidth":4)" : "") + "}]}]}");
    scene.Prepare(engine(), now());
    scene.Draw(now());
    boxes[wrapped] = GreenBox(surface_);
  }
  const float ppu = static_cast<float>(surface_->h) / 10;
  EXPECT_GT(boxes[0].first, 4 * ppu) << "one line, wider than the wrap width";
  EXPECT_LE(boxes[1].first, 4 * ppu + 1);
  EXPECT_GT(boxes[1].second, 2 * boxes[0].second) << "three or more lines";
}

// Texts beyond the view are not rendered; those near it (a picture's letters on their way in) are
// rendered a few a frame before they show, so that they cost nothing in the frame they come in.
TEST_F(SceneRendererTest, TextsOnTheirWayInAreMadeAFewAFrameAndFarOnesNever) {
  SceneRenderer scene(renderer_, ZV_SOURCE_ASSETS, nullptr);  // the app's fonts
  std::string objects = R"({"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5}]},
    {"name":"Here","components":[{"type":"TextMesh","text":"A","fontSize":0.5}]},
    {"name":"Far","pos":[1000,0,0],"components":[{"type":"TextMesh","text":"F","fontSize":0.5}]})";
  for (int i = 0; i < 4; ++i)  // the view is 16 units wide: these are just past its right edge
    objects += R"(,{"name":"Near)" + std::to_string(i) + R"(","pos":[)" + std::to_string(11 + i) +
               R"(,0,0],"components":[{"type":"TextMesh","text":"N)" + std::to_string(i) +
               R"(","fontSize":0.5,"outlineWidth":0.05}]})";
  LoadSceneText(R"({"format":1,"objects":[)" + objects + "]}");
  auto frame = [&] {
    scene.Prepare(engine(), now());
    scene.Draw(now());
  };
  frame();
  EXPECT_EQ(scene.textCount(), 1u + SceneRenderer::kSoonTextsAFrame) << "the one shown and three on their way";
  frame();
  frame();
  EXPECT_EQ(scene.textCount(), 5u) << "all but the far one";
  for (int i = 0; i < 4; ++i) FindObject("Near" + std::to_string(i))->SetLocalPosition({-6.f + 3 * i, 2, 0});
  frame();
  EXPECT_EQ(scene.textCount(), 5u) << "in view, made already";
  FindObject("Far")->SetLocalPosition({0, -3, 0});
  frame();
  EXPECT_EQ(scene.textCount(), 6u);
}

namespace {

// Pictures of a scene of its own: a green square.
class OversizedPictureTest : public SceneRendererTest {
 protected:
  OversizedPictureTest() { deferStart = true; }
  void SetUp() override {
    zvtest::WriteFile(tmp.File("resources/Dot.svg"),
                      R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16" fill="#00FF00"/></svg>)");
    zvtest::WriteFile(tmp.File("scenes/list.json"), R"({"format":1,"scenes":[]})");
    options.assetsRoot = tmp.path();
    SceneRendererTest::SetUp();
    Start();
  }
};

// A picture drawn at a size past what drawing can hold (a scene's size within its own limits, many
// thousand screens tall) is not drawn and said once with its object and size; the rest of the scene
// is drawn, frame after frame.
TEST_F(OversizedPictureTest, APictureTooLargeToDrawIsLeftOutAndSaid) {
  std::vector<std::string> logs;
  SceneRenderer scene(renderer_, tmp.path(), [&](const std::string& s) { logs.push_back(s); });
  struct Case {
    const char* size;
    const char* says;
  } cases[] = {
      {"[16, 100000000]", "Tall: not drawn: Dot at 320 x 2000000000 pixels, larger than 32768 on a side"},
      {"[100000000, 16]", "Tall: not drawn: Dot at 2000000000 x 320 pixels, larger than 32768 on a side"},
      {"[1000000000, 1000000000]", "Tall: not drawn: Dot at 20000000000 x 20000000000 pixels, larger than 32768 on a side"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    logs.clear();
    LoadSceneText(std::string(R"({"format":1,"objects":[
      {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5,"background":"#000000"}]},
      {"name":"Tall","components":[{"type":"SpriteRenderer","sprite":"Dot","size":)") + c.size + R"(}]},
      {"name":"Small","pos":[3,0,0],"components":[{"type":"SpriteRenderer","sprite":"Dot","size":[1,1]}]}]})");
    for (int frame = 0; frame < 3; ++frame) {
      Frames(1);
      scene.Prepare(engine(), now());
      scene.Draw(now());
    }
    EXPECT_EQ(logs, (std::vector<std::string>{c.says}));
    auto [w, h] = GreenBox(surface_);
    EXPECT_EQ(w, 20) << "the small one is drawn, the large one not";
    EXPECT_EQ(h, 20);
  }
}

}  // namespace

// A picture wider than the screen, in the first frame of a window on the software renderer, is
// stretched from its quick small copy: only the part on the screen is drawn, and it looks as the
// whole stretched picture does there (a screen pixel may show the texture pixel next to the one
// it showed, where a cut changes the stretch's rounding, and none another).
TEST_F(SceneRendererTest, QuickCopyPartlyOffTheScreenLooksAsDrawnWhole) {
  // A screen as large as a tablet's: on the fixture's small one no picture is large enough for a
  // quick copy.
  SDL_FreeSurface(surface_);
  SDL_DestroyRenderer(renderer_);
  scene_.reset();
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 800, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(surface_);
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  ASSERT_TRUE(renderer_);
  auto scene = std::make_unique<SceneRenderer>(renderer_, ZV_SOURCE_ASSETS, nullptr);
  scene->SetProgressive(true);
  scene->SetSoftware(true);
  LoadSceneText(R"({"format":1,"objects":[
    {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5,"background":"#000000"}]},
    {"name":"Fon","pos":[0.3,0.2,0],"components":[{"type":"SpriteRenderer","sprite":"UI/Menu/background","size":[24,11]}]}]})");
  const Sprite* sprite = FindObject("Fon")->GetComponent<SpriteRenderer>()->sprite().get();
  ASSERT_TRUE(sprite);
  scene->Prepare(engine(), now());
  scene->Draw(now());
  SDL_RenderFlush(renderer_);
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> drawn(SDL_DuplicateSurface(surface_), SDL_FreeSurface);
  ASSERT_TRUE(drawn);

  // The same quick copy, drawn whole by SDL.
  TextureCache whole(renderer_, nullptr);
  whole.SetProgressive(true);
  whole.SetScreen(surface_->w, surface_->h);
  const float ppu = static_cast<float>(surface_->h) / 10;
  const float w = 24 * ppu, h = 11 * ppu;
  SDL_Texture* tex = whole.Get(*sprite, w, h);
  ASSERT_TRUE(tex);
  int tw = 0, th = 0;
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  SDL_GetTextureScaleMode(tex, &mode);
  ASSERT_EQ(mode, SDL_ScaleModeNearest) << "a quick copy";
  ASSERT_LT(tw, static_cast<int>(w) / 2) << "stretched";
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_FRect dst{std::round(surface_->w / 2.f + 0.3f * ppu - w / 2), std::round(surface_->h / 2.f - 0.2f * ppu - h / 2), w, h};
  SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
  SDL_RenderFlush(renderer_);

  auto at = [](SDL_Surface* s, int x, int y) {
    x = std::clamp(x, 0, s->w - 1);
    y = std::clamp(y, 0, s->h - 1);
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] & 0xffffff;
  };
  int black = 0, moved = 0, wrong = 0;
  for (int y = 0; y < surface_->h; ++y)
    for (int x = 0; x < surface_->w; ++x) {
      const Uint32 p = at(drawn.get(), x, y);
      black += p == 0;
      if (p == at(surface_, x, y)) continue;
      ++moved;
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) near = near || p == at(surface_, x + dx, y + dy);
      wrong += !near;
    }
  EXPECT_EQ(black, 0) << "the screen covered to its edges";
  EXPECT_EQ(wrong, 0) << moved << " pixels show their neighbour's texture pixel";
}

// Drawing only what changed, frame after frame, leaves the same pixels as drawing each frame whole:
// a picture moving and turning across a tilted one, a tilted text and stretched discs, another
// fading, puffs of particles, over a backdrop wider than the screen. Most frames are drawn in part, and the parts are small.
TEST_F(SceneRendererTest, PartlyRedrawnFramesLookAsDrawnWhole) {
  constexpr int kW = 480, kH = 300;
  struct Screen {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    ~Screen() {
      scene.reset();
      if (renderer) SDL_DestroyRenderer(renderer);
      if (surface) SDL_FreeSurface(surface);
    }
  };
  Screen part, whole;
  for (Screen* s : {&part, &whole}) {
    s->surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(s->surface);
    s->renderer = SDL_CreateSoftwareRenderer(s->surface);
    ASSERT_TRUE(s->renderer);
    s->scene = std::make_unique<SceneRenderer>(s->renderer, ZV_SOURCE_ASSETS, nullptr);
    s->scene->SetSoftware(true);
  }
  part.scene->SetPartial(true);
  LoadSceneText(R"({"format":1,"objects":[
    {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5,"background":"#203040"}]},
    {"name":"Fon","pos":[0.4,0,0],"components":[{"type":"SpriteRenderer","sprite":"UI/background","size":[20,10]}]},
    {"name":"Card","pos":[-3,0.5,0],"rot":20,"components":[{"type":"SpriteRenderer","sprite":"UI/card","size":[3,3.75]}]},
    {"name":"Word","pos":[2.5,0,0],"rot":10,"components":[{"type":"TextMesh","text":"Abc","fontSize":0.6}]},
    {"name":"Spots","pos":[-1,-0.3,0],"components":[{"type":"SrTwoSpots"}]},
    {"name":"Star","pos":[4,2,0],"components":[{"type":"SpriteRenderer","sprite":"UI/star","size":[2,2]}]},
    {"name":"Balloon","pos":[-7,0,0],"components":[{"type":"SpriteRenderer","sprite":"UI/balloon","size":[2,2.5]}]},
    {"name":"Puff","pos":[1,1,0],"components":[{"type":"ParticleEffect","playOnAwake":false,"startColor":"#FFE040",
      "count":20,"lifetime":0.4,"speed":2,"size":0.3}]}]})");
  GameObject* balloon = FindObject("Balloon");
  auto* star = FindObject("Star")->GetComponent<SpriteRenderer>();
  auto* puff = FindObject("Puff")->GetComponent<ParticleEffect>();
  ASSERT_TRUE(balloon && star && puff);
  const Uint32* a = static_cast<const Uint32*>(part.surface->pixels);
  const Uint32* b = static_cast<const Uint32*>(whole.surface->pixels);
  int compared = 0, inPart = 0, differing = 0;
  double changedArea = 0;
  for (int f = 0; f < 150; ++f) {
    Frames(1);
    // Still for the first frames, then moving with a turn, a fade that stops, and two puffs.
    if (f >= 20) {
      balloon->SetLocalPosition({-7 + 0.1f * static_cast<float>(f - 20), 0.3f * std::sin(0.1f * static_cast<float>(f)), 0});
      balloon->SetLocalRotation(f < 100 ? 1.5f * static_cast<float>(f - 20) : 120);
    }
    if (f >= 30 && f < 90) star->SetColor({1, 1, 1, 1 - static_cast<float>(f - 30) / 80});
    if (f == 40 || f == 110) puff->Play();
    bool changed[2];
    int i = 0;
    for (Screen* s : {&part, &whole}) {
      changed[i++] = s->scene->Prepare(engine(), now());
      s->scene->Draw(now());
      SDL_RenderFlush(s->renderer);
    }
    ASSERT_EQ(changed[0], changed[1]);
    if (part.scene->drewPart()) {
      ++inPart;
      for (const SDL_Rect& r : part.scene->changedRects()) changedArea += static_cast<double>(r.w) * r.h;
    }
    // A copy of a picture is made when there is time for it in the frame: where the two made
    // different ones, their frames are not the same frame.
    if (part.scene->textures().bytes() != whole.scene->textures().bytes()) continue;
    ++compared;
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        wrong += (a[y * part.surface->pitch / 4 + x] & 0xffffff) != (b[y * whole.surface->pitch / 4 + x] & 0xffffff);
    if (wrong) {
      ++differing;
      ADD_FAILURE() << "frame " << f << ": " << wrong << " pixels differ";
    }
  }
  EXPECT_GE(compared, 130);
  EXPECT_EQ(differing, 0);
  EXPECT_GE(inPart, 100) << "most frames drawn in part";
  EXPECT_LT(changedArea / inPart, 0.35 * kW * kH) << "a part is a small part of the screen";
}
