#pragma once
// Outlines around pictures: the picture's shape grown by the outline's width, as a white mask drawn
// beneath the picture in the outline's colour. One mask per picture, drawn size and width, made the
// first time it is drawn; masks not drawn for a while are freed.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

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
    SDL_Texture* tex = nullptr;  // null: the picture could not be read (not tried again)
    std::string file;
    std::uint64_t lastUsed = 0;
  };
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
