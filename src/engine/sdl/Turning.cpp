/*
 * Draws turned and mirrored pictures by sampling the source backwards: each output pixel is mapped
 * to a place in the source and blended from the four pixels there. Get works out the turned box,
 * reuses the owner's texture when nothing that shapes its pixels has changed, and otherwise locks
 * it and has Turn fill it through Mix. The texture memory is counted in bytes_, which must move
 * with each texture made or destroyed, as the budget check relies on it. EndFrame advances the
 * frame counter by which idle textures are dropped.
 */
#include "engine/sdl/Turning.h"
#include "engine/sdl/TextureLife.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/core/Background.h"

namespace zv {
namespace {

constexpr float kPi = 3.14159265358979f;

// One output pixel from the four source pixels around it, weighted by their alpha so that the
// colour of transparent neighbours does not darken the edges. Weights sum to 65536.
#if defined(__GNUC__)
#define ZV_INLINE inline __attribute__((always_inline))
#else
#define ZV_INLINE inline
#endif
// fx and fy run from 0 to 255, in 256ths of a pixel towards the right and lower neighbours.
// Halfway between opaque red and a transparent pixel (fx 128, fy 0), A is 32768 * 255, which gives
// alpha 128 with red still 255.
ZV_INLINE Uint32 Mix(Uint32 p00, Uint32 p10, Uint32 p01, Uint32 p11, Uint32 fx, Uint32 fy) {
  // Inside a patch of one colour (most of a drawn picture) the mix is that colour, as below.
  if (p00 == p10 && p00 == p01 && p00 == p11) return (p00 >> 24) ? p00 : 0;
  const Uint32 a00 = p00 >> 24, a10 = p10 >> 24, a01 = p01 >> 24, a11 = p11 >> 24;
  if ((a00 | a10 | a01 | a11) == 0) return 0;
  const Uint32 w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
  auto ch = [](Uint32 p, int shift) { return (p >> shift) & 0xffu; };
  // With four opaque pixels the weights sum to 65536, so a shift replaces the divisions by A
  // below.
  if ((a00 & a10 & a01 & a11) == 0xff) {
    Uint32 r = (w00 * ch(p00, 16) + w10 * ch(p10, 16) + w01 * ch(p01, 16) + w11 * ch(p11, 16) + 32768) >> 16;
    Uint32 g = (w00 * ch(p00, 8) + w10 * ch(p10, 8) + w01 * ch(p01, 8) + w11 * ch(p11, 8) + 32768) >> 16;
    Uint32 b = (w00 * ch(p00, 0) + w10 * ch(p10, 0) + w01 * ch(p01, 0) + w11 * ch(p11, 0) + 32768) >> 16;
    return 0xff000000u | r << 16 | g << 8 | b;
  }
  const Uint32 v00 = w00 * a00, v10 = w10 * a10, v01 = w01 * a01, v11 = w11 * a11;
  const Uint32 A = v00 + v10 + v01 + v11;  // at most 255 * 65536
  // Still possible here: at fx 0 and fy 0 a visible right neighbour has weight 0. The divisions
  // below need A above 0.
  if (A == 0) return 0;
  // Each sum at most 255 * 255 * 65536, within 32 bits.
  Uint32 r = (v00 * ch(p00, 16) + v10 * ch(p10, 16) + v01 * ch(p01, 16) + v11 * ch(p11, 16) + A / 2) / A;
  Uint32 g = (v00 * ch(p00, 8) + v10 * ch(p10, 8) + v01 * ch(p01, 8) + v11 * ch(p11, 8) + A / 2) / A;
  Uint32 b = (v00 * ch(p00, 0) + v10 * ch(p10, 0) + v01 * ch(p01, 0) + v11 * ch(p11, 0) + A / 2) / A;
  return ((A + 32768) >> 16) << 24 | std::min(r, 255u) << 16 | std::min(g, 255u) << 8 | std::min(b, 255u);
}

}  // namespace

void TurnedPictures::Turn(const SDL_Surface* src, float cx, float cy, float angle, int flip, int x0, int y0,
                          Uint32* out, int w, int h, int pitch) {
  const float t = angle * kPi / 180;
  const float c = std::cos(t), s = std::sin(t);
  const float mx = (flip & SDL_FLIP_HORIZONTAL) ? -1.f : 1.f, my = (flip & SDL_FLIP_VERTICAL) ? -1.f : 1.f;
  const int sw = src->w, sh = src->h;
  const auto* base = static_cast<const Uint8*>(src->pixels);
  const int spitch = src->pitch;
  auto at = [&](int x, int y) -> Uint32 {
    if (x < 0 || y < 0 || x >= sw || y >= sh) return 0;
    return reinterpret_cast<const Uint32*>(base + static_cast<std::ptrdiff_t>(y) * spitch)[x];
  };
  // Source position of an output pixel's centre, in the source's pixel units (a pixel's centre at
  // its index), as 16.16 fixed point stepping along the row.
  const float du = c * mx, dv = -s * my;
  // Sixteen bits, sign included, hold the whole part, so source positions must stay within -32768
  // to 32767.
  const auto fixed = [](float v) { return static_cast<std::int32_t>(std::lround(v * 65536.f)); };
  const std::int32_t dU = fixed(du), dV = fixed(dv);
  auto rows = [&](int from, int to) {
    for (int j = from; j < to; ++j) {
      const float dy = static_cast<float>(y0 + j) + 0.5f - cy, dx = static_cast<float>(x0) + 0.5f - cx;
      // Each row starts from a fresh float position, so the rounding of dU and dV adds up along
      // one row at most. Unturned, with sw 4 and cx 10, screen column 8 gives 8.5 - 10 + 2 - 0.5 =
      // 0, the source's first column.
      std::int32_t U = fixed((dx * c + dy * s) * mx + static_cast<float>(sw) / 2 - 0.5f);
      std::int32_t V = fixed((-dx * s + dy * c) * my + static_cast<float>(sh) / 2 - 0.5f);
      auto* row = reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(out) + static_cast<std::ptrdiff_t>(j) * pitch);
      for (int i = 0; i < w; ++i, U += dU, V += dV) {
        // The shift rounds down, also below zero: -0.5 becomes index -1 with fraction 128, a half
        // blend into column 0 that smooths the edge.
        const int x = U >> 16, y = V >> 16;
        if (x < -1 || y < -1 || x >= sw || y >= sh) {
          // Written even though transparent, since a locked streaming texture's memory need not
          // hold anything usable.
          row[i] = 0;
          continue;
        }
        const Uint32 fx = (static_cast<Uint32>(U) >> 8) & 0xffu, fy = (static_cast<Uint32>(V) >> 8) & 0xffu;
        // All four pixels lie inside the source, so they are read without the bounds checks of
        // `at`.
        if (x >= 0 && y >= 0 && x + 1 < sw && y + 1 < sh) {
          const auto* r0 = reinterpret_cast<const Uint32*>(base + static_cast<std::ptrdiff_t>(y) * spitch) + x;
          const auto* r1 = reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(r0) + spitch);
          row[i] = Mix(r0[0], r0[1], r1[0], r1[1], fx, fy);
        } else {
          row[i] = Mix(at(x, y), at(x + 1, y), at(x, y + 1), at(x + 1, y + 1), fx, fy);
        }
      }
    }
  };
  // A large one in bands, on a few threads (where there are threads; one after another elsewhere).
  constexpr int kBand = 64;
  const int bands = (h + kBand - 1) / kBand;
  // hardware_concurrency may return 0 when unknown; the clamp makes that 1, and the rows then run
  // on the calling thread.
  const unsigned width = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
  if (static_cast<long>(w) * h < 200000 || bands < 2 || width < 2) {
    rows(0, h);
    return;
  }
  // Bands write separate rows and need no lock. They use this call's locals by reference, and Get
  // unlocks the pixels after Turn, so all must be finished when ForEach returns.
  background::ForEach(static_cast<std::size_t>(bands), width, [&](std::size_t b) {
    const int from = static_cast<int>(b) * kBand;
    rows(from, std::min(h, from + kBand));
  });
}

SDL_Texture* TurnedPictures::Get(const void* owner, const SDL_Surface* src, std::uint64_t version, float cx, float cy,
                                 float angle, int flip, SDL_Rect* from, SDL_Rect* dst) {
  if (!src || src->format->format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
  const float t = angle * kPi / 180;
  // The upright box round the turned picture: 100 x 50 at 30 degrees needs 111.6 x 93.3, so 114 x
  // 96 with rounding and margin.
  const float ac = std::fabs(std::cos(t)), as = std::fabs(std::sin(t));
  const float sw = static_cast<float>(src->w), sh = static_cast<float>(src->h);
  // The turned box, a pixel more on each side for the smooth edge.
  const int w = static_cast<int>(std::ceil(sw * ac + sh * as)) + 2, h = static_cast<int>(std::ceil(sw * as + sh * ac)) + 2;
  const int x0 = static_cast<int>(std::floor(cx - static_cast<float>(w) / 2)), y0 = static_cast<int>(std::floor(cy - static_cast<float>(h) / 2));
  // The centre's place within the box. A move by whole pixels leaves it unchanged, so a sliding
  // picture keeps its texture and only dst moves.
  const float fx = cx - static_cast<float>(x0), fy = cy - static_cast<float>(y0);
  Out& o = outs_[owner];
  o.used = frame_;
  *from = {0, 0, w, h};
  *dst = {x0, y0, w, h};
  // The surface is compared by address alone, so new pixels at the same address need a new
  // version.
  if (o.tex && o.src == src && o.version == version && o.angle == angle && o.flip == flip && o.fx == fx && o.fy == fy &&
      o.w == w && o.h == h)
    return o.tex;
  // A texture larger than the box is kept and partly used, which spares a new one at each angle of
  // a spinning picture.
  if (!o.tex || o.texW < w || o.texH < h) {
    const std::size_t need = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    const std::size_t had = static_cast<std::size_t>(o.texW) * static_cast<std::size_t>(o.texH) * 4;
    // bytes_ already includes `had`, so the unsigned subtraction cannot wrap. A refusal leaves the
    // old texture and its count as they were.
    if (bytes_ - had + need > budget_) return nullptr;
    if (o.tex) DestroyTexture(o.tex);
    bytes_ -= had;
    // Zeroed before the creation, so that an entry whose creation fails counts for nothing when it
    // is dropped later.
    o.texW = o.texH = 0;
    o.tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!o.tex) return nullptr;
    SDL_SetTextureBlendMode(o.tex, SDL_BLENDMODE_BLEND);
    o.texW = w;
    o.texH = h;
    bytes_ += need;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(o.tex, from, &pixels, &pitch) != 0) return nullptr;
  Turn(src, cx, cy, angle, flip, x0, y0, static_cast<Uint32*>(pixels), w, h, pitch);
  SDL_UnlockTexture(o.tex);
  o.src = src;
  o.version = version;
  o.angle = angle;
  o.flip = flip;
  o.fx = fx;
  o.fy = fy;
  o.w = w;
  o.h = h;
  return o.tex;
}

void TurnedPictures::EndFrame() {
  ++frame_;
  for (auto it = outs_.begin(); it != outs_.end();) {
    // With kKeepFrames 30, a texture last used in frame 1 goes when the counter reaches 32.
    if (it->second.used + kKeepFrames < frame_) {
      if (it->second.tex) DestroyTexture(it->second.tex);
      bytes_ -= static_cast<std::size_t>(it->second.texW) * static_cast<std::size_t>(it->second.texH) * 4;
      it = outs_.erase(it);
    } else {
      ++it;
    }
  }
}

// Must run while the renderer still exists, as destroying an SDL renderer frees its textures too;
// the destructor calls it as well.
void TurnedPictures::Clear() {
  for (auto& [k, o] : outs_)
    if (o.tex) DestroyTexture(o.tex);
  outs_.clear();
  bytes_ = 0;
}

}  // namespace zv
