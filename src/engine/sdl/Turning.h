#pragma once
// Pictures turned or mirrored on SDL's software renderer. SDL turns a picture at each such draw by
// scaling its whole texture to the drawn size into a new surface, turning that into another and
// blending the result, on one thread: a large turning picture cost several milliseconds a frame.
// Here a picture's exact-size pixels (TextureCache::Pixels) are turned straight into a texture of
// the turned box, its rows shared among a few threads, and a draw whose picture, angle and
// sub-pixel place are those of the last one is not turned again (a picture that rests tilted, or
// mirrored, costs a plain blend).
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace zv {

class TurnedPictures {
 public:
  explicit TurnedPictures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TurnedPictures() { Clear(); }
  TurnedPictures(const TurnedPictures&) = delete;
  TurnedPictures& operator=(const TurnedPictures&) = delete;

  // The texture to draw at *dst (from *from, a part of it) for `src` centred on (cx, cy), turned
  // `angle` degrees clockwise and mirrored by `flip` (SDL_RendererFlip) first, as SDL_RenderCopyEx
  // would place it; null when it is past the budget (draw it the usual way then). `owner` tells the
  // draws apart: each keeps a texture of its own. `version` changes when src's pixels do.
  SDL_Texture* Get(const void* owner, const SDL_Surface* src, std::uint64_t version, float cx, float cy, float angle,
                   int flip, SDL_Rect* from, SDL_Rect* dst);
  // Marks the end of a frame: textures not drawn in kKeepFrames go.
  void EndFrame();
  void Clear();
  // The budget follows the screen: kScreens screens' pixels.
  void SetScreen(int w, int h) { budget_ = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 * kScreens; }
  std::size_t bytes() const { return bytes_; }
  static constexpr std::size_t kScreens = 2;
  static constexpr std::uint64_t kKeepFrames = 30;

  // Turns `src` into `out` (w x h, pitch in bytes), whose top left pixel is at (x0, y0) on the
  // screen, for a picture centred on (cx, cy): bilinear, weighted by alpha, transparent outside.
  static void Turn(const SDL_Surface* src, float cx, float cy, float angle, int flip, int x0, int y0, Uint32* out,
                   int w, int h, int pitch);

 private:
  struct Out {
    SDL_Texture* tex = nullptr;
    int texW = 0, texH = 0;
    const SDL_Surface* src = nullptr;
    std::uint64_t version = 0;
    float angle = 0, fx = 0, fy = 0;
    int flip = 0, w = 0, h = 0;
    std::uint64_t used = 0;
  };
  SDL_Renderer* renderer_;
  std::unordered_map<const void*, Out> outs_;
  std::size_t bytes_ = 0, budget_ = 1280u * 800u * 4 * kScreens;
  std::uint64_t frame_ = 1;
};

}  // namespace zv
