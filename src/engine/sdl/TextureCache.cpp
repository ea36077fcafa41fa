#include "engine/sdl/TextureCache.h"
#include "engine/sdl/TextureLife.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

#include "engine/core/Text.h"
#include "engine/sdl/SdlThreads.h"

namespace zv {
namespace {

bool IsSvg(const std::string& file) {
  if (file.size() < 4) return false;
  return AsciiLower(file.substr(file.size() - 4)) == ".svg";
}

// Halves a 32-bit ARGB surface, averaging 2x2 blocks weighted by alpha so that transparent
// neighbours do not darken the edges.
SDL_Surface* Halve(SDL_Surface* s) {
  int w = std::max(1, s->w / 2), h = std::max(1, s->h / 2);
  SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!d) return nullptr;
  for (int y = 0; y < h; ++y) {
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(d->pixels) + y * d->pitch);
    for (int x = 0; x < w; ++x) {
      unsigned a = 0, r = 0, g = 0, b = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          int sx = std::min(2 * x + dx, s->w - 1), sy = std::min(2 * y + dy, s->h - 1);
          Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + sy * s->pitch)[sx];
          unsigned pa = p >> 24;
          a += pa;
          r += ((p >> 16) & 0xff) * pa;
          g += ((p >> 8) & 0xff) * pa;
          b += (p & 0xff) * pa;
        }
      if (a == 0) {
        out[x] = 0;
        continue;
      }
      out[x] = ((a / 4) << 24) | ((r / a) << 16) | ((g / a) << 8) | (b / a);
    }
  }
  return d;
}

// Scales a 32-bit ARGB surface to w x h: halvings while it is more than twice too large, then a
// bilinear stretch.
SDL_Surface* ScaleDown(SDL_Surface* s, int w, int h) {
  SDL_Surface* cur = s;
  while (cur->w >= 2 * w && cur->h >= 2 * h) {
    SDL_Surface* next = Halve(cur);
    if (cur != s) SDL_FreeSurface(cur);
    if (!next) return nullptr;
    cur = next;
  }
  if (cur->w == w && cur->h == h) return cur == s ? nullptr : cur;
  SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (d && SDL_SoftStretchLinear(cur, nullptr, d, nullptr) != 0) {
    SDL_FreeSurface(d);
    d = nullptr;
  }
  if (cur != s) SDL_FreeSurface(cur);
  return d;
}

// Frees a surface made by Load, and the surface whose pixels it uses, if any (kept in its userdata).
void FreePicture(SDL_Surface* s) {
  if (!s) return;
  auto* owner = static_cast<SDL_Surface*>(s->userdata);
  SDL_FreeSurface(s);
  SDL_FreeSurface(owner);
}

// `raw` as ARGB8888, for FreePicture. An SVG comes as RGBA bytes, the same size: its pixels are
// reordered where they are, so that a large picture is not held twice on its way to a texture.
SDL_Surface* ToArgb(SDL_Surface* raw) {
  if (raw->format->format == SDL_PIXELFORMAT_ARGB8888) return raw;
  if (raw->format->format == SDL_PIXELFORMAT_ABGR8888 && !raw->userdata && SDL_MUSTLOCK(raw) == 0) {
    if (SDL_Surface* view =
            SDL_CreateRGBSurfaceWithFormatFrom(raw->pixels, raw->w, raw->h, 32, raw->pitch, SDL_PIXELFORMAT_ARGB8888)) {
      for (int y = 0; y < raw->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(raw->pixels) + y * raw->pitch);
        for (int x = 0; x < raw->w; ++x) {
          Uint32 p = row[x];
          row[x] = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
        }
      }
      view->userdata = raw;
      return view;
    }
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  return argb;
}

// Multiplies the colours of an ARGB surface by `rgb` (0xRRGGBB).
void Tint(SDL_Surface* d, unsigned rgb) {
  if (rgb == 0xffffff) return;
  unsigned r = rgb >> 16, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
  for (int y = 0; y < d->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(d->pixels) + y * d->pitch);
    for (int x = 0; x < d->w; ++x) {
      Uint32 p = row[x];
      row[x] = (p & 0xff000000u) | (((p >> 16) & 0xff) * r / 255) << 16 | (((p >> 8) & 0xff) * g / 255) << 8 |
               ((p & 0xff) * b / 255);
    }
  }
}

// The piece (x, y, w, h) of `s` as a surface of its own, for FreePicture; `s` is freed. A piece
// that is all of it is `s` itself.
SDL_Surface* Piece(SDL_Surface* s, int x, int y, int w, int h) {
  if (!s || (x == 0 && y == 0 && w == s->w && h == s->h)) return s;
  SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (d)
    for (int row = 0; row < h; ++row)
      std::memcpy(static_cast<Uint8*>(d->pixels) + row * d->pitch,
                  static_cast<const Uint8*>(s->pixels) + (y + row) * s->pitch + static_cast<std::size_t>(x) * 4,
                  static_cast<std::size_t>(w) * 4);
  FreePicture(s);
  return d;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, LogFn log) : renderer_(renderer), log_(std::move(log)) {
  UseSdlThreads();
}

TextureCache::~TextureCache() {
  Clear();
}

int TextureCache::Bucket(float n) {
  if (!(n > 32)) return 32;
  // Past any texture's size (the loads take at most 4096): kept where the arithmetic below holds.
  n = std::min(n, 65536.f);
  if (n > 512) return static_cast<int>(std::ceil(n / 64 - 1e-6)) * 64;
  double k = std::ceil(std::log2(n) * 2 - 1e-9);
  return static_cast<int>(std::ceil(std::pow(2.0, k / 2)));
}

void TextureCache::Load(Job& job) {
  LoadPicture(job);
  if (!job.surface) {
    const char* why = SDL_GetError();
    job.error = why && *why ? why : "the file could not be decoded";
  }
}

void TextureCache::LoadPicture(Job& job) {
  const Sprite& s = *job.sprite;
  SDL_Surface* raw = nullptr;
  auto readSvg = [&](int w, int h) -> SDL_Surface* {
    SDL_RWops* rw = SDL_RWFromFile(s.file.c_str(), "rb");
    if (!rw) return nullptr;
    SDL_Surface* r = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return r;
  };
  const int W = job.exactW, H = job.exactH;
  if (job.svg && W > 0) {
    // By the side that makes it cover W x H: the other one then passes its need by under a pixel,
    // unless the draw stretches the picture.
    bool byWidth = s.width <= 0 || s.height <= 0 ||
                   static_cast<double>(W) * s.height >= static_cast<double>(H) * s.width;
    raw = byWidth ? readSvg(W, 0) : readSvg(0, H);
    if (raw && (raw->w < W || raw->h < H)) {
      SDL_FreeSurface(raw);
      raw = byWidth ? readSvg(0, H) : readSvg(W, 0);
    }
  } else if (job.svg) {
    // Sized by its longer side; the other follows its own aspect.
    bool wide = s.width <= 0 || s.height <= 0 || s.width >= s.height;
    raw = readSvg(wide ? job.wantMax : 0, wide ? 0 : job.wantMax);
  } else {
    raw = IMG_Load(s.file.c_str());
  }
  if (!raw) return;
  SDL_Surface* argb = ToArgb(raw);
  if (!argb) return;
  if (job.svg && W > 0 && (argb->w != W || argb->h != H)) {
    SDL_Surface* exact = ScaleDown(argb, W, H);
    FreePicture(argb);
    argb = exact;
    if (!argb) return;
  }
  if (!job.svg) {
    job.srcW = argb->w;
    job.srcH = argb->h;
    int longer = std::max(argb->w, argb->h);
    if (longer > job.wantMax) {
      double k = static_cast<double>(job.wantMax) / longer;
      int w = std::max(1, static_cast<int>(std::lround(argb->w * k)));
      int h = std::max(1, static_cast<int>(std::lround(argb->h * k)));
      if (SDL_Surface* small = ScaleDown(argb, w, h)) {
        FreePicture(argb);
        argb = small;
      }
    }
  }
  job.surface = argb;
}

SDL_Surface* TextureCache::LoadExact(const Sprite& s, int w, int h) {
  Job job{&s, IsSvg(s.file), std::max(w, h)};
  if (job.svg) {
    job.exactW = w;
    job.exactH = h;
  }
  Load(job);
  SDL_Surface* p = job.surface;
  if (!p || (p->w == w && p->h == h)) return p;
  SDL_Surface* exact = ScaleDown(p, w, h);
  FreePicture(p);
  return exact;
}

void TextureCache::FreeSurface(SDL_Surface* s) { FreePicture(s); }

TextureCache::Entry& TextureCache::EntryFor(const Sprite& s) {
  Entry& e = entries_[&s];
  if (e.file != s.file) {
    DropVariants(&s);
    if (e.tex) DestroyTexture(e.tex);
    FreePicture(e.pixels);
    e = Entry{};
    e.file = s.file;
    e.svg = IsSvg(s.file);
  }
  return e;
}

int TextureCache::SizeFor(const Sprite& s, Entry& e, float needW, float needH) {
  const int size = LoadSize(s, e, needW, needH);
  // Only a picture drawn large is worth the look: a small one costs little whatever it is.
  if (size > kFlatProbeSide && e.svg && !e.probed) {
    e.probed = true;
    ProbeFlat(s, e);
    if (e.flat) return 0;
  }
  return size;
}

bool TextureCache::MakeFlat(Entry& e, const SDL_Surface* s) {
  if (!s || s->w <= 0 || s->h <= 0) return false;
  const Uint32 first = *static_cast<const Uint32*>(s->pixels);
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if (row[x] != first) return false;
  }
  SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!one) return false;
  *static_cast<Uint32*>(one->pixels) = first;
  SDL_Texture* t = MakeTexture(one);
  SDL_FreeSurface(one);
  if (!t) return false;
  // Stretched, one pixel stays one colour without filtering.
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  if (e.tex) DestroyTexture(e.tex);
  FreePicture(e.pixels);
  e.pixels = nullptr;
  e.tex = t;
  e.w = e.h = 1;
  e.flat = true;
  e.flatArgb = first;
  e.opaque = (first >> 24) == 0xff;
  e.exact = false;
  return true;
}

void TextureCache::ProbeFlat(const Sprite& s, Entry& e) {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(s.file, ec);
  if (ec || bytes > kFlatProbeBytes) return;
  // Small, at its own size or less: a shape of another colour still changes some pixel's colour.
  const int side = s.width > 0 && s.height > 0 ? std::clamp(std::max(s.width, s.height), 16, kFlatProbeSide) : kFlatProbeSide;
  Job job{&s, true, side};
  Load(job);
  MakeFlat(e, job.surface);
  FreePicture(job.surface);
}

bool TextureCache::Flat(const Sprite& s, Uint32* argb) const {
  auto it = entries_.find(&s);
  if (it == entries_.end() || !it->second.flat || it->second.file != s.file) return false;
  if (argb) *argb = it->second.flatArgb;
  return true;
}

int TextureCache::LoadSize(const Sprite& s, const Entry& e, float needW, float needH) const {
  if (e.failed || e.flat) return 0;
  if (e.pending) return 0;  // the larger one is on its way
  // The texture's longer side needed for this draw, in the sprite's own aspect.
  float need = std::max(needW, needH);
  double elongation = 1;
  if (s.width > 0 && s.height > 0) {
    float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
    need = std::max(aspect >= 1 ? needW : needW / aspect, aspect >= 1 ? needH * aspect : needH);
    elongation = aspect >= 1 ? aspect : 1 / aspect;
  }
  // No more pixels than the screen has (the texture's area is its longer side squared over its
  // elongation).
  int screenful = std::max(32, static_cast<int>(std::sqrt(screenPixels_ * elongation)));
  while (screenful > 32 && static_cast<double>(screenful) * std::ceil(screenful / elongation) > screenPixels_) --screenful;
  // Loads are 4096 at most: a picture drawn larger is kept at that, not loaded again every frame.
  int want = std::min({Bucket(need), screenful, 4096});
  if (e.tex && e.exact) {
    // An exact-size copy serves the draws it covers; any other needs the picture made anew.
    if (needW <= static_cast<float>(e.w) + 0.5f && needH <= static_cast<float>(e.h) + 0.5f) return 0;
    return std::min(want, 4096);
  }
  int have = std::max(e.w, e.h);
  bool atFullSize = !e.svg && e.srcW > 0 && have >= std::max(e.srcW, e.srcH);
  if (e.tex && (have >= want || atFullSize)) return 0;
  // An SVG in a size tween (drawn at another size than in the last frame) keeps the texture it has,
  // drawn up to a quarter larger, until it holds still: each step of a window growing in would
  // otherwise make one more.
  const bool resizing = std::fabs(needW - e.lastNeedW) > 0.5f || std::fabs(needH - e.lastNeedH) > 0.5f;
  if (e.tex && e.svg && resizing && have * 5 >= want * 4) return 0;
  return std::min(want, 4096);
}

SDL_Texture* TextureCache::Install(Entry& e, Job& job) {
  if (!job.surface) {
    if (e.tex) return e.tex;  // keep drawing the smaller one
    e.failed = true;
    if (log_) log_(job.sprite->file + ": cannot load the picture: " + job.error);
    return nullptr;
  }
  if (job.srcW) {
    e.srcW = job.srcW;
    e.srcH = job.srcH;
  }
  if (MakeFlat(e, job.surface)) {
    DropVariants(job.sprite);
    FreePicture(job.surface);
    job.surface = nullptr;
    return e.tex;
  }
  bool opaque = true;
  for (int y = 0; y < job.surface->h && opaque; ++y) {
    auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(job.surface->pixels) + y * job.surface->pitch);
    for (int x = 0; x < job.surface->w; ++x)
      if ((row[x] >> 24) != 0xff) {
        opaque = false;
        break;
      }
  }
  SDL_Texture* tex = MakeTexture(job.surface);
  int w = job.surface->w, h = job.surface->h;
  // A bitmap's copies were made from the picture this one replaces; an SVG's were read on their own.
  if (!e.svg) DropVariants(job.sprite);
  FreePicture(e.pixels);
  e.pixels = nullptr;
  FreePicture(job.surface);
  job.surface = nullptr;
  if (!tex) {
    if (e.tex) return e.tex;
    e.failed = true;
    if (log_) log_(job.sprite->file + ": cannot make a texture: " + SDL_GetError());
    return nullptr;
  }
  if (e.tex) DestroyTexture(e.tex);
  e.tex = tex;
  e.w = w;
  e.h = h;
  e.opaque = opaque;
  e.exact = job.exactW > 0;
  return tex;
}

SDL_Texture* TextureCache::MakeTexture(SDL_Surface* s) const {
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

bool TextureCache::StartProgressive(const Sprite& s, Entry& e, int size) {
  if (!progressive_ || !e.svg || e.tex || size < kProgressiveSide) return false;
  Job quick{&s, true, std::max(32, size / kQuickDivisor)};
  Load(quick);
  SDL_Texture* t = Install(e, quick);
  if (!t) return true;  // it cannot be read at all: reported, and nothing to wait for
  // Stretched without filtering: on the software renderer that is a plain copy, where filtering a
  // full-screen stretch costs more than the picture itself. It is on the screen for a few frames.
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  e.pending = size;
  // Started by the next Poll, once this frame is on the screen: a thread reading a full-screen
  // picture would slow the first frame it is not needed for.
  deferred_.push_back({&s, s, size});
  return true;
}

bool TextureCache::Poll() {
  for (Deferred& d : deferred_) {
    auto e = entries_.find(d.key);
    if (e == entries_.end() || e->second.file != d.sprite.file || e->second.pending != d.size) continue;  // swept
    pending_.push_back({d.key, d.sprite.file, background::Later<Job>("zv-picture", [sprite = d.sprite, size = d.size]() mutable {
                          // A Sprite of its own: the scene's may be gone before the thread is done.
                          Job job{&sprite, true, size};
                          Load(job);
                          job.sprite = nullptr;
                          return job;
                        })});
  }
  deferred_.clear();
  bool any = false;
  polledShown_ = false;
  // Asked for by the frame being drawn or the last one drawn (frame_ counts the drawn ones).
  auto shown = [&](const Entry& e) { return e.shown != 0 && e.shown + 1 >= frame_; };
  const Uint64 started = SDL_GetPerformanceCounter();
  bool aheadIn = false;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (!it->job.ready()) {
      ++it;
      continue;
    }
    auto e = entries_.find(it->sprite);
    // Pictures made ahead (for a scene to come) are put in a few a frame: a scene's full-screen
    // pictures ready at once made one frame of the hold as long as several.
    if (e != entries_.end() && !shown(e->second)) {
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - started) / static_cast<double>(SDL_GetPerformanceFrequency());
      if (aheadIn && spent >= kAheadSecondsPerFrame) {
        ++it;
        continue;
      }
      aheadIn = true;
    }
    Job job = it->job.get();
    job.sprite = it->sprite;
    if (e != entries_.end() && e->second.file == it->file && e->second.pending) {
      e->second.pending = 0;
      SDL_Surface* pixels = std::exchange(job.pixels, nullptr);
      // A failure here keeps the small copy on the screen; with none, the picture is reported and not tried again.
      if (job.surface || !e->second.tex) Install(e->second, job);
      any = true;
      polledShown_ = polledShown_ || shown(e->second);
      if (pixels) {
        // Kept for a while as the picture's pixels at that size, should the first frames turn it.
        const std::size_t bytes = static_cast<std::size_t>(pixels->w) * pixels->h * 4;
        const VariantKey key{it->sprite, pixels->w, pixels->h, 0xffffff, 0, 0, pixels->w, pixels->h, true};
        auto [v, fresh] = variants_on_.try_emplace(key);
        if (!fresh || !e->second.exact || variantBytes_ + bytes > variantBudget_) {
          if (fresh) variants_on_.erase(v);
          FreePicture(pixels);
        } else {
          v->second.surface = pixels;
          v->second.ahead = true;
          v->second.lastAsked = frame_;
          v->second.bytes = bytes;
          variantBytes_ += bytes;
        }
      }
    } else {
      FreePicture(job.surface);  // swept meanwhile
      FreePicture(job.pixels);
    }
    it = pending_.erase(it);
  }
  for (auto it = copying_.begin(); it != copying_.end();) {
    if (!it->job.ready()) {
      ++it;
      continue;
    }
    const bool copy = InstallCopy(*it);
    any = any || copy;
    polledShown_ = polledShown_ || copy;
    it = copying_.erase(it);
  }
  return any;
}

bool TextureCache::InstallCopy(Copying& c) {
  Job job = c.job.get();
  auto v = variants_on_.find(c.key);
  auto found = entries_.find(c.key.sprite);
  // Dropped, swept or given another file meanwhile.
  if (v == variants_on_.end() || !v->second.making || found == entries_.end() || found->second.file != c.file) {
    FreePicture(job.surface);
    return false;
  }
  v->second.making = false;
  Entry& e = found->second;
  const VariantKey& k = c.key;
  const int w = k.w, h = k.h;
  job.sprite = k.sprite;
  const std::size_t bytes = static_cast<std::size_t>(k.pw) * k.ph * 4;
  const bool replaces = k.whole() && !k.pixels && k.rgb == 0xffffff && !e.pending && static_cast<float>(w) + 0.5f >= std::max(e.needW, e.lastNeedW) &&
                        static_cast<float>(h) + 0.5f >= std::max(e.needH, e.lastNeedH);
  if (!job.surface || (!replaces && variantBytes_ + bytes > variantBudget_)) {
    FreePicture(job.surface);
    v->second.since = frame_;  // asked again after as many frames as a copy waits for
    return false;
  }
  if (replaces) {
    variants_on_.erase(v);
    Install(e, job);
    return true;
  }
  if (k.pixels) {
    v->second.surface = job.surface;
  } else {
    v->second.tex = MakeTexture(job.surface);
    FreePicture(job.surface);
    if (!v->second.tex) return false;
  }
  v->second.bytes = bytes;
  variantBytes_ += bytes;
  return true;
}

SDL_Texture* TextureCache::Get(const Sprite& s, float needW, float needH, bool* opaque) {
  Entry& e = EntryFor(s);
  if (e.failed) return nullptr;
  e.needW = std::max(e.needW, needW);
  e.needH = std::max(e.needH, needH);
  e.drawn = e.shown = frame_;
  int size = SizeFor(s, e, needW, needH);
  if (size && s.heavy && progressive_) {
    // No frame waits for it: made in the background, drawn from the next frame after it is ready.
    Warm({{&s, needW, needH}});
  } else if (size && !StartProgressive(s, e, size)) {
    Job job{&s, e.svg, size};
    Load(job);
    Install(e, job);
  }
  if (opaque) *opaque = e.opaque;
  return e.tex;
}

void TextureCache::Showing(const Sprite& s) {
  auto f = entries_.find(&s);
  if (f != entries_.end() && f->second.file == s.file) f->second.shown = frame_;
}

void TextureCache::Warm(const std::vector<Need>& needs) {
  if (!progressive_) return;
  for (const Need& n : needs) {
    Entry& e = EntryFor(*n.sprite);
    e.drawn = frame_;
    const int size = SizeFor(*n.sprite, e, n.w, n.h);
    if (!size) continue;
    e.pending = size;
    pending_.push_back({n.sprite, n.sprite->file, background::Later<Job>("zv-picture", [sprite = *n.sprite, svg = e.svg, size]() mutable {
                          Job job{&sprite, svg, size};
                          Load(job);
                          job.sprite = nullptr;
                          return job;
                        })});
  }
}

void TextureCache::WarmExact(const std::vector<Need>& needs) {
  if (!progressive_) return;
  std::vector<Need> rest;
  for (const Need& n : needs) {
    Entry& e = EntryFor(*n.sprite);
    const int w = static_cast<int>(std::lround(n.w)), h = static_cast<int>(std::lround(n.h));
    const bool fits = w > 0 && h > 0 && w <= kPieceSide && h <= kPieceSide &&
                      static_cast<double>(w) * h <= kPieceScreens * screenPixels_;
    if (!variants_ || !e.svg || !fits) {
      rest.push_back(n);
      continue;
    }
    e.drawn = frame_;
    if (e.failed || e.flat || e.pending || (e.tex && e.exact && e.w >= w && e.h >= h)) continue;
    e.pending = std::max(w, h);
    pending_.push_back({n.sprite, n.sprite->file, background::Later<Job>("zv-picture", [sprite = *n.sprite, w, h]() mutable {
                          Job job{&sprite, true, 0, w, h};
                          Load(job);
                          // (An SVG read to cover w x h may pass it by a pixel.)
                          if (job.surface && job.surface->w >= w && job.surface->h >= h)
                            job.pixels = Piece(SDL_DuplicateSurface(job.surface), 0, 0, w, h);
                          job.sprite = nullptr;
                          return job;
                        })});
  }
  Warm(rest);
}

void TextureCache::Preload(const std::vector<Need>& needs) {
  std::vector<Job> jobs;
  for (const Need& n : needs) {
    Entry& e = EntryFor(*n.sprite);
    // The frame's needs are known before any of its draws asks for a copy.
    e.needW = std::max(e.needW, n.w);
    e.needH = std::max(e.needH, n.h);
    e.drawn = e.shown = frame_;
    int size = SizeFor(*n.sprite, e, n.w, n.h);
    if (!size || (n.sprite->heavy && progressive_) || StartProgressive(*n.sprite, e, size)) continue;  // heavy: Get
    bool dup = false;
    for (Job& j : jobs)
      if (j.sprite == n.sprite) {
        j.wantMax = std::max(j.wantMax, size);
        dup = true;
      }
    if (!dup) jobs.push_back({n.sprite, e.svg, size});
  }
  if (jobs.size() < 2) return;  // one picture loads as fast in Get
  // The largest first, so that no thread is left with a big one at the end.
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.wantMax > b.wantMax; });
  unsigned n = std::min<unsigned>(static_cast<unsigned>(jobs.size()), std::max(2u, std::thread::hardware_concurrency()));
  background::ForEach(jobs.size(), n, [&](std::size_t i) { Load(jobs[i]); });
  for (Job& j : jobs) Install(entries_[j.sprite], j);
}

void TextureCache::Sweep(const std::unordered_set<const Sprite*>& held) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (held.count(it->first)) {
      ++it;
      continue;
    }
    DropVariants(it->first);
    if (it->second.tex) DestroyTexture(it->second.tex);
    FreePicture(it->second.pixels);
    it = entries_.erase(it);
  }
}

void TextureCache::DropVariants(const Sprite* sprite) {
  for (auto it = variants_on_.begin(); it != variants_on_.end();) {
    if (it->first.sprite != sprite) {
      ++it;
      continue;
    }
    Free(it->second);
    it = variants_on_.erase(it);
  }
}

SDL_Texture* TextureCache::Variant(const Sprite& s, int w, int h, unsigned rgb, const SDL_Rect* part) {
  if (!variants_ || w <= 0 || h <= 0) return nullptr;
  VariantKey key{&s, w, h, rgb, 0, 0, w, h};
  if (part) {
    key.px = part->x;
    key.py = part->y;
    key.pw = part->w;
    key.ph = part->h;
    if (key.px < 0 || key.py < 0 || key.pw <= 0 || key.ph <= 0 || key.px + key.pw > w || key.py + key.ph > h) return nullptr;
  }
  // The copy is never larger than the screen; the picture it is cut from is read whole first (a
  // moment's pixels, on a thread of its own where loading is progressive), up to a few screens.
  if (static_cast<double>(key.pw) * key.ph > screenPixels_) return nullptr;
  if (w > kPieceSide || h > kPieceSide || static_cast<double>(w) * h > kPieceScreens * screenPixels_) return nullptr;
  VariantTex* v = Copy(s, key);
  return v ? v->tex : nullptr;
}

const SDL_Surface* TextureCache::Pixels(const Sprite& s, int w, int h, unsigned rgb) {
  if (!variants_ || w <= 0 || h <= 0 || w > variantSide_ || h > variantSide_ || static_cast<double>(w) * h > screenPixels_)
    return nullptr;
  VariantKey key{&s, w, h, rgb, 0, 0, w, h, true};
  VariantTex* v = Copy(s, key);
  return v ? v->surface : nullptr;
}

void TextureCache::Free(VariantTex& v) {
  if (v.tex) DestroyTexture(v.tex);
  FreePicture(v.surface);
  v.tex = nullptr;
  v.surface = nullptr;
  variantBytes_ -= v.bytes;
  v.bytes = 0;
}

TextureCache::VariantTex* TextureCache::Copy(const Sprite& s, const VariantKey& key) {
  const int w = key.w, h = key.h;
  const unsigned rgb = key.rgb;
  const bool whole = key.whole() && !key.pixels;
  auto found = entries_.find(&s);
  if (found == entries_.end() || !found->second.tex || found->second.pending) return nullptr;
  Entry& e = found->second;
  // A texture already of that size needs no copy unless it is tinted; one colour needs none at all.
  // A texture made exactly this size (a picture warmed for the scene to come) serves a piece too.
  if (e.flat || ((whole || e.exact) && !key.pixels && e.w == w && e.h == h && rgb == 0xffffff)) return nullptr;
  VariantTex& v = variants_on_[key];
  if (v.lastAsked + 1 < frame_ || v.lastAsked == 0) v.since = frame_;  // a new run of asks
  v.lastAsked = frame_;
  if (v.tex || v.surface) {
    v.ahead = false;
    return &v;
  }
  // The pixels of a picture that starts to turn at the size it has been drawn at: read back from
  // the texture it was drawn from, at once (a frame's copy), rather than made anew frames later.
  if (key.pixels && variantBytes_ + static_cast<std::size_t>(w) * h * 4 <= variantBudget_) {
    SDL_Texture* same = e.w == w && e.h == h && rgb == 0xffffff ? e.tex : nullptr;
    if (auto shown = variants_on_.find(VariantKey{&s, w, h, rgb, 0, 0, w, h}); !same && shown != variants_on_.end())
      same = shown->second.tex;
    if (SDL_Surface* d = same ? ReadBack(same, w, h) : nullptr) {
      v.surface = d;
      v.bytes = static_cast<std::size_t>(w) * h * 4;
      variantBytes_ += v.bytes;
      return &v;
    }
  }
  // A turning picture keeps its size: its pixels are made after a frame or two, so that few
  // frames of a turn wait for them.
  if (frame_ - v.since + 1 < (key.pixels ? kTurnSteadyFrames : kSteadyFrames)) return nullptr;
  if (variantSeconds_ >= kVariantSecondsPerFrame) return nullptr;  // in a later frame
  const Uint64 started = SDL_GetPerformanceCounter();
  struct Spent {
    double& total;
    Uint64 from;
    ~Spent() {
      total += static_cast<double>(SDL_GetPerformanceCounter() - from) / static_cast<double>(SDL_GetPerformanceFrequency());
    }
  } spent{variantSeconds_, started};
  std::size_t bytes = static_cast<std::size_t>(key.pw) * key.ph * 4;
  SDL_Surface* d = nullptr;
  if (e.svg) {
    // Untinted and as large as any draw of it lately: the copy becomes the picture's texture.
    bool replaces = whole && rgb == 0xffffff && static_cast<float>(w) + 0.5f >= std::max(e.needW, e.lastNeedW) &&
                    static_cast<float>(h) + 0.5f >= std::max(e.needH, e.lastNeedH);
    if (!replaces && variantBytes_ + bytes > variantBudget_) return nullptr;
    if (progressive_) {
      if (!v.making && copying_.size() < std::max(2u, std::thread::hardware_concurrency() / 2)) {
        v.making = true;
        // The thread reads a Sprite of its own: the scene's may be gone before it is done.
        copying_.push_back({key, e.file, background::Later<Job>("zv-picture", [sprite = s, key]() mutable {
                              Job job{&sprite, true, 0, key.w, key.h};
                              Load(job);
                              job.surface = Piece(job.surface, key.px, key.py, key.pw, key.ph);
                              if (job.surface) Tint(job.surface, key.rgb);
                              job.sprite = nullptr;
                              return job;
                            })});
      }
      return nullptr;
    }
    Job job{&s, true, 0, w, h};
    Load(job);
    if (!replaces) job.surface = Piece(job.surface, key.px, key.py, key.pw, key.ph);
    if (!job.surface) {
      v.since = frame_;  // not every frame: again after as many frames as a copy waits for
      return nullptr;
    }
    if (replaces) {
      variants_on_.erase(key);
      Install(e, job);
      return nullptr;  // the picture's own texture is the copy now
    }
    d = job.surface;
  } else {
    if (!e.pixels) {
      // The picture's pixels, read again at its texture's size the first time a copy is made of it,
      // and kept for the next copies (a picture that gets one usually gets many: the balloons).
      Job job{&s, false, std::max(e.w, e.h)};
      Load(job);
      if (!job.surface) {
        v.since = frame_;
        return nullptr;
      }
      e.pixels = job.surface;
    }
    e.pixelsUsed = frame_;
    if (variantBytes_ + bytes > variantBudget_) return nullptr;
    SDL_Surface* src = e.pixels;
    d = src->w == w && src->h == h ? SDL_DuplicateSurface(src) : ScaleDown(src, w, h);
    d = Piece(d, key.px, key.py, key.pw, key.ph);
    if (!d) return nullptr;
  }
  Tint(d, rgb);
  if (key.pixels) {
    v.surface = d;
  } else {
    v.tex = MakeTexture(d);
    FreePicture(d);
    if (!v.tex) return nullptr;
  }
  v.bytes = bytes;
  variantBytes_ += bytes;
  return &v;
}

SDL_Surface* TextureCache::ReadBack(SDL_Texture* tex, int w, int h) {
  SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target) return nullptr;
  SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* was = SDL_GetRenderTarget(renderer_);
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureBlendMode(tex, &blend);
  SDL_GetTextureColorMod(tex, &r, &g, &b);
  SDL_GetTextureAlphaMod(tex, &a);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  const bool ok = d && SDL_SetRenderTarget(renderer_, target) == 0 && SDL_RenderCopy(renderer_, tex, nullptr, nullptr) == 0 &&
                  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, d->pixels, d->pitch) == 0;
  SDL_SetRenderTarget(renderer_, was);
  SDL_SetTextureBlendMode(tex, blend);
  SDL_SetTextureColorMod(tex, r, g, b);
  SDL_SetTextureAlphaMod(tex, a);
  // Never drawn: not counted among the textures destroyed (TextureLife.h).
  SDL_DestroyTexture(target);
  if (ok) return d;
  SDL_FreeSurface(d);
  return nullptr;
}

void TextureCache::SetScreen(int w, int h) {
  const double area = static_cast<double>(std::max(w, 1)) * std::max(h, 1);
  const double scale = std::max(1.0, area / (1280.0 * 800.0));
  variantBudget_ = static_cast<std::size_t>(static_cast<double>(kVariantBytes) * std::min(scale, 16.0));
  pictureBudget_ = static_cast<std::size_t>(static_cast<double>(kPictureBytes) * std::min(scale, 16.0));
  variantSide_ = std::clamp(std::max(w, h), 2048, 8192);
  screenPixels_ = area;
}

void TextureCache::EndFrame() {
  ++frame_;
  variantSeconds_ = 0;
  for (auto& [s, e] : entries_) {
    if (e.pixels && e.pixelsUsed + kPixelsFrames < frame_) {
      FreePicture(e.pixels);
      e.pixels = nullptr;
    }
    e.lastNeedW = e.needW;
    e.lastNeedH = e.needH;
    e.needW = e.needH = 0;
  }
  DropIdle();
  // Copies not drawn for half a second's worth of frames go (and the asks that made none); pixels
  // kept for turning wait longer.
  for (auto it = variants_on_.begin(); it != variants_on_.end();) {
    const std::uint64_t keep = !it->first.pixels || !it->second.surface ? 30 : it->second.ahead ? kAheadFrames : kTurnFrames;
    if (it->second.lastAsked + keep < frame_) {
      Free(it->second);
      it = variants_on_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::DropIdle() {
  std::size_t held = 0;
  std::vector<std::pair<std::uint64_t, const Sprite*>> idle;
  for (auto& [s, e] : entries_) {
    held += static_cast<std::size_t>(e.w) * e.h * 4;
    if (e.tex && !e.pending && e.drawn + kIdleFrames < frame_) idle.emplace_back(e.drawn, s);
  }
  if (held <= pictureBudget_ || idle.empty()) return;
  std::sort(idle.begin(), idle.end());
  for (auto& [drawn, s] : idle) {
    if (held <= pictureBudget_) break;
    auto it = entries_.find(s);
    held -= static_cast<std::size_t>(it->second.w) * it->second.h * 4;
    DropVariants(s);
    DestroyTexture(it->second.tex);
    FreePicture(it->second.pixels);
    entries_.erase(it);
  }
}

void TextureCache::Clear() {
  deferred_.clear();
  for (auto& p : pending_) {
    Job job = p.job.get();
    FreePicture(job.surface);
    FreePicture(job.pixels);
  }
  pending_.clear();
  for (auto& c : copying_) FreePicture(c.job.get().surface);
  copying_.clear();
  for (auto& [k, v] : variants_on_) Free(v);
  variants_on_.clear();
  variantBytes_ = 0;
  for (auto& [s, e] : entries_) {
    if (e.tex) DestroyTexture(e.tex);
    FreePicture(e.pixels);
  }
  entries_.clear();
}

std::size_t TextureCache::bytes() const {
  std::size_t n = variantBytes_;
  for (auto& [s, e] : entries_) {
    n += static_cast<std::size_t>(e.w) * e.h * 4;
    if (e.pixels) n += static_cast<std::size_t>(e.pixels->pitch) * e.pixels->h;
  }
  return n;
}

}  // namespace zv
