#pragma once
// Texts through SDL_ttf: rich-text colour runs laid out in centred lines (wrapped to a width when
// one is given) and rendered into a texture, cached by text, size and colour. Sizes are rendered at
// steps of about 6% and drawn scaled, so that a text that grows in a tween is not rendered anew every
// frame; textures not drawn for a while are freed. Emoji the text font lacks come from a colour
// emoji font, scaled to the text. A text with an edge is one texture, the edge and the letters
// together.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Math.h"

namespace zv {

// The font to use: a .ttf or .otf in the assets' fonts/ folder (one named `name` if asked for);
// where that folder has none (an installed copy), the same from the system's Andika folder; else
// Andika or DejaVu Sans from the system. "" if none is there.
std::string FindFontFile(const std::string& assetsRoot, const std::string& name = "");
// Every font file that could stand in, the best first (FindFontFile's is the first): a file that
// cannot be opened as a font gives way to the next.
std::vector<std::string> FontFiles(const std::string& assetsRoot, const std::string& name = "");
// The colour emoji font drawn for the symbols a text font lacks: fonts/Emoji.ttf (or .otf) of the
// assets, else Noto Color Emoji from the system. "" if none is there.
std::string FindEmojiFontFile(const std::string& assetsRoot);
std::vector<std::string> EmojiFontFiles(const std::string& assetsRoot);

// An edge around a text's letters: `px` wide in drawn pixels (0: none), in `color`, drawn under them
// (the font's own outline of each glyph); the text's block grows by it on every side.
struct TextEdge {
  float px = 0;
  Color color{1, 1, 1, 1};
};

class TextRenderer {
 public:
  using LogFn = std::function<void(const std::string&)>;
  // The fonts are opened when the first text is asked for (or ok() is): a screen without texts
  // (the menu's first frame) costs none. `log` hears when no font is found, and of each font file
  // that cannot be opened, once.
  TextRenderer(SDL_Renderer* renderer, std::string assetsRoot, LogFn log = nullptr);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;
  bool ok() {
    Open();
    return font_ != nullptr;
  }

  struct Block {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;       // texture pixels
    float scale = 1;        // draw the texture at this scale to get the asked-for size
    float centerY = 0;      // texture y of the block's visual middle (first cap top to last baseline)
  };
  // `capPx`: capital height in pixels. `wrapPx` > 0 wraps lines at that width (in drawn pixels).
  // Null for an empty text or when no font could be opened.
  const Block* Get(const std::string& text, const std::string& font, float capPx, Color base, float wrapPx = 0,
                   TextEdge edge = {});
  // Frees the textures not asked for in the last `keepFrames` frames, and the other sizes of a text
  // drawn this frame (a text growing in a tween passes through dozens): all its smaller ones, and of
  // its larger ones all but the kSpareSizes last drawn. A text that got smaller within that time
  // (one that pulses) keeps its kSpareSizes last-drawn other sizes, whichever they are, so that it
  // is not rendered anew at every step.
  void EndFrame(int keepFrames = 120);
  static constexpr int kSpareSizes = 2;
  void Clear();
  std::size_t size() const { return blocks_.size(); }
  // How many textures have been rendered so far.
  std::uint64_t renders() const { return renders_; }

  // The rendered em size for a wanted one: whole pixels up to 32, then steps of about 6%.
  static int RenderSize(float emPx);

 private:
  struct Face {
    TTF_Font* font = nullptr;
    float capRatio = 0.7f;  // capital height / em
  };
  Face* FaceFor(const std::string& name);
  void Open();
  // The first of `files` that opens as a font at `size`; each that does not is said once.
  TTF_Font* OpenFirst(const std::vector<std::string>& files, int size);
  struct Entry {
    Block block;
    std::uint64_t lastUsed = 0;
    std::string family;  // the key without the size: the same text in the same font and colour
    int em = 0;
  };
  struct Family {
    int em = 0;                // the largest size drawn in the last frame it was drawn
    std::uint64_t seen = 0;    // that frame
    std::uint64_t shrunk = 0;  // the last frame it was drawn smaller than before (0: never)
  };
  std::unordered_map<std::string, Family> families_;
  SDL_Surface* Render(Face& face, const std::string& text, Color base, int em, float wrap, int edgePx, Color edgeColor,
                      float& centerY);

  SDL_Renderer* renderer_;
  std::string assetsRoot_;
  LogFn log_;
  std::unordered_set<std::string> broken_;  // font files said not to open
  TTF_Font* font_ = nullptr;  // the default face's font, for ok()
  TTF_Font* emoji_ = nullptr;  // the fallback for emoji, shared by all faces; may be null
  int emojiPpem_ = 0;          // its fixed size when it is a bitmap font, else 0
  std::unordered_map<std::string, Face> faces_;
  std::unordered_map<std::string, Entry> blocks_;
  std::uint64_t frame_ = 0;
  std::uint64_t renders_ = 0;
  bool ttfInit_ = false;
  bool opened_ = false;
};

}  // namespace zv
