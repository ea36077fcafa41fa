#pragma once
// The pictures' caches destroy their textures through here, so that a frame laid out before it is
// drawn (SceneRenderer on the software renderer) can tell whether a texture it would draw is gone:
// while watched, the textures destroyed are noted (by address only, never used), on the thread that
// draws.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace zv {

struct TexturesGone {
  bool watching = false;
  std::vector<std::uintptr_t> gone;
};

inline TexturesGone& TexturesDestroyed() {
  static TexturesGone g;
  return g;
}

inline void DestroyTexture(SDL_Texture* t) {
  if (!t) return;
  if (TexturesGone& g = TexturesDestroyed(); g.watching) g.gone.push_back(reinterpret_cast<std::uintptr_t>(t));
  SDL_DestroyTexture(t);
}

}  // namespace zv
