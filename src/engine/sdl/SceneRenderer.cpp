#include "engine/sdl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/sdl/TextureLife.h"
#include "platform/Rendering.h"

namespace zv {
namespace {

// Mixes bytes into one number, xor then multiply for each, so their order counts as well as their
// values. Prepare() compares only this number with the last frame's.
struct Hasher {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, std::size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
  void Str(const std::string& s) { Add(std::hash<std::string>{}(s)); }
};

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

void HashItem(Hasher& hash, const DrawItem& it) {
  hash.Add(it.kind);
  hash.Add(it.sprite);
  hash.Add(it.color);
  hash.Add(it.cx);
  hash.Add(it.cy);
  hash.Add(it.w);
  hash.Add(it.h);
  hash.Add(it.angle);
  hash.Add(it.flip);
  hash.Add(it.cap);
  hash.Add(it.stretch);
  hash.Add(it.radius);
  hash.Add(it.edge);
  hash.Add(it.edgeColor);
  if (it.text) hash.Str(*it.text);
  if (it.font) hash.Str(*it.font);
}

SDL_FRect ToF(const SDL_Rect& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)};
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& r) {
  return outer.x <= r.x && outer.y <= r.y && outer.x + outer.w >= r.x + r.w && outer.y + outer.h >= r.y + r.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u{};
  SDL_UnionRect(&a, &b, &u);
  return u;
}

static_assert(kFlipX == SDL_FLIP_HORIZONTAL && kFlipY == SDL_FLIP_VERTICAL, "a draw item's flip is SDL's");

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const std::string& assetsRoot, LogFn log)
    : renderer_(renderer), log_(log), textures_(renderer, log), turned_(renderer), outlines_(renderer),
      text_(renderer, assetsRoot, log) {}

// circle_ and the rounded rectangles are raw SDL textures, so this must run while the SDL_Renderer
// still exists: destroying that frees its textures too.
SceneRenderer::~SceneRenderer() {
  if (circle_) SDL_DestroyTexture(circle_);
  for (auto& [k, t] : rounded_) SDL_DestroyTexture(t);
}

void SceneRenderer::ShowToast(const std::string& text, bool longDuration, double now) {
  // Like the phone's, a new toast takes the place of the one on the screen.
  toast_.text = text;
  toast_.start = now;
  toast_.until = now + (longDuration ? kToastLong : kToastShort);
}

float SceneRenderer::ToastAlpha(double now) const {
  if (toast_.text.empty() || now >= toast_.until || now < toast_.start) return 0;
  constexpr double kIn = 0.15, kOut = 0.3;
  // The smallest of the three wins: rising over the first 0.15 s, 1 in between, falling over the
  // last 0.3 s. At 0.05 s it is 0.333, which the rounding below makes 11/32.
  double a = std::min({1.0, (now - toast_.start) / kIn, (toast_.until - now) / kOut});
  // In steps, so that a still toast does not count as a changing frame.
  return static_cast<float>(std::round(std::clamp(a, 0.0, 1.0) * 32) / 32);
}

bool SceneRenderer::Prepare(Engine& engine, double now) {
  SDL_GetRendererOutputSize(renderer_, &view_.outW, &view_.outH);
  view_.outW = std::max(view_.outW, 1);
  view_.outH = std::max(view_.outH, 1);

  Camera* cam = Camera::main();
  background_ = cam ? cam->background : Color{0, 0, 0, 1};
  float ortho = cam && cam->orthographicSize > 0 ? cam->orthographicSize : 5;
  view_.ppu = view_.H() / (2 * ortho);
  Vec3 cp = cam ? cam->gameObject().WorldPosition() : Vec3{};
  view_.camX = cp.x;
  view_.camY = cp.y;

  effects_.Collect(engine, now, particles_);
  CollectFrame(engine, view_, lists_);
  auto& items = lists_.world;
  auto& ui = lists_.ui;
  for (auto* list : {&items, &ui, &lists_.soon, &lists_.held}) DropOversized(*list);
  if (pixelSnap_) {
    // On whole pixels, as the software renderer draws anyway: a frame whose pixels would not change
    // (a slow breathing of a button moves it by a pixel now and then) is then known to be the same.
    auto snap = [](DrawItem& it) {
      if (it.kind == DrawKind::Text || it.kind == DrawKind::UIText) {
        it.cx = std::round(it.cx);
        it.cy = std::round(it.cy);
        it.cap = std::round(it.cap * 8) / 8;
        it.w = std::round(it.w);
        return;
      }
      // The size on its own, so that a moving picture keeps its size (and its exact-size copy).
      float w = std::round(it.w), h = std::round(it.h);
      it.cx = std::round(it.cx - w / 2) + w / 2;
      it.cy = std::round(it.cy - h / 2) + h / 2;
      it.w = w;
      it.h = h;
    };
    for (auto& it : items) snap(it);
    for (auto& it : ui) snap(it);
    // A held scene's texts, as its first frame will ask for them.
    for (auto& it : lists_.held)
      if (it.kind == DrawKind::Text) snap(it);
    std::erase_if(items, [](const DrawItem& it) {
      return (it.kind == DrawKind::Sprite || it.kind == DrawKind::Outline) && (it.w < 1 || it.h < 1);
    });
  }
  // The world by sorting order, then tree order; the UI layer by tree order.
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.seq != b.seq) return a.seq < b.seq;
    return a.sub < b.sub;
  });
  std::sort(ui.begin(), ui.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.seq != b.seq) return a.seq < b.seq;
    return a.sub < b.sub;
  });

  textures_.SetScreen(view_.outW, view_.outH);
  turned_.SetScreen(view_.outW, view_.outH);
  for (const auto* list : {&items, &ui})
    for (const DrawItem& it : *list)
      if (it.sprite) textures_.Showing(*it.sprite);
  textures_.Poll();
  const bool pictures = textures_.polledShown();
  // Every frame, drawn or not: a still screen during the hold draws nothing.
  std::vector<TextureCache::Need> heldPictures;
  for (const DrawItem& it : lists_.held)
    if (it.sprite) heldPictures.push_back({it.sprite, it.w, it.h});
  textures_.WarmExact(heldPictures);
  // Its texts too, a few a frame, so that its first frame renders none.
  const std::uint64_t rendered = text_.renders();
  for (const DrawItem& it : lists_.held)
    if (it.kind == DrawKind::Text && text_.renders() - rendered < kSoonTextsAFrame)
      text_.Get(*it.text, it.font ? *it.font : std::string(), it.cap, it.color, it.w, {it.edge, it.edgeColor});
  const bool masks = outlines_.Poll();
  const bool arrived = pictures || masks;
  particles_.Expire(now);
  particleViews_.clear();
  particles_.Visit(now, particleViews_);

  Hasher hash;
  hash.Add(view_.outW);
  hash.Add(view_.outH);
  hash.Add(background_);
  for (auto& it : items) HashItem(hash, it);
  for (auto& it : ui) HashItem(hash, it);
  // A frame after the last particle died differs from the one before it.
  hash.Add(particleViews_.size());
  float ta = ToastAlpha(now);
  hash.Add(ta);
  if (ta > 0) hash.Str(toast_.text);
  hash.Add(dialog_.open);
  if (dialog_.open) hash.Str(dialog_.title + '\x1f' + dialog_.message + '\x1f' + dialog_.positive + '\x1f' + dialog_.negative);
  std::uint64_t h = hash.h | 1;  // never 0, which means "draw again"
  arrived_ = arrived;
  overlay_ = ta > 0 || dialog_.open;
  bool changed = h != lastHash_ || !particleViews_.empty() || arrived;
  lastHash_ = h;
  return changed;
}

// Makes the white disc the first time and keeps it; Draw() tints and scales it for each particle.
// If SDL fails it stays null and the next call tries again.
SDL_Texture* SceneRenderer::Circle() {
  if (circle_) return circle_;
  constexpr int kSize = 64;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float dx = static_cast<float>(x) + 0.5f - kSize / 2.f, dy = static_cast<float>(y) + 0.5f - kSize / 2.f;
      float d = std::sqrt(dx * dx + dy * dy);
      // The centre is 32 pixels from the edge: pixel (0, 32) lies about 31.5 away and gets an
      // alpha near 0.5, while a corner at about 44.5 gets 0.
      float a = std::clamp(kSize / 2.f - d, 0.f, 1.f);  // one pixel of smooth edge
      // The pitch is in bytes, so the row is found before the cast to pixels. The transparent
      // pixels are white too, so smooth scaling does not darken the edge.
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
          (static_cast<Uint32>(a * 255) << 24) | 0xffffff;
    }
  circle_ = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (circle_) {
    SDL_SetTextureBlendMode(circle_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(circle_, SDL_ScaleModeLinear);
  }
  return circle_;
}

// The texture stays owned by rounded_ and may be destroyed when a later call empties the cache, so
// use it at once and do not keep it.
SDL_Texture* SceneRenderer::RoundedRect(int w, int h, int radius, unsigned rgb) {
  std::uint64_t key = static_cast<std::uint64_t>(w) << 44 | static_cast<std::uint64_t>(h) << 28 |
                      static_cast<std::uint64_t>(radius & 0xff) << 24 | (rgb & 0xffffff);
  if (auto it = rounded_.find(key); it != rounded_.end()) return it->second;
  // Few of them live at a time (a toast, a dialog's panel and buttons).
  if (rounded_.size() > 16) {
    for (auto& [k, t] : rounded_) SDL_DestroyTexture(t);
    rounded_.clear();
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  float r = static_cast<float>(radius);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Distance outside the rounded rectangle, for a smooth one-pixel edge.
      float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      float qx = std::max({r - px, px - (static_cast<float>(w) - r), 0.f});
      float qy = std::max({r - py, py - (static_cast<float>(h) - r), 0.f});
      // Away from the corners at least one of qx and qy is 0, so for r of 1 or more d is at most
      // -0.5 and alpha is 1 right up to the straight sides. With r 10 the corner pixel has 9.5 for
      // both, d is about 3.4 and alpha 0.
      float d = std::sqrt(qx * qx + qy * qy) - r;
      float a = std::clamp(0.5f - d, 0.f, 1.f);
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
          (static_cast<Uint32>(a * 255) << 24) | (rgb & 0xffffff);
    }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  rounded_[key] = t;
  return t;
}

void SceneRenderer::ShowDialog(const std::string& title, const std::string& message, const std::string& positive,
                               const std::string& negative) {
  // The rectangles start empty, so no button can be hit until DrawDialog() has laid this dialog
  // out. An open dialog is replaced.
  dialog_ = Dialog{true, title, message, positive, negative, {}, {}};
}

int SceneRenderer::DialogButtonAt(Vec2 p) const {
  auto in = [&](const SDL_FRect& r) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; };
  if (!dialog_.open) return 0;
  if (in(dialog_.positiveRect)) return 1;
  if (in(dialog_.negativeRect)) return -1;
  return 0;
}

void SceneRenderer::DrawDialog() {
  if (!dialog_.open) return;
  const float W = view_.W(), H = view_.H();
  // The app behind it dimmed, as the phone does.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 110);
  SDL_FRect all{0, 0, W, H};
  SDL_RenderFillRectF(renderer_, &all);
  float cap = std::max(8.f, H * 0.024f);
  float pad = cap * 1.3f;
  const auto* pos = text_.Get(dialog_.positive, "", cap, {1, 1, 1, 1});
  const auto* neg = text_.Get(dialog_.negative, "", cap, {0.1f, 0.3f, 0.7f, 1});
  auto height = [](const TextRenderer::Block* b) { return b ? static_cast<float>(b->h) * b->scale : 0.f; };
  auto width = [](const TextRenderer::Block* b) { return b ? static_cast<float>(b->w) * b->scale : 0.f; };
  // Wide enough for each answer with a margin inside its button, as far as the screen allows.
  float answers = 2 * (std::max(width(pos), width(neg)) + 2 * cap) + 3 * pad;
  float panelW = std::min(W * 0.94f, std::max({std::min(W * 0.8f, std::max(cap * 26, W * 0.45f)), answers}));
  const auto* title = text_.Get(dialog_.title, "", cap * 1.15f, {0.1f, 0.1f, 0.1f, 1}, panelW - 2 * pad);
  const auto* message = text_.Get(dialog_.message, "", cap, {0.25f, 0.25f, 0.25f, 1}, panelW - 2 * pad);
  float buttonH = cap * 2.6f;
  float panelH = pad + height(title) + cap * 0.8f + height(message) + pad + buttonH + pad;
  SDL_FRect panel{(W - panelW) / 2, (H - panelH) / 2, panelW, panelH};
  if (SDL_Texture* t = RoundedRect(static_cast<int>(panelW), static_cast<int>(panelH), static_cast<int>(cap), 0xfafafa))
    SDL_RenderCopyF(renderer_, t, nullptr, &panel);
  float y = panel.y + pad;
  auto put = [&](const TextRenderer::Block* b, float x, float top) {
    if (!b) return;
    SDL_FRect d{x, top, width(b), height(b)};
    SDL_SetTextureAlphaMod(b->tex, 255);
    SDL_RenderCopyF(renderer_, b->tex, nullptr, &d);
  };
  put(title, panel.x + (panelW - width(title)) / 2, y);
  y += height(title) + cap * 0.8f;
  put(message, panel.x + (panelW - width(message)) / 2, y);
  y += height(message) + pad;
  // Negative on the left, positive on the right.
  float buttonW = (panelW - 3 * pad) / 2;
  dialog_.negativeRect = {panel.x + pad, y, buttonW, buttonH};
  dialog_.positiveRect = {panel.x + 2 * pad + buttonW, y, buttonW, buttonH};
  int r = static_cast<int>(buttonH / 2);
  if (SDL_Texture* t = RoundedRect(static_cast<int>(buttonW), static_cast<int>(buttonH), r, 0xe3ebf7))
    SDL_RenderCopyF(renderer_, t, nullptr, &dialog_.negativeRect);
  if (SDL_Texture* t = RoundedRect(static_cast<int>(buttonW), static_cast<int>(buttonH), r, 0x2f6fd6))
    SDL_RenderCopyF(renderer_, t, nullptr, &dialog_.positiveRect);
  auto centreIn = [&](const TextRenderer::Block* b, const SDL_FRect& rect) {
    put(b, rect.x + (rect.w - width(b)) / 2, rect.y + (rect.h - height(b)) / 2);
  };
  centreIn(neg, dialog_.negativeRect);
  centreIn(pos, dialog_.positiveRect);
}

void SceneRenderer::DropOversized(std::vector<DrawItem>& items) {
  std::erase_if(items, [&](const DrawItem& it) {
    const bool text = it.kind == DrawKind::Text || it.kind == DrawKind::UIText;
    const float w = text ? it.cap : it.w, h = text ? it.cap : it.h;
    if (w <= kMaxDrawSide && h <= kMaxDrawSide && it.w <= kMaxDrawSide) return false;  // NaN is dropped too
    if (it.object && oversized_.insert(it.object->GetInstanceId()).second && log_) {
      char size[64];
      if (text) std::snprintf(size, sizeof size, "a text %.0f pixels high", static_cast<double>(it.cap));
      else std::snprintf(size, sizeof size, "%.0f x %.0f pixels", static_cast<double>(it.w), static_cast<double>(it.h));
      log_(it.object->Path() + ": not drawn: " + (it.sprite ? it.sprite->path + " at " : std::string()) + size +
           ", larger than " + std::to_string(static_cast<int>(kMaxDrawSide)) + " on a side");
    }
    return true;
  });
}

bool SceneRenderer::CopyOnScreen(SDL_Texture* tex, const SDL_FRect& dst) {
  int tw = 0, th = 0;
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  if (!pixelSnap_ || SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || SDL_GetTextureScaleMode(tex, &mode) != 0 ||
      mode != SDL_ScaleModeNearest || tw <= 0 || th <= 0 || dst.w <= 0 || dst.h <= 0)
    return false;
  const int W = view_.outW, H = view_.outH;
  if (dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= static_cast<float>(W) && dst.y + dst.h <= static_cast<float>(H)) return false;
  // Along one axis: the texture's pixels on the screen, cut where they cross its edges, so that the
  // whole ones are stretched as before and each one cut by an edge is one texture pixel drawn as
  // far as the edge (without filtering, a cut does not change which pixel a screen pixel shows).
  struct Cut {
    int tex[4];
    int screen[4];
    int n = 0;
  };
  auto cuts = [](double from, double span, int texels, int limit, Cut& c) {
    const double k = span / texels;  // screen pixels per texture pixel
    const double u0 = std::max(0.0, -from / k), u1 = std::min<double>(texels, (limit - from) / k);
    if (u1 <= u0) return false;
    for (double u : {std::floor(u0), std::ceil(u0), std::floor(u1), std::ceil(u1)}) {
      const int b = static_cast<int>(u);
      if (c.n > 0 && b <= c.tex[c.n - 1]) continue;
      c.tex[c.n] = b;
      c.screen[c.n] = static_cast<int>(std::clamp<long>(std::lround(from + b * k), 0, limit));
      ++c.n;
    }
    return c.n >= 2;
  };
  Cut cx, cy;
  if (!cuts(dst.x, dst.w, tw, W, cx) || !cuts(dst.y, dst.h, th, H, cy)) return true;  // none of it on the screen
  for (int j = 0; j + 1 < cy.n; ++j)
    for (int i = 0; i + 1 < cx.n; ++i) {
      const SDL_Rect from{cx.tex[i], cy.tex[j], cx.tex[i + 1] - cx.tex[i], cy.tex[j + 1] - cy.tex[j]};
      const SDL_Rect to{cx.screen[i], cy.screen[j], cx.screen[i + 1] - cx.screen[i], cy.screen[j + 1] - cy.screen[j]};
      if (to.w > 0 && to.h > 0) Copy(tex, &from, ToF(to));
    }
  return true;
}

void SceneRenderer::DrawOne(const DrawItem& it) {
  Hasher salt;
  HashItem(salt, it);
  salt_ = salt.h;
  switch (it.kind) {
    case DrawKind::Sprite:
    case DrawKind::Image: {
      bool opaque = false;
      SDL_Texture* tex = textures_.Get(*it.sprite, it.w, it.h, &opaque);
      if (!tex) return;
      if (Uint32 argb = 0; it.angle == 0 && textures_.Flat(*it.sprite, &argb)) {
        // One colour all over: a filled rectangle, the picture's colour times the item's.
        auto channel = [&](int shift, float mod) { return Byte(static_cast<float>((argb >> shift) & 0xff) / 255.f * mod); };
        const Uint8 a = channel(24, it.color.a);
        if (a == 0) return;
        SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, channel(16, it.color.r), channel(8, it.color.g), channel(0, it.color.b), a);
        Fill({it.cx - it.w / 2, it.cy - it.h / 2, it.w, it.h});
        return;
      }
      const int w = static_cast<int>(std::lround(it.w)), h = static_cast<int>(std::lround(it.h));
      const unsigned rgb = static_cast<unsigned>(Byte(it.color.r)) << 16 | static_cast<unsigned>(Byte(it.color.g)) << 8 | Byte(it.color.b);
      if ((it.angle != 0 || it.flip != 0) && pixelSnap_)
        if (const SDL_Surface* px = textures_.Pixels(*it.sprite, w, h, rgb)) {
          // Turned from its exact-size pixels (Turning.h) rather than by the renderer.
          SDL_Rect from{}, dst{};
          const std::uint64_t version = reinterpret_cast<std::uintptr_t>(it.sprite) * 31 + rgb;
          const void* owner = it.object ? static_cast<const void*>(it.object) : it.sprite;
          if (SDL_Texture* t = turned_.Get(owner, px, version, it.cx, it.cy, it.angle, it.flip, &from, &dst)) {
            SDL_SetTextureAlphaMod(t, Byte(it.color.a));
            Copy(t, &from, ToF(dst));
            return;
          }
        }
      if (it.angle == 0 && it.flip == 0) {
        // An exact-size tinted copy, where the renderer has them: a plain blend, no scaling, no tint.
        const SDL_Rect dst{static_cast<int>(std::lround(it.cx - static_cast<float>(w) / 2)),
                           static_cast<int>(std::lround(it.cy - static_cast<float>(h) / 2)), w, h};
        // Of a picture with more pixels than the screen, partly off it, the piece on it; a smaller
        // one is copied whole, so that it keeps its copy while it moves (grass swaying sideways).
        const SDL_Rect screen{0, 0, view_.outW, view_.outH};
        SDL_Rect shown{};
        if (!SDL_IntersectRect(&dst, &screen, &shown)) return;
        const bool large = static_cast<double>(w) * h > static_cast<double>(view_.outW) * view_.outH;
        const SDL_Rect part = large ? SDL_Rect{shown.x - dst.x, shown.y - dst.y, shown.w, shown.h} : SDL_Rect{0, 0, w, h};
        if (!large) shown = dst;
        SDL_Texture* v = textures_.Variant(*it.sprite, w, h, rgb, &part);
        // A tint that changes (a disco floor) never gets a copy of its own: the untinted copy, tinted
        // by the renderer, still spares the scaling.
        const bool tint = !v && rgb != 0xffffff && (v = textures_.Variant(*it.sprite, w, h, 0xffffff, &part)) != nullptr;
        if (v) {
          SDL_SetTextureBlendMode(v, opaque && it.color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
          if (tint) SDL_SetTextureColorMod(v, Byte(it.color.r), Byte(it.color.g), Byte(it.color.b));
          else SDL_SetTextureColorMod(v, 255, 255, 255);
          SDL_SetTextureAlphaMod(v, Byte(it.color.a));
          Copy(v, nullptr, ToF(shown));
          return;
        }
      }
      SDL_SetTextureBlendMode(tex, opaque && it.color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetTextureColorMod(tex, Byte(it.color.r), Byte(it.color.g), Byte(it.color.b));
      SDL_SetTextureAlphaMod(tex, Byte(it.color.a));
      SDL_FRect dst{it.cx - it.w / 2, it.cy - it.h / 2, it.w, it.h};
      if (it.angle == 0 && it.flip == 0) {
        if (!CopyOnScreen(tex, dst)) Copy(tex, nullptr, dst);
      } else {
        CopyEx(tex, dst, it.angle, nullptr, static_cast<SDL_RendererFlip>(it.flip));
      }
      return;
    }
    case DrawKind::Outline: {
      int w = static_cast<int>(std::lround(it.w)), h = static_cast<int>(std::lround(it.h));
      SDL_Texture* mask = outlines_.Get(*it.sprite, w, h, it.radius);
      if (!mask) return;
      int r = std::min(it.radius, OutlineCache::kMaxRadius);
      SDL_SetTextureColorMod(mask, Byte(it.color.r), Byte(it.color.g), Byte(it.color.b));
      SDL_SetTextureAlphaMod(mask, Byte(it.color.a));
      SDL_FRect dst{it.cx - static_cast<float>(w) / 2 - static_cast<float>(r), it.cy - static_cast<float>(h) / 2 - static_cast<float>(r),
                    static_cast<float>(w + 2 * r), static_cast<float>(h + 2 * r)};
      if (it.angle == 0 && it.flip == 0) Copy(mask, nullptr, dst);
      else CopyEx(mask, dst, it.angle, nullptr, static_cast<SDL_RendererFlip>(it.flip));
      return;
    }
    case DrawKind::Fill: {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, Byte(it.color.r), Byte(it.color.g), Byte(it.color.b), Byte(it.color.a));
      Fill({it.cx - it.w / 2, it.cy - it.h / 2, it.w, it.h});
      return;
    }
    case DrawKind::Disc: {
      SDL_Texture* c = Circle();
      if (!c) return;
      SDL_SetTextureColorMod(c, Byte(it.color.r), Byte(it.color.g), Byte(it.color.b));
      SDL_SetTextureAlphaMod(c, Byte(it.color.a));
      Copy(c, nullptr, {it.cx - it.w / 2, it.cy - it.h / 2, it.w, it.h});
      return;
    }
    case DrawKind::Text:
    case DrawKind::UIText: {
      const std::string& font = it.font ? *it.font : std::string();
      const auto* b = text_.Get(*it.text, font, it.cap, it.color, it.w, {it.edge, it.edgeColor});
      if (!b) return;
      SDL_SetTextureAlphaMod(b->tex, Byte(it.color.a));
      float w = static_cast<float>(b->w) * b->scale * it.stretch, h = static_cast<float>(b->h) * b->scale;
      float cy = b->centerY * b->scale;
      SDL_FRect dst{it.cx - w / 2, it.cy - cy, w, h};
      if (pixelSnap_) dst = {std::round(dst.x), std::round(dst.y), std::round(w), std::round(h)};
      SDL_FPoint centre{dst.w / 2, cy};
      if (it.angle == 0) Copy(b->tex, nullptr, dst);
      else CopyEx(b->tex, dst, it.angle, &centre, SDL_FLIP_NONE);
      return;
    }
  }
}

void SceneRenderer::DrawParticles() {
  if (particleViews_.empty()) return;
  SDL_Texture* c = Circle();
  if (!c) return;
  salt_ = 0;
  const float W = view_.W(), H = view_.H();
  for (const ParticleView& p : particleViews_) {
    float d = p.size * view_.ppu;
    float x = (p.pos.x - view_.camX) * view_.ppu + W / 2, y = H / 2 - (p.pos.y - view_.camY) * view_.ppu;
    SDL_SetTextureColorMod(c, Byte(p.color.r), Byte(p.color.g), Byte(p.color.b));
    SDL_SetTextureAlphaMod(c, Byte(p.color.a));
    Copy(c, nullptr, {x - d / 2, y - d / 2, d, d});
  }
}

void SceneRenderer::Copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst) {
  Op op;
  op.tex = tex;
  op.whole = src == nullptr;
  if (src) op.src = *src;
  op.dst = dst;
  Emit(op);
}

void SceneRenderer::CopyEx(SDL_Texture* tex, const SDL_FRect& dst, double angle, const SDL_FPoint* centre, SDL_RendererFlip flip) {
  Op op;
  op.kind = Op::Kind::CopyEx;
  op.tex = tex;
  op.dst = dst;
  op.angle = angle;
  op.centred = centre != nullptr;
  if (centre) op.centre = *centre;
  op.flip = flip;
  Emit(op);
}

void SceneRenderer::Fill(const SDL_FRect& r) {
  Op op;
  op.kind = Op::Kind::Fill;
  op.dst = r;
  Emit(op);
}

void SceneRenderer::Emit(Op op) {
  if (!recording_ && !partial_) {  // drawn at once, and nothing kept
    Run(op, false);
    return;
  }
  int tw = 0, th = 0;
  if (op.kind == Op::Kind::Fill) {
    SDL_GetRenderDrawBlendMode(renderer_, &op.blend);
    SDL_GetRenderDrawColor(renderer_, &op.r, &op.g, &op.b, &op.a);
  } else {
    SDL_GetTextureBlendMode(op.tex, &op.blend);
    SDL_GetTextureColorMod(op.tex, &op.r, &op.g, &op.b);
    SDL_GetTextureAlphaMod(op.tex, &op.a);
    SDL_QueryTexture(op.tex, nullptr, nullptr, &tw, &th);
  }
  // The pixels it may touch, a pixel or more over for SDL's rounding.
  const SDL_FRect& d = op.dst;
  float x0 = d.x, y0 = d.y, x1 = d.x + d.w, y1 = d.y + d.h;
  int margin = 1;
  if (op.kind == Op::Kind::CopyEx && op.angle != 0) {
    // Turned about its centre: within the circle through its farthest corner.
    const float px = d.x + (op.centred ? op.centre.x : d.w / 2), py = d.y + (op.centred ? op.centre.y : d.h / 2);
    const float rx = std::max(std::fabs(x0 - px), std::fabs(x1 - px)), ry = std::max(std::fabs(y0 - py), std::fabs(y1 - py));
    const float r = std::sqrt(rx * rx + ry * ry);
    x0 = px - r;
    x1 = px + r;
    y0 = py - r;
    y1 = py + r;
    margin = 3;
  }
  const float W = view_.W(), H = view_.H();
  auto clampX = [&](float v, float lim) { return static_cast<int>(std::isfinite(v) ? std::clamp(v, 0.f, lim) : (v > 0 ? lim : 0.f)); };
  const int bx0 = std::max(0, clampX(std::floor(x0), W) - margin), by0 = std::max(0, clampX(std::floor(y0), H) - margin);
  const int bx1 = std::min(view_.outW, clampX(std::ceil(x1), W) + margin), by1 = std::min(view_.outH, clampX(std::ceil(y1), H) + margin);
  op.bounds = {bx0, by0, std::max(0, bx1 - bx0), std::max(0, by1 - by0)};
  if (!(d.w >= 0 && d.h >= 0)) op.bounds = {0, 0, view_.outW, view_.outH};  // NaN: anywhere
  // SDL's software renderer copies pixel for pixel when the sizes agree as it truncates them; a
  // clip then cuts the copy exactly.
  const int sw = op.whole ? tw : op.src.w, sh = op.whole ? th : op.src.h;
  op.exact = op.kind == Op::Kind::Fill ||
             (op.kind == Op::Kind::Copy && sw == static_cast<int>(d.w) && sh == static_cast<int>(d.h));
  Hasher h;
  h.Add(op.kind);
  h.Add(op.tex);
  h.Add(tw);
  h.Add(th);
  h.Add(op.blend);
  h.Add(op.r);
  h.Add(op.g);
  h.Add(op.b);
  h.Add(op.a);
  h.Add(op.whole);
  if (!op.whole) {
    h.Add(op.src.x);
    h.Add(op.src.y);
    h.Add(op.src.w);
    h.Add(op.src.h);
  }
  h.Add(d.x);
  h.Add(d.y);
  h.Add(d.w);
  h.Add(d.h);
  h.Add(op.angle);
  h.Add(op.centred);
  h.Add(op.centre.x);
  h.Add(op.centre.y);
  h.Add(op.flip);
  // A texture that keeps its place but not its pixels (a turned picture's) is told apart by its item.
  h.Add(salt_);
  op.hash = h.h;
  if (!recording_) Run(op, false);
  ops_.push_back(op);
}

void SceneRenderer::Run(const Op& op, bool settings) {
  if (op.kind == Op::Kind::Fill) {
    if (settings) {
      SDL_SetRenderDrawBlendMode(renderer_, op.blend);
      SDL_SetRenderDrawColor(renderer_, op.r, op.g, op.b, op.a);
    }
    SDL_RenderFillRectF(renderer_, &op.dst);
    return;
  }
  if (settings) {
    SDL_SetTextureBlendMode(op.tex, op.blend);
    SDL_SetTextureColorMod(op.tex, op.r, op.g, op.b);
    SDL_SetTextureAlphaMod(op.tex, op.a);
  }
  if (op.kind == Op::Kind::Copy) SDL_RenderCopyF(renderer_, op.tex, op.whole ? nullptr : &op.src, &op.dst);
  else SDL_RenderCopyExF(renderer_, op.tex, nullptr, &op.dst, op.angle, op.centred ? &op.centre : nullptr, op.flip);
}

bool SceneRenderer::Damage() {
  const std::vector<Op>&old = drawn_, &now = ops_;
  std::vector<char> keptOld(old.size(), 0), keptNow(now.size(), 0);
  // The same draws in the same order before and after what changed...
  std::size_t pre = 0;
  while (pre < old.size() && pre < now.size() && old[pre].hash == now[pre].hash) keptOld[pre] = keptNow[pre] = 1, ++pre;
  std::size_t suf = 0;
  while (suf < old.size() - pre && suf < now.size() - pre && old[old.size() - 1 - suf].hash == now[now.size() - 1 - suf].hash) {
    keptOld[old.size() - 1 - suf] = keptNow[now.size() - 1 - suf] = 1;
    ++suf;
  }
  // ...and between, each draw kept where it comes after the last one kept, in the old order too
  // (a draw that changed places among others is drawn again).
  std::unordered_map<std::uint64_t, std::pair<std::vector<std::size_t>, std::size_t>> at;
  for (std::size_t i = pre; i < old.size() - suf; ++i) at[old[i].hash].first.push_back(i);
  std::size_t next = pre;
  for (std::size_t j = pre; j < now.size() - suf; ++j) {
    auto f = at.find(now[j].hash);
    if (f == at.end()) continue;
    auto& [places, k] = f->second;
    while (k < places.size() && places[k] < next) ++k;
    if (k == places.size()) continue;
    keptOld[places[k]] = keptNow[j] = 1;
    next = places[k] + 1;
  }
  auto add = [&](const SDL_Rect& r) {
    if (r.w > 0 && r.h > 0) damage_.push_back(r);
  };
  for (std::size_t i = 0; i < old.size(); ++i)
    if (!keptOld[i]) add(old[i].bounds);
  for (std::size_t j = 0; j < now.size(); ++j)
    if (!keptNow[j]) add(now[j].bounds);
  if (damage_.empty()) return true;
  auto boxAll = [&] {
    SDL_Rect box = damage_[0];
    for (const SDL_Rect& r : damage_) box = Union(box, r);
    damage_.assign(1, box);
  };
  if (damage_.size() > 16 * kMaxRects) boxAll();
  // Rectangles that overlap or nearly touch become one; a stretched or turned draw that touches one
  // is taken in whole. Until nothing more changes (rectangles only grow, and are fewer).
  constexpr int kNear = 8;
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = 0; i < damage_.size(); ++i)
      for (std::size_t j = i + 1; j < damage_.size();) {
        const SDL_Rect a{damage_[i].x - kNear, damage_[i].y - kNear, damage_[i].w + 2 * kNear, damage_[i].h + 2 * kNear};
        if (SDL_HasIntersection(&a, &damage_[j])) {
          damage_[i] = Union(damage_[i], damage_[j]);
          damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(j));
          changed = true;
          j = i + 1;
        } else {
          ++j;
        }
      }
    if (damage_.size() > kMaxRects) {
      boxAll();
      changed = true;
    }
    for (const Op& op : now) {
      if (op.exact || op.bounds.w <= 0 || op.bounds.h <= 0) continue;
      for (SDL_Rect& r : damage_)
        if (SDL_HasIntersection(&op.bounds, &r) && !Contains(r, op.bounds)) {
          r = Union(r, op.bounds);
          changed = true;
        }
    }
  }
  double area = 0;
  for (const SDL_Rect& r : damage_) area += static_cast<double>(r.w) * r.h;
  return area <= kMostOfTheScreen * view_.W() * view_.H();
}

void SceneRenderer::DrawToast(double now) {
  float a = ToastAlpha(now);
  if (a <= 0) return;
  const float H = view_.H(), W = view_.W();
  float cap = std::max(8.f, H * 0.022f);
  const auto* b = text_.Get(toast_.text, "", cap, {1, 1, 1, 1}, W * 0.8f);
  if (!b) return;
  float tw = static_cast<float>(b->w) * b->scale, th = static_cast<float>(b->h) * b->scale;
  float padX = cap * 1.4f, padY = cap * 0.8f;
  int bw = static_cast<int>(std::ceil(tw + 2 * padX)), bh = static_cast<int>(std::ceil(th + 2 * padY));
  // The bottom edge is fixed, so a longer text grows upwards.
  float cx = W / 2, bottom = H * 0.92f;
  SDL_FRect bg{cx - static_cast<float>(bw) / 2, bottom - static_cast<float>(bh), static_cast<float>(bw), static_cast<float>(bh)};
  if (SDL_Texture* t = RoundedRect(bw, bh, std::min(bh / 2, static_cast<int>(cap * 1.2f)), 0x303030)) {
    SDL_SetTextureAlphaMod(t, Byte(0.9f * a));
    SDL_RenderCopyF(renderer_, t, nullptr, &bg);
  }
  SDL_SetTextureAlphaMod(b->tex, Byte(a));
  SDL_FRect dst{cx - tw / 2, bg.y + padY, tw, th};
  SDL_RenderCopyF(renderer_, b->tex, nullptr, &dst);
}

void SceneRenderer::Draw(double now) {
  std::vector<TextureCache::Need> needs;
  for (const auto* list : {&lists_.world, &lists_.ui})
    for (const DrawItem& it : *list)
      if (it.sprite && (it.kind == DrawKind::Sprite || it.kind == DrawKind::Image)) needs.push_back({it.sprite, it.w, it.h});
  textures_.Preload(needs);
  std::vector<OutlineCache::Need> masks;
  for (const DrawItem& it : lists_.world)
    if (it.sprite && it.kind == DrawKind::Outline)
      masks.push_back({it.sprite, static_cast<int>(std::lround(it.w)), static_cast<int>(std::lround(it.h)), it.radius});
  outlines_.Request(masks);
  // What is about to come into view, in the background, where that is on.
  std::vector<TextureCache::Need> soonPictures;
  std::vector<OutlineCache::Need> soonMasks;
  for (const DrawItem& it : lists_.soon) {
    if (!it.sprite) continue;
    if (it.kind == DrawKind::Sprite) soonPictures.push_back({it.sprite, it.w, it.h});
    if (it.kind == DrawKind::Outline)
      soonMasks.push_back({it.sprite, static_cast<int>(std::lround(it.w)), static_cast<int>(std::lround(it.h)), it.radius});
  }
  textures_.Warm(soonPictures);
  outlines_.Warm(soonMasks);
  // Texts on their way in (a picture's letters as it slides in): kept, and a few rendered a frame,
  // so that the frame in which they come has none to render.
  const std::uint64_t rendered = text_.renders();
  for (const DrawItem& it : lists_.soon)
    if (it.kind == DrawKind::Text && text_.renders() - rendered < kSoonTextsAFrame)
      text_.Get(*it.text, it.font ? *it.font : std::string(), it.cap, it.color, it.w, {it.edge, it.edgeColor});
  const bool part = partial_ && pixelSnap_ && drawnValid_ && !arrived_ && !overlay_ && !drawnOverlay_ &&
                    view_.outW == drawnW_ && view_.outH == drawnH_ && background_ == drawnBackground_;
  drewPart_ = false;
  damage_.clear();
  ops_.clear();
  auto layOut = [&] {
    for (const DrawItem& it : lists_.world) DrawOne(it);
    DrawParticles();
    for (const DrawItem& it : lists_.ui) DrawOne(it);
  };
  bool whole = true;
  if (part) {
    // A texture gone while laying out may be one laid out before it went (a picture loaded larger
    // for a second draw of it): laid out again, with the pictures as they are now; if that happens
    // again, drawn at once, as usual.
    TexturesGone& watch = TexturesDestroyed();
    bool gone = true;
    for (int attempt = 0; attempt < 2 && gone; ++attempt) {
      ops_.clear();
      watch.gone.clear();
      watch.watching = true;
      recording_ = true;
      layOut();
      recording_ = false;
      watch.watching = false;
      gone = false;
      for (const Op& op : ops_)
        if (op.tex && std::find(watch.gone.begin(), watch.gone.end(), reinterpret_cast<std::uintptr_t>(op.tex)) != watch.gone.end()) {
          gone = true;
          break;
        }
    }
    watch.gone.clear();
    whole = gone;
    if (!gone && !Damage()) {
      // Most of the screen changed: all of it drawn as laid out.
      damage_.clear();
      SDL_SetRenderDrawColor(renderer_, Byte(background_.r), Byte(background_.g), Byte(background_.b), 255);
      SDL_RenderClear(renderer_);
      for (const Op& op : ops_) Run(op, true);
    } else if (!gone) {
      drewPart_ = true;
      for (const SDL_Rect& r : damage_) {
        SDL_RenderSetClipRect(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, Byte(background_.r), Byte(background_.g), Byte(background_.b), 255);
        SDL_RenderFillRect(renderer_, &r);
        for (const Op& op : ops_)
          if (SDL_HasIntersection(&op.bounds, &r)) Run(op, true);
      }
      SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
      ops_.clear();
      damage_.clear();
    }
  }
  if (whole) {
    SDL_SetRenderDrawColor(renderer_, Byte(background_.r), Byte(background_.g), Byte(background_.b), 255);
    SDL_RenderClear(renderer_);
    layOut();
    DrawToast(now);
    DrawDialog();
  }
  drawn_.swap(ops_);
  drawnValid_ = partial_ && pixelSnap_;
  drawnW_ = view_.outW;
  drawnH_ = view_.outH;
  drawnBackground_ = background_;
  drawnOverlay_ = overlay_;
  text_.EndFrame();
  textures_.EndFrame();
  turned_.EndFrame();
  outlines_.EndFrame();
}

void SceneRenderer::Sweep(const std::unordered_set<const Sprite*>& held) {
  textures_.Sweep(held);
  outlines_.Sweep(held);
}

void SceneRenderer::DeviceReset() {
  textures_.Clear();
  turned_.Clear();
  outlines_.Clear();
  text_.Clear();
  if (circle_) SDL_DestroyTexture(circle_);
  circle_ = nullptr;
  for (auto& [k, t] : rounded_) SDL_DestroyTexture(t);
  rounded_.clear();
  Invalidate();
}

}  // namespace zv
