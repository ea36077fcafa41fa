#pragma once
// The pictures' caches destroy their textures through here, so that a frame laid out before it is
// drawn (SceneRenderer on the software renderer) can tell whether a texture it would draw may be
// gone: the count only grows, on the thread that draws.
#include <SDL.h>

#include <cstdint>

namespace zv {

inline std::uint64_t& TexturesDestroyed() {
  static std::uint64_t n = 0;
  return n;
}

inline void DestroyTexture(SDL_Texture* t) {
  if (!t) return;
  ++TexturesDestroyed();
  SDL_DestroyTexture(t);
}

}  // namespace zv
