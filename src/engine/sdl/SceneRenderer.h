#pragma once
// Draws what the drawables add to the frame (engine/core/Drawing.h), in primitives: the world through
// the main camera (by sorting order, then tree order), the particle puffs over it, the UI layer (tree
// order) over that, and the toast on top. It knows no kind of component but the particle effect.
//
// Prepare() works out the frame and tells whether it differs from the last one drawn, so that a
// still screen is neither drawn nor presented again.
//
// Drawing only what changed (SetPartial, for SDL's software renderer drawing into the window's own
// pixels, which stay from frame to frame): the frame's draws are laid out first, each with the
// screen pixels it may touch, and compared with the last frame's in order. The pixels of draws that
// came, went or changed are the frame's changed rectangles; a stretched or turned draw that touches
// one is taken whole into it (SDL's stretch cut by a clip would pick other source pixels). Only the
// draws that touch a changed rectangle are drawn, clipped to it, over the background, and only
// those rectangles need presenting. The whole frame is drawn when unsure: the first frame, a new
// size or background, pictures that arrived, a toast or dialog, a texture gone while laying out.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Drawing.h"
#include "engine/sdl/Outline.h"
#include "engine/sdl/ParticleCollector.h"
#include "engine/sdl/Particles.h"
#include "engine/sdl/TextRenderer.h"
#include "engine/sdl/TextureCache.h"
#include "engine/sdl/Turning.h"
#include "platform/Assets.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace zv {

class Engine;

class SceneRenderer {
 public:
  using LogFn = std::function<void(const std::string&)>;
  SceneRenderer(SDL_Renderer* renderer, const std::string& assetsRoot, LogFn log);
  ~SceneRenderer();

  // Starts the puffs of effects that became active and lays out the frame at `now`. True when the
  // frame differs from the last one drawn (or something asked for a redraw).
  bool Prepare(Engine& engine, double now);
  void Draw(double now);
  void Invalidate() {
    lastHash_ = 0;
    drawnValid_ = false;
  }
  // The next frame drawn is drawn whole (the window's pixels are not the last frame's: exposed,
  // or a frame drawn for a picture and never presented).
  void RedrawWhole() { drawnValid_ = false; }
  // See the top: on the software renderer drawing into the window's pixels.
  void SetPartial(bool on) {
    partial_ = on;
    drawnValid_ = false;
  }
  // Of the last Draw: whether it drew only changed rectangles, and which (none: nothing changed).
  bool drewPart() const { return drewPart_; }
  const std::vector<SDL_Rect>& changedRects() const { return damage_; }
  // More changed rectangles than this are drawn as the one box around them; more than this part
  // of the screen changed, and the frame is drawn whole.
  static constexpr std::size_t kMaxRects = 24;
  static constexpr double kMostOfTheScreen = 0.6;
  std::size_t outlinesPending() const { return outlines_.pending(); }
  // See TextureCache::SetProgressive; outlines are then made in the background too
  // (OutlineCache::SetBackground).
  void SetProgressive(bool on) {
    textures_.SetProgressive(on);
    outlines_.SetBackground(on);
  }
  // For SDL's software renderer: exact-size copies of steady pictures (TextureCache::SetVariants),
  // and everything placed on whole pixels, so that a frame that would look the same is not drawn.
  // Turned and mirrored pictures are then turned by TurnedPictures, from exact-size pixels.
  void SetSoftware(bool on) {
    textures_.SetVariants(on);
    pixelSnap_ = on;
  }

  void ShowToast(const std::string& text, bool longDuration, double now);
  static constexpr double kToastShort = 2.0, kToastLong = 3.5;

  // A dialog of the app's own, over everything, for where the system cannot show one. The backend
  // asks which button is under a pointer and closes it.
  void ShowDialog(const std::string& title, const std::string& message, const std::string& positive,
                  const std::string& negative);
  void CloseDialog() { dialog_.open = false; }
  bool dialogOpen() const { return dialog_.open; }
  // 1 positive, -1 negative, 0 neither (as the last drawn frame laid them out).
  int DialogButtonAt(Vec2 screen) const;

  // After a scene change: frees the pictures that no component holds.
  void Sweep(const std::unordered_set<const Sprite*>& held);
  // The largest picture or text drawn, in pixels on a side: far past any screen, and well within
  // what the arithmetic of drawing one holds. A larger one is not drawn.
  static constexpr float kMaxDrawSide = 32768;
  // Texts about to come into view, or of a scene held back, rendered at most in one frame.
  static constexpr std::uint64_t kSoonTextsAFrame = 3;
  // The renderer lost its textures (device reset): everything is made again.
  void DeviceReset();

  std::size_t itemCount() const { return lists_.world.size() + lists_.ui.size(); }
  const TextureCache& textures() const { return textures_; }
  std::size_t textCount() const { return text_.size(); }
  bool fontOk() { return text_.ok(); }

 private:
  struct Toast {
    std::string text;
    double start = 0, until = -1;
  };

  void DrawOne(const DrawItem& it);
  // A draw of the frame, as laid out: what SDL is asked to do, with the texture's settings of the
  // moment, the screen pixels it may touch and whether a clip cuts it as if drawn whole.
  struct Op {
    enum class Kind : std::uint8_t { Copy, CopyEx, Fill } kind = Kind::Copy;
    SDL_Texture* tex = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    bool whole = true;  // all of the texture (src unused)
    SDL_Rect src{};
    SDL_FRect dst{};
    double angle = 0;
    bool centred = false;  // centre given (else the middle of dst)
    SDL_FPoint centre{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Rect bounds{};
    bool exact = false;
    std::uint64_t hash = 0;
  };
  // Each of DrawOne's draws goes through these: drawn at once, or laid out while recording_.
  void Copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst);
  void CopyEx(SDL_Texture* tex, const SDL_FRect& dst, double angle, const SDL_FPoint* centre, SDL_RendererFlip flip);
  void Fill(const SDL_FRect& r);
  void Emit(Op op);
  // With the settings laid out with it (else as they are now, as when it was laid out).
  void Run(const Op& op, bool settings);
  void DrawParticles();
  // The changed rectangles of ops_ against drawn_ into damage_; false when the frame is to be
  // drawn whole.
  bool Damage();
  // Draws the part on the screen of a picture stretched without filtering (a quick first copy)
  // that is partly off it; false if it is not such a draw. SDL's software renderer stretches a
  // picture partly off the screen whole into a surface of its own first: a backdrop wider than the
  // screen doubled the first frame's present.
  bool CopyOnScreen(SDL_Texture* tex, const SDL_FRect& dst);
  void DrawToast(double now);
  void DrawDialog();
  SDL_Texture* Circle();
  SDL_Texture* RoundedRect(int w, int h, int radius, unsigned rgb);
  float ToastAlpha(double now) const;
  // Takes out of the frame what is too large to draw, said once for each object.
  void DropOversized(std::vector<DrawItem>& items);

  SDL_Renderer* renderer_;
  LogFn log_;
  std::unordered_set<InstanceId> oversized_;  // the objects already said, by instance id
  TextureCache textures_;
  TurnedPictures turned_;
  OutlineCache outlines_;
  TextRenderer text_;
  ParticleField particles_;
  std::vector<ParticleView> particleViews_;
  ParticleCollector effects_;
  DrawLists lists_;
  FrameView view_;
  Color background_{0, 0, 0, 1};
  std::uint64_t lastHash_ = 0;
  bool pixelSnap_ = false;
  bool partial_ = false, recording_ = false, drewPart_ = false;
  bool drawnValid_ = false;  // drawn_ is what the renderer's pixels show
  bool arrived_ = false;     // pictures came in this frame: an unchanged draw may look different
  bool overlay_ = false, drawnOverlay_ = false;  // a toast or dialog this frame, in the one drawn
  std::uint64_t salt_ = 0;   // the attributes of the item being drawn, part of its draws' hashes
  std::vector<Op> ops_, drawn_;
  std::vector<SDL_Rect> damage_;
  int drawnW_ = 0, drawnH_ = 0;
  Color drawnBackground_{};
  Toast toast_;
  struct Dialog {
    bool open = false;
    std::string title, message, positive, negative;
    SDL_FRect positiveRect{}, negativeRect{};
  };
  Dialog dialog_;
  SDL_Texture* circle_ = nullptr;
  std::unordered_map<std::uint64_t, SDL_Texture*> rounded_;
};

}  // namespace zv
