#pragma once
// Textures of sprites, loaded once per asset. A picture is kept at about the size it is drawn (SVGs
// are rasterised at that size, large bitmaps scaled down once, with filtering), and loaded again
// larger only if it is later drawn larger. Textures no component holds are freed on a sweep.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/Assets.h"

namespace zv {

class TextureCache {
 public:
  using LogFn = std::function<void(const std::string&)>;
  TextureCache(SDL_Renderer* renderer, LogFn log);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture for drawing `sprite` at about needW x needH pixels; null if it cannot be loaded
  // (reported once).
  SDL_Texture* Get(const Sprite& sprite, float needW, float needH);
  // Frees the textures of sprites not in `held`.
  void Sweep(const std::unordered_set<const Sprite*>& held);
  // Frees everything (the renderer lost its textures).
  void Clear();
  std::size_t size() const { return entries_.size(); }
  std::size_t bytes() const;

  // The pixel size a picture is kept at for a need of n pixels: steps of a half octave from 32.
  static int Bucket(float n);

 private:
  struct Entry {
    std::string file;       // identifies the asset: a new Sprite object for the same file is the same picture
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;       // of the texture
    int srcW = 0, srcH = 0; // of the picture at its own size (bitmaps); 0 for SVG
    bool svg = false;
    bool failed = false;
  };
  SDL_Surface* Load(const Sprite& s, Entry& e, int wantMax);
  SDL_Renderer* renderer_;
  LogFn log_;
  std::unordered_map<const Sprite*, Entry> entries_;
};

}  // namespace zv
