/*
 * Turns a picture into a white mask of its shape, thickened by a disc, and keeps the masks as
 * textures keyed by sprite, size and radius. Request and Get find what is lacking; the surface is
 * made on a worker thread or on the spot, and Install alone turns it into a texture, on the
 * caller's thread. In the background path a mask entry is marked pending while its job sits in
 * jobs_, and Poll joins the two again by key and file. EndFrame advances the frame count by which
 * steadiness and age are measured.
 */
#include "engine/sdl/Outline.h"
#include "engine/sdl/TextureLife.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "engine/sdl/SdlThreads.h"
#include "engine/sdl/TextureCache.h"

namespace zv {

// The border uses the clamped radius: a 100 x 50 picture with radius 3 gives 106 x 56. The caller
// owns the surface, which is null if SDL cannot create it.
SDL_Surface* OutlineCache::Grow(const SDL_Surface* argb, int radius) {
  const int r = std::clamp(radius, 0, kMaxRadius);
  const int W = argb->w + 2 * r, H = argb->h + 2 * r;
  const std::size_t n = static_cast<std::size_t>(W) * H;
  // rows[k]: for each pixel, the most opaque one within k to its left or right. A disc is then the
  // rows above and below, each as wide as the disc is at that height.
  std::vector<std::vector<Uint8>> rows(static_cast<std::size_t>(r) + 1, std::vector<Uint8>(n, 0));
  for (int y = 0; y < argb->h; ++y) {
    auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    Uint8* dst = &rows[0][static_cast<std::size_t>(y + r) * W + r];
    for (int x = 0; x < argb->w; ++x) dst[x] = static_cast<Uint8>(src[x] >> 24);
  }
  // Widening by one needs just the two pixels at distance k, since the row before already covers
  // everything nearer.
  for (int k = 1; k <= r; ++k) {
    const auto& a = rows[0];
    const auto& prev = rows[k - 1];
    auto& cur = rows[k];
    for (int y = 0; y < H; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * W;
      for (int x = 0; x < W; ++x) {
        Uint8 m = prev[row + x];
        if (x >= k) m = std::max(m, a[row + x - k]);
        if (x + k < W) m = std::max(m, a[row + x + k]);
        cur[row + x] = m;
      }
    }
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  std::vector<int> half(static_cast<std::size_t>(2 * r) + 1);
  // Half the disc's width at each height: for r = 3, dy 0 gives 3, dy 1 and 2 give 2, dy 3 gives
  // 0. The small addend keeps a root that should be whole from being floored to one less.
  for (int dy = -r; dy <= r; ++dy)
    half[static_cast<std::size_t>(dy + r)] = static_cast<int>(std::floor(std::sqrt(static_cast<double>(r * r - dy * dy)) + 1e-9));
  for (int y = 0; y < H; ++y) {
    auto* o = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
    for (int x = 0; x < W; ++x) {
      Uint8 m = 0;
      // Nothing exceeds 255, so a fully opaque hit ends the search.
      for (int dy = -r; dy <= r && m < 255; ++dy) {
        int yy = y + dy;
        if (yy < 0 || yy >= H) continue;
        m = std::max(m, rows[static_cast<std::size_t>(half[static_cast<std::size_t>(dy + r)])][static_cast<std::size_t>(yy) * W + x]);
      }
      // Clear pixels are white too, so linear filtering at the edge blends alpha without darkening
      // the colour.
      o[x] = static_cast<Uint32>(m) << 24 | 0xffffffu;
    }
  }
  return out;
}

// Pending masks and those made from a former file are passed over. The pointer holds until that
// entry is erased.
OutlineCache::Mask* OutlineCache::StandIn(const Sprite& sprite) {
  Mask* stand = nullptr;
  for (auto& [k, m] : masks_)
    if (k.sprite == &sprite && m.tex && !m.pending && m.file == sprite.file && (!stand || m.lastUsed > stand->lastUsed)) stand = &m;
  return stand;
}

// Null means nothing to draw for now: a size out of range, an unreadable picture, or a mask still
// being made with no other size to show.
SDL_Texture* OutlineCache::Get(const Sprite& sprite, int w, int h, int radius) {
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
  const Key key{&sprite, w, h, std::clamp(radius, 1, kMaxRadius)};
  auto it = masks_.find(key);
  if (it != masks_.end() && it->second.file == sprite.file) {
    it->second.lastUsed = frame_;
    if (!it->second.pending) return it->second.tex;
  }
  // The same picture's mask drawn most lately, if any, stands in while the size keeps changing or
  // while this one is being made.
  Mask* stand = StandIn(sprite);
  // Being drawn as a substitute counts as use, or EndFrame would free it.
  if (stand) stand->lastUsed = frame_;
  if (it != masks_.end() && it->second.file == sprite.file) return stand ? stand->tex : nullptr;
  Ask& a = asks_[key];
  // A gap of a frame restarts the count; last is 0 only in a new entry, as frames start at 1.
  // Asked for from frame 10 on, a size counts 7 in frame 16 and gets its own mask in frame 17.
  if (a.last + 1 < frame_ || a.last == 0) a.since = frame_;
  a.last = frame_;
  if (stand && frame_ - a.since + 1 < kSteadyFrames) return stand->tex;
  asks_.erase(key);
  if (background_) {
    StartJob(sprite, key);
    return stand ? stand->tex : nullptr;
  }
  return Make(sprite, key);
}

// Touches no member of the cache, so it can run on any of the threads. The result belongs to the
// caller.
SDL_Surface* OutlineCache::MakeSurface(const Sprite& sprite, int w, int h, int radius) {
  SDL_Surface* pic = TextureCache::LoadExact(sprite, w, h);
  if (!pic) return nullptr;
  SDL_Surface* grown = Grow(pic, radius);
  TextureCache::FreeSurface(pic);
  return grown;
}

// Takes over the surface. A null one still clears pending, and the entry stays with no texture,
// which is what stops Get from trying the same file again.
SDL_Texture* OutlineCache::Install(Mask& m, SDL_Surface* grown) {
  if (m.tex) DestroyTexture(m.tex);
  m.tex = nullptr;
  m.pending = false;
  if (!grown) return nullptr;
  m.tex = SDL_CreateTextureFromSurface(renderer_, grown);
  SDL_FreeSurface(grown);
  if (m.tex) {
    SDL_SetTextureBlendMode(m.tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(m.tex, SDL_ScaleModeLinear);
  }
  return m.tex;
}

SDL_Texture* OutlineCache::Make(const Sprite& sprite, const Key& key) {
  Mask& m = masks_[key];
  m.lastUsed = frame_;
  m.file = sprite.file;
  return Install(m, MakeSurface(sprite, key.w, key.h, key.radius));
}

// The thread keeps a bare pointer to the job, so the job must stay at its address; jobs_ holds it
// by unique_ptr for that.
bool OutlineCache::Launch(Job& job) {
  UseSdlThreads();
  job.ticket = background::Run("zv-outline", [j = &job] {
    j->surface = MakeSurface(j->sprite, j->key.w, j->key.h, j->key.radius);
    // Pairs with the acquire in Poll, which makes the surface visible there.
    j->done.store(true, std::memory_order_release);
  });
  return static_cast<bool>(job.ticket);
}

std::size_t OutlineCache::running() const {
  return static_cast<std::size_t>(std::count_if(jobs_.begin(), jobs_.end(), [](const auto& j) { return static_cast<bool>(j->ticket); }));
}

// The pending entry goes in first, so that later calls for this key and file start no second job.
void OutlineCache::StartJob(const Sprite& sprite, const Key& key) {
  Mask& m = masks_[key];
  m.lastUsed = frame_;
  m.file = sprite.file;
  m.pending = true;
  auto job = std::make_unique<Job>();
  job->key = key;
  job->sprite = sprite;
  // Past kJobsAtOnce it waits in the list, for Poll to start it as others finish.
  if (running() < kJobsAtOnce && !Launch(*job)) {
    // No thread to be had: made now, as without the background.
    Install(m, MakeSurface(sprite, key.w, key.h, key.radius));
    return;
  }
  jobs_.push_back(std::move(job));
}

void OutlineCache::Request(const std::vector<Need>& needs) {
  std::vector<std::pair<const Sprite*, Key>> fresh;
  for (const Need& n : needs) {
    if (n.w <= 0 || n.h <= 0 || n.w > 4096 || n.h > 4096) continue;
    const Key key{n.sprite, n.w, n.h, std::clamp(n.radius, 1, kMaxRadius)};
    if (auto it = masks_.find(key); it != masks_.end() && it->second.file == n.sprite->file) continue;
    // Only pictures with no mask at all: another size of one that has a mask waits in Get until it
    // holds.
    if (StandIn(*n.sprite)) continue;
    // Two parts may share a sprite, size and width; one job serves both.
    bool dup = false;
    for (auto& [s, k] : fresh) dup = dup || k == key;
    if (!dup) fresh.emplace_back(n.sprite, key);
  }
  if (fresh.empty()) return;
  if (background_) {
    for (auto& [s, k] : fresh) StartJob(*s, k);
    return;
  }
  if (fresh.size() < 2) return;  // one mask is made as fast in Get
  std::vector<std::unique_ptr<Job>> now;
  for (auto& [s, k] : fresh) {
    auto job = std::make_unique<Job>();
    job->key = k;
    job->sprite = *s;
    now.push_back(std::move(job));
  }
  // The core count may be reported as 0, hence at least 2: 12 masks on 8 cores use 8 threads.
  const unsigned n = std::min<unsigned>(static_cast<unsigned>(now.size()), std::max(2u, std::thread::hardware_concurrency()));
  UseSdlThreads();
  background::ForEach(now.size(), n, [&](std::size_t i) {
    now[i]->surface = MakeSurface(now[i]->sprite, now[i]->key.w, now[i]->key.h, now[i]->key.radius);
  });
  // The textures are made here, after the threads' work, one by one.
  for (auto& j : now) {
    Mask& m = masks_[j->key];
    m.lastUsed = frame_;
    m.file = j->sprite.file;
    Install(m, j->surface);
  }
}

bool OutlineCache::Poll() {
  bool any = false;
  std::erase_if(jobs_, [&](std::unique_ptr<Job>& j) {
    const bool waiting = !j->ticket;
    auto it = masks_.find(j->key);
    // A sweep or a change of file while the job ran makes its result unwanted.
    const bool wanted = it != masks_.end() && it->second.pending && it->second.file == j->sprite.file;
    if (waiting) return !wanted;  // swept before its turn came
    if (!j->done.load(std::memory_order_acquire)) return false;
    j->ticket.Wait();
    if (wanted) {
      Install(it->second, j->surface);
      any = true;
    } else {
      SDL_FreeSurface(j->surface);  // swept meanwhile
    }
    return true;
  });
  // The waiting ones in the order they were asked for, as the running ones leave room.
  std::size_t busy = running();
  for (auto& j : jobs_) {
    if (busy >= kJobsAtOnce) break;
    if (j->ticket) continue;
    if (Launch(*j)) {
      ++busy;
      continue;
    }
    auto it = masks_.find(j->key);
    if (it != masks_.end()) Install(it->second, MakeSurface(j->sprite, j->key.w, j->key.h, j->key.radius));
    // With no ticket, done marks the job as finished for the erase below.
    j->done.store(true, std::memory_order_release);
    any = true;
  }
  std::erase_if(jobs_, [](const std::unique_ptr<Job>& j) { return !j->ticket && j->done.load(std::memory_order_acquire); });
  return any;
}

void OutlineCache::EndFrame() {
  ++frame_;
  // Half a second's worth of frames: a part whose outline has faded out lets its mask go.
  std::erase_if(masks_, [&](auto& kv) {
    // A mask last used in frame 100 stays while frame_ is 130 and goes at 131. Pending ones stay,
    // or Poll would throw their result away.
    if (kv.second.pending || kv.second.lastUsed + 30 >= frame_) return false;
    if (kv.second.tex) DestroyTexture(kv.second.tex);
    return true;
  });
  std::erase_if(asks_, [&](const auto& kv) { return kv.second.last + 1 < frame_; });
}

// Sprites are compared by address and not read. Pending entries go too; Poll then drops their
// jobs.
void OutlineCache::Sweep(const std::unordered_set<const Sprite*>& held) {
  std::erase_if(masks_, [&](auto& kv) {
    if (held.count(kv.first.sprite)) return false;
    if (kv.second.tex) DestroyTexture(kv.second.tex);
    return true;
  });
  std::erase_if(asks_, [&](const auto& kv) { return !held.count(kv.first.sprite); });
}

void OutlineCache::Clear() {
  for (auto& j : jobs_) {
    // Must come before the surface is freed, since a running job still writes it.
    j->ticket = {};  // waits for a running job; one not started never runs
    SDL_FreeSurface(j->surface);
  }
  jobs_.clear();
  for (auto& [k, m] : masks_)
    if (m.tex) DestroyTexture(m.tex);
  masks_.clear();
  asks_.clear();
}

}  // namespace zv
