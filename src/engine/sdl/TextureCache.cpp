#include "engine/sdl/TextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace zv {
namespace {

bool IsSvg(const std::string& file) {
  if (file.size() < 4) return false;
  std::string ext = file.substr(file.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".svg";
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

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, LogFn log) : renderer_(renderer), log_(std::move(log)) {}

TextureCache::~TextureCache() { Clear(); }

int TextureCache::Bucket(float n) {
  if (!(n > 32)) return 32;
  double k = std::ceil(std::log2(n) * 2 - 1e-9);
  return static_cast<int>(std::ceil(std::pow(2.0, k / 2)));
}

SDL_Surface* TextureCache::Load(const Sprite& s, Entry& e, int wantMax) {
  SDL_Surface* raw = nullptr;
  if (e.svg) {
    SDL_RWops* rw = SDL_RWFromFile(s.file.c_str(), "rb");
    if (!rw) return nullptr;
    // Sized by its longer side; the other follows its own aspect.
    bool wide = s.width <= 0 || s.height <= 0 || s.width >= s.height;
    raw = IMG_LoadSizedSVG_RW(rw, wide ? wantMax : 0, wide ? 0 : wantMax);
    SDL_RWclose(rw);
  } else {
    raw = IMG_Load(s.file.c_str());
  }
  if (!raw) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!argb) return nullptr;
  if (!e.svg) {
    e.srcW = argb->w;
    e.srcH = argb->h;
    int longer = std::max(argb->w, argb->h);
    if (longer > wantMax) {
      double k = static_cast<double>(wantMax) / longer;
      int w = std::max(1, static_cast<int>(std::lround(argb->w * k)));
      int h = std::max(1, static_cast<int>(std::lround(argb->h * k)));
      if (SDL_Surface* small = ScaleDown(argb, w, h)) {
        SDL_FreeSurface(argb);
        argb = small;
      }
    }
  }
  return argb;
}

SDL_Texture* TextureCache::Get(const Sprite& s, float needW, float needH) {
  Entry& e = entries_[&s];
  if (e.file != s.file) {
    if (e.tex) SDL_DestroyTexture(e.tex);
    e = Entry{};
    e.file = s.file;
    e.svg = IsSvg(s.file);
  }
  if (e.failed) return nullptr;
  // The texture's longer side needed for this draw, in the sprite's own aspect.
  float need = std::max(needW, needH);
  if (s.width > 0 && s.height > 0) {
    float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
    need = std::max(aspect >= 1 ? needW : needW / aspect, aspect >= 1 ? needH * aspect : needH);
  }
  int want = Bucket(need);
  int have = std::max(e.w, e.h);
  bool atFullSize = !e.svg && e.srcW > 0 && have >= std::max(e.srcW, e.srcH);
  if (e.tex && (have >= want || atFullSize)) return e.tex;

  SDL_Surface* surf = Load(s, e, std::min(want, 4096));
  if (!surf) {
    if (e.tex) return e.tex;  // keep drawing the smaller one
    e.failed = true;
    if (log_) log_(s.file + ": cannot load the picture: " + SDL_GetError());
    return nullptr;
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surf);
  int w = surf->w, h = surf->h;
  SDL_FreeSurface(surf);
  if (!tex) {
    if (e.tex) return e.tex;
    e.failed = true;
    if (log_) log_(s.file + ": cannot make a texture: " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  if (e.tex) SDL_DestroyTexture(e.tex);
  e.tex = tex;
  e.w = w;
  e.h = h;
  return tex;
}

void TextureCache::Sweep(const std::unordered_set<const Sprite*>& held) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (held.count(it->first)) {
      ++it;
      continue;
    }
    if (it->second.tex) SDL_DestroyTexture(it->second.tex);
    it = entries_.erase(it);
  }
}

void TextureCache::Clear() {
  for (auto& [s, e] : entries_)
    if (e.tex) SDL_DestroyTexture(e.tex);
  entries_.clear();
}

std::size_t TextureCache::bytes() const {
  std::size_t n = 0;
  for (auto& [s, e] : entries_) n += static_cast<std::size_t>(e.w) * e.h * 4;
  return n;
}

}  // namespace zv
