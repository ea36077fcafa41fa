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
#include <vector>

#include "engine/core/Background.h"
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
  // `opaque` tells whether every pixel is opaque: such a picture drawn at full alpha needs no
  // blending, which the software renderer does many times faster.
  SDL_Texture* Get(const Sprite& sprite, float needW, float needH, bool* opaque = nullptr);
  // Whether `sprite`, as Get has loaded it, is one colour all over, and which (0xAARRGGBB). Such a
  // picture is kept as a single pixel, however large it is drawn: draw it as a filled rectangle.
  bool Flat(const Sprite& sprite, Uint32* argb = nullptr) const;
  // SVG files up to this size are looked at for one flat colour before they are rasterised: a
  // drawing of one colour is a few shapes, and a backdrop stretched over the screen would
  // otherwise be made at the largest size there is.
  // Those drawn larger than kFlatProbeSide are read at most that large first, for the look.
  static constexpr std::uintmax_t kFlatProbeBytes = 4096;
  static constexpr int kFlatProbeSide = 64;
  // Loads, side by side on several threads, every picture of the list that Get would load now, so
  // that a frame showing many new pictures (the first one, or a new scene's) waits for the slowest
  // rather than for all of them in turn.
  struct Need {
    const Sprite* sprite;
    float w, h;
  };
  void Preload(const std::vector<Need>& needs);
  // Starts loading in the background, when progressive loading is on, the pictures of the list that
  // Get would load now: pictures not drawn yet but about to be (one sliding into view). Get gives
  // none for such a picture until Poll has put it in.
  void Warm(const std::vector<Need>& needs);
  // The same for the pictures of a scene about to be shown, at the size its first frame will draw
  // them: with exact-size copies on (the software renderer), an SVG is made exactly that size (up
  // to the size a piece is cut from), so that the first frame blends it without scaling rather
  // than waiting kSteadyFrames for its copy.
  void WarmExact(const std::vector<Need>& needs);

  // When on, a large SVG seen for the first time is drawn from a small copy, quick to make, until the
  // full one, made on a thread of its own, is ready: a full-screen picture then costs its first
  // frame a few milliseconds, not fifty. Off for screenshots, which show each picture exactly.
  void SetProgressive(bool on) { progressive_ = on; }
  // Puts in the pictures finished in the background, and the exact-size copies; true if there were
  // any.
  bool Poll();
  // Whether the last Poll put in a picture that the last drawn frame showed (from a smaller copy, or
  // not yet), or a copy: the frame is to be drawn again. The pictures of a scene to come, or of one
  // about to slide in, change nothing on the screen yet.
  bool polledShown() const { return polledShown_; }
  // Tells, before Poll, that the frame being laid out draws `sprite`: its picture, if on its way,
  // is put in at once, where those made ahead come a few a frame (kAheadSecondsPerFrame).
  void Showing(const Sprite& sprite);
  static constexpr double kAheadSecondsPerFrame = 0.004;

  // For SDL's software renderer, which blends a picture several times faster when it needs neither
  // scaling nor tinting: a copy of `sprite` made exactly w x h pixels and tinted `rgb` (0xRRGGBB),
  // once the same copy has been asked for in kSteadyFrames frames running (a picture in a size tween,
  // or one that breathes, would only make copies it hardly uses). Null when there is none yet: draw
  // the plain texture then. Copies not asked for in a while are freed; all of them fit in the budget.
  // An SVG's copy is read from the file at its size (as sharp as the picture gets). An untinted one
  // takes the place of the picture's own texture when no draw of the last frames needed it larger,
  // so that a steady picture costs one texture; the texture Get returned this frame is then gone.
  // With progressive loading on, an SVG's copy is read on a thread of its own and put in by Poll:
  // reading a large one takes longer than a frame, and the picture is drawn from its texture meanwhile.
  // `part`, when given, is the piece of the w x h picture the copy holds (the part of a picture larger
  // than the screen, or partly off it, that the screen shows): the copy is that piece alone.
  void SetVariants(bool on) { variants_ = on; }
  SDL_Texture* Variant(const Sprite& sprite, int w, int h, unsigned rgb, const SDL_Rect* part = nullptr);
  // The same copy as pixels, for a picture that the renderer turns or mirrors itself (SDL's
  // software renderer scales and turns the whole picture at each such draw), once asked for in
  // kTurnSteadyFrames frames running. Counted in the same budget; kept kTurnFrames after its last
  // ask, so that a picture that turns now and then keeps it between its turns.
  const SDL_Surface* Pixels(const Sprite& sprite, int w, int h, unsigned rgb);
  static constexpr std::uint64_t kTurnFrames = 900;
  static constexpr std::uint64_t kTurnSteadyFrames = 2;
  // WarmExact keeps the pixels of what it made, in case the first frames turn the picture, this
  // many frames unless asked for.
  static constexpr std::uint64_t kAheadFrames = 60;
  // Marks the end of a drawn frame (for the copies' ages).
  void EndFrame();
  static constexpr std::size_t kVariantBytes = 32u << 20;
  // The copies' budget and largest side follow the screen: kVariantBytes for a 1280x800 screen and
  // as much more as a larger one has pixels, and copies as large as the screen (its background).
  // No copy is made with more pixels than the screen has: of one drawn larger than the screen (or
  // partly off it), the copy is the piece on the screen.
  void SetScreen(int w, int h);
  std::size_t variantBudget() const { return variantBudget_; }
  static constexpr std::uint64_t kSteadyFrames = 8;
  // A piece is cut from a picture read at most this large on a side and this many screens' pixels.
  static constexpr int kPieceSide = 8192;
  static constexpr double kPieceScreens = 4;
  // The time a frame may spend making copies: a scene whose pictures all settle in the same frame
  // gets its copies over the next few frames instead of one long one.
  static constexpr double kVariantSecondsPerFrame = 0.004;
  // The pixels kept for copies go when no copy has been made from them in this many frames: once
  // the copies a scene needs are made, they would only double what the picture costs.
  static constexpr std::uint64_t kPixelsFrames = 30;
  // Pictures still held by the scene but not drawn (the colouring book's pictures already seen)
  // keep their textures while all the pictures' textures fit in kPictureBytes (scaled with the
  // screen, as the copies' budget is); past that, those not drawn in kIdleFrames go, the longest
  // unseen first, and are made again if they come back.
  static constexpr std::size_t kPictureBytes = 8u << 20;
  static constexpr std::uint64_t kIdleFrames = 60;
  std::size_t variantCount() const { return variants_on_.size(); }
  // The longer side from which an SVG is made in two steps, and how much smaller the first one is.
  static constexpr int kProgressiveSide = 640;
  static constexpr int kQuickDivisor = 4;
  // Frees the textures of sprites not in `held`.
  void Sweep(const std::unordered_set<const Sprite*>& held);
  // Frees everything (the renderer lost its textures).
  void Clear();
  std::size_t size() const { return entries_.size(); }
  // Pixels held: the pictures' textures, their copies and the pixels kept for copies.
  std::size_t bytes() const;

  // The pixel size a picture is kept at for a need of n pixels: steps of a half octave from 32 to
  // 512, then whole multiples of 64 (large pictures cost their area to make; no more than needed).
  static int Bucket(float n);

  // The picture of `sprite` as ARGB pixels exactly w x h, made on any thread; null if it cannot be
  // read. Free it with FreeSurface.
  static SDL_Surface* LoadExact(const Sprite& sprite, int w, int h);
  static void FreeSurface(SDL_Surface* s);

 private:
  struct Entry {
    std::string file;       // identifies the asset: a new Sprite object for the same file is the same picture
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;       // of the texture
    int srcW = 0, srcH = 0; // of the picture at its own size (bitmaps); 0 for SVG
    bool svg = false;
    bool failed = false;
    int pending = 0;        // the size being made in the background, 0 if none
    bool opaque = false;
    SDL_Surface* pixels = nullptr;  // kept for making copies of a bitmap (software renderer only)
    std::uint64_t pixelsUsed = 0;   // the frame a copy was last made from them
    bool exact = false;             // the texture is an exact-size copy, not a Bucket size
    bool flat = false;              // one colour all over: the texture is that one pixel
    bool probed = false;            // looked at for that
    std::uint64_t drawn = 0;        // the frame it was last asked for
    std::uint64_t shown = 0;        // the frame it was last drawn (Get, Preload), not made ahead; 0: never
    Uint32 flatArgb = 0;
    // The largest draw asked for, this frame and the one before (two users of one picture at two
    // sizes must not take its texture from each other).
    float needW = 0, needH = 0, lastNeedW = 0, lastNeedH = 0;
  };
  struct VariantKey {
    const Sprite* sprite;
    int w, h;
    unsigned rgb;
    int px = 0, py = 0, pw = 0, ph = 0;  // the piece held: all of it is 0, 0, w, h
    bool pixels = false;                 // kept as pixels (Pixels), not as a texture
    bool whole() const { return px == 0 && py == 0 && pw == w && ph == h; }
    bool operator==(const VariantKey&) const = default;
  };
  struct VariantHash {
    std::size_t operator()(const VariantKey& k) const {
      std::size_t h = std::hash<const void*>{}(k.sprite);
      for (unsigned v : {static_cast<unsigned>(k.w), static_cast<unsigned>(k.h), k.rgb, static_cast<unsigned>(k.px),
                         static_cast<unsigned>(k.py), static_cast<unsigned>(k.pw), static_cast<unsigned>(k.ph),
                         static_cast<unsigned>(k.pixels)})
        h = h * 1000003u ^ v;
      return h;
    }
  };
  struct VariantTex {
    SDL_Texture* tex = nullptr;  // null until asked for kSteadyFrames running
    SDL_Surface* surface = nullptr;  // instead, for a copy kept as pixels
    bool ahead = false;  // pixels made with a scene to come, not asked for yet: kept kAheadFrames
    bool making = false;         // being read in the background
    std::uint64_t lastAsked = 0;
    std::uint64_t since = 0;     // the first frame of the present run of asks
    std::size_t bytes = 0;
  };
  void DropVariants(const Sprite* sprite);
  // The copy of `key`, made when it is due; null while there is none.
  VariantTex* Copy(const Sprite& sprite, const VariantKey& key);
  void Free(VariantTex& v);
  // What a load needs to know and gives back; made on any thread.
  struct Job {
    const Sprite* sprite = nullptr;
    bool svg = false;
    int wantMax = 0;
    int exactW = 0, exactH = 0;  // an SVG made exactly this size instead (wantMax unused)
    SDL_Surface* pixels = nullptr;  // a copy of the surface kept as pixels (WarmExact), or null
    SDL_Surface* surface = nullptr;  // free with FreePicture
    int srcW = 0, srcH = 0;
    // Why the surface is null. SDL keeps its error per thread: it is read where the load ran.
    std::string error = {};
  };
  // Loads into job.surface, or sets job.error.
  static void Load(Job& job);
  static void LoadPicture(Job& job);
  // The entry of `s` and the size to load it at, or 0 when what it has will do.
  Entry& EntryFor(const Sprite& s);
  int LoadSize(const Sprite& s, const Entry& e, float needW, float needH) const;
  SDL_Texture* Install(Entry& e, Job& job);
  SDL_Texture* MakeTexture(SDL_Surface* s) const;
  // The pixels of a texture of w x h, as a new surface; null where the renderer cannot read them.
  SDL_Surface* ReadBack(SDL_Texture* tex, int w, int h);
  // Makes `e` the single pixel of its one colour, if the surface is of one colour; false if not.
  bool MakeFlat(Entry& e, const SDL_Surface* s);
  // A small SVG read at its own size (16 to kFlatProbeSide pixels a side), made flat if it is of
  // one colour.
  void ProbeFlat(const Sprite& s, Entry& e);
  // LoadSize, after the look for one flat colour where it is due.
  int SizeFor(const Sprite& s, Entry& e, float needW, float needH);
  // Starts the full load of a large SVG in the background, after a quick small one; false if the
  // picture is not one for that.
  bool StartProgressive(const Sprite& s, Entry& e, int size);
  struct Pending {
    const Sprite* sprite;
    std::string file;
    background::Later<Job> job;
  };
  std::vector<Pending> pending_;
  // Full loads asked for in the frame being drawn, started by the next Poll.
  struct Deferred {
    const Sprite* key;
    Sprite sprite;
    int size;
  };
  std::vector<Deferred> deferred_;
  struct Copying {
    VariantKey key;
    std::string file;
    background::Later<Job> job;
  };
  std::vector<Copying> copying_;
  // Puts in a copy read in the background, if what it was made for is still there.
  bool InstallCopy(Copying& c);
  bool progressive_ = false;
  bool variants_ = false;
  std::unordered_map<VariantKey, VariantTex, VariantHash> variants_on_;
  std::size_t variantBytes_ = 0;
  std::size_t variantBudget_ = kVariantBytes;
  std::size_t pictureBudget_ = kPictureBytes;
  // Frees the textures of pictures not drawn lately while the pictures' take more than their budget.
  void DropIdle();
  int variantSide_ = 2048;
  double screenPixels_ = 1280.0 * 800.0;
  std::uint64_t frame_ = 1;
  double variantSeconds_ = 0;  // spent making copies this frame
  bool polledShown_ = false;
  SDL_Renderer* renderer_;
  LogFn log_;
  std::unordered_map<const Sprite*, Entry> entries_;
};

}  // namespace zv
