#pragma once
// Outlines around pictures: the picture's shape grown by the outline's width, as a white mask drawn
// beneath the picture in the outline's colour. One mask per picture, drawn size and width, made the
// first time it is drawn; masks not drawn for a while are freed.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Background.h"
#include "platform/Assets.h"

namespace zv {

class OutlineCache {
 public:
  explicit OutlineCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~OutlineCache() { Clear(); }
  OutlineCache(const OutlineCache&) = delete;
  OutlineCache& operator=(const OutlineCache&) = delete;

  static constexpr int kMaxRadius = 24;  // pixels; wider lines are drawn this wide
  // A size asked for in this many frames running gets a mask of its own; until then a mask of the
  // same picture at another size is drawn stretched (a part that pulses would otherwise make a mask
  // every frame).
  static constexpr std::uint64_t kSteadyFrames = 8;
  // The mask of `sprite` drawn w x h with a line `radius` pixels wide, (w + 2 radius) x (h + 2 radius)
  // and centred where the picture is, or one of another size to be drawn stretched to that. Null if
  // the picture cannot be read.
  SDL_Texture* Get(const Sprite& sprite, int w, int h, int radius);

  // The masks a frame is about to draw. Those of pictures that have no mask yet (a picture just
  // shown, with all its parts) are made side by side on threads of their own: in the background
  // when that is on (kJobsAtOnce at a time), Get meanwhile giving null (or the mask of another
  // size), or else now, before the frame draws. A mask of 300 pixels takes several milliseconds, so a dozen in turn would stall
  // a frame.
  struct Need {
    const Sprite* sprite;
    int w, h, radius;
  };
  void Request(const std::vector<Need>& needs);
  // The same for masks not drawn yet (a picture about to slide into view): in the background only.
  void Warm(const std::vector<Need>& needs) {
    if (background_) Request(needs);
  }
  // Off for screenshots, which show every outline in the frame its picture first appears.
  void SetBackground(bool on) { background_ = on; }
  // Puts in the masks finished in the background; true if there were any (draw again).
  bool Poll();
  // Masks being made in the background, or waiting their turn.
  std::size_t pending() const { return jobs_.size(); }
  // Masks made at once in the background. Each one holds the picture read at its size, the grown
  // rows and the mask (several megabytes for a large part): a picture of a dozen parts made all at
  // once held them all together, a peak of tens of megabytes, for masks that show no sooner.
  static constexpr std::size_t kJobsAtOnce = 2;
  // Of those, the ones started on a thread.
  std::size_t running() const;
  void EndFrame();
  void Sweep(const std::unordered_set<const Sprite*>& held);
  void Clear();
  std::size_t size() const { return masks_.size(); }

  // White where a disc of `radius` around the pixel touches the picture (alpha: the most opaque
  // pixel under the disc), clear elsewhere; `argb` (ARGB8888) is centred in a border of `radius`.
  static SDL_Surface* Grow(const SDL_Surface* argb, int radius);

 private:
  struct Key {
    const Sprite* sprite;
    int w, h, radius;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      std::size_t h = std::hash<const void*>{}(k.sprite);
      for (int v : {k.w, k.h, k.radius}) h = h * 1000003u ^ static_cast<unsigned>(v);
      return h;
    }
  };
  struct Mask {
    SDL_Texture* tex = nullptr;  // null: the picture could not be read (not tried again), or pending
    std::string file;
    std::uint64_t lastUsed = 0;
    bool pending = false;        // being made in the background
  };
  // One mask made on a thread: what it reads is its own copy, what it writes is read once done.
  struct Job {
    Key key;
    Sprite sprite;
    SDL_Surface* surface = nullptr;
    std::atomic<bool> done{false};
    background::Ticket ticket;  // last: it waits for the job before the rest goes
  };
  static SDL_Surface* MakeSurface(const Sprite& sprite, int w, int h, int radius);
  SDL_Texture* Install(Mask& m, SDL_Surface* grown);
  Mask* StandIn(const Sprite& sprite);
  void StartJob(const Sprite& sprite, const Key& key);
  // Starts a job waiting its turn on a thread; false if no thread could be had.
  static bool Launch(Job& job);
  bool background_ = false;
  std::vector<std::unique_ptr<Job>> jobs_;
  struct Ask {
    std::uint64_t since = 0, last = 0;
  };
  SDL_Texture* Make(const Sprite& sprite, const Key& key);
  SDL_Renderer* renderer_;
  std::unordered_map<Key, Mask, KeyHash> masks_;
  std::unordered_map<Key, Ask, KeyHash> asks_;  // sizes without a mask yet
  std::uint64_t frame_ = 1;
};

}  // namespace zv
