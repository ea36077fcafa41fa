#include "engine/sdl/TextRenderer.h"
#include "engine/sdl/TextureLife.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <unordered_set>

#include "engine/core/Text.h"
#include "engine/sdl/RichText.h"

namespace zv {
namespace fs = std::filesystem;

namespace {

// Fonts of the system, in order of preference: a typeface for early readers, then one that every
// Debian desktop has. Both cover Latin and Cyrillic.
constexpr const char* kSystemFonts[] = {
    "/usr/share/fonts/truetype/andika/Andika-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// The folder of Debian's Andika, whose files have the names the scenes ask for.
constexpr const char* kSystemAndika = "/usr/share/fonts/truetype/andika";

// Colour emoji for the symbols the text fonts lack (stars, hearts, smiles of the dialogs): the
// assets' own cut of Noto Color Emoji, else the system's whole one.
constexpr const char* kSystemEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// The text font and the emoji font at one size. A bitmap emoji font has one fixed size, so its
// glyphs are rendered at that size and scaled by `emojiScale` to the text's em.
struct Fonts {
  TTF_Font* text = nullptr;
  TTF_Font* emoji = nullptr;
  float emojiScale = 1;
};

// The next code point of `s` at `i`, moving `i` past it; a byte that starts no valid UTF-8
// sequence is taken alone (as U+FFFD), so that bad input still ends.
char32_t NextCodePoint(const std::string& s, std::size_t& i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  int n = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
  if (n == 0 || n < 0 || i + static_cast<std::size_t>(n) >= s.size()) {
    ++i;
    return n == 0 ? c : 0xfffd;
  }
  char32_t cp = c & (0x3f >> n);
  for (int k = 1; k <= n; ++k) {
    if ((b(i + static_cast<std::size_t>(k)) & 0xc0) != 0x80) {
      ++i;
      return 0xfffd;
    }
    cp = (cp << 6) | (b(i + static_cast<std::size_t>(k)) & 0x3f);
  }
  i += static_cast<std::size_t>(n) + 1;
  return cp;
}

bool Joiner(char32_t cp) { return cp == 0xfe0e || cp == 0xfe0f || cp == 0x200d; }

struct Segment {
  std::string text;
  bool emoji = false;
};

// Splits `s` into runs of the text font and of the emoji font. A symbol goes to the emoji font
// when that font has it and the text font lacks it, or when it is a pictograph (from the arrows
// on) that the emoji font has, which is drawn in colour even where the text font has a plain
// one. Variation selectors and joiners stay with the emoji before them and are dropped
// elsewhere: the text font would draw them as boxes.
std::vector<Segment> Segments(const Fonts& f, const std::string& s) {
  std::vector<Segment> out;
  if (!f.emoji) {
    if (!s.empty()) out.push_back({s, false});
    return out;
  }
  for (std::size_t i = 0; i < s.size();) {
    std::size_t start = i;
    char32_t cp = NextCodePoint(s, i);
    bool emoji;
    if (Joiner(cp)) {
      if (out.empty() || !out.back().emoji) continue;
      emoji = true;
    } else {
      bool inEmoji = cp >= 0x80 && TTF_GlyphIsProvided32(f.emoji, static_cast<Uint32>(cp));
      emoji = inEmoji && (cp >= 0x2190 || !TTF_GlyphIsProvided32(f.text, static_cast<Uint32>(cp)));
    }
    if (out.empty() || out.back().emoji != emoji) out.push_back({{}, emoji});
    out.back().text.append(s, start, i - start);
  }
  return out;
}

int SegmentWidth(const Fonts& f, const Segment& seg) {
  int w = 0, h = 0;
  TTF_Font* font = seg.emoji ? f.emoji : f.text;
  if (seg.text.empty() || TTF_SizeUTF8(font, seg.text.c_str(), &w, &h) != 0) return 0;
  return seg.emoji ? static_cast<int>(std::lround(static_cast<float>(w) * f.emojiScale)) : w;
}

// Scales an ARGB surface to w x h: by the mean of the pixels each one covers (alpha-weighted)
// when it shrinks, which keeps small emoji smooth; by SDL's linear stretch when it grows.
SDL_Surface* Scaled(SDL_Surface* src, int w, int h) {
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!dst) return nullptr;
  if (w >= src->w || h >= src->h) {
    if (SDL_SoftStretchLinear(src, nullptr, dst, nullptr) != 0) {
      SDL_FreeSurface(dst);
      return nullptr;
    }
    return dst;
  }
  for (int y = 0; y < h; ++y) {
    int y0 = y * src->h / h, y1 = std::max(y0 + 1, (y + 1) * src->h / h);
    auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch);
    for (int x = 0; x < w; ++x) {
      int x0 = x * src->w / w, x1 = std::max(x0 + 1, (x + 1) * src->w / w);
      double a = 0, r = 0, g = 0, b = 0;
      for (int sy = y0; sy < y1; ++sy) {
        auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + sy * src->pitch);
        for (int sx = x0; sx < x1; ++sx) {
          Uint32 p = s[sx];
          double pa = p >> 24;
          a += pa;
          r += pa * ((p >> 16) & 0xff);
          g += pa * ((p >> 8) & 0xff);
          b += pa * (p & 0xff);
        }
      }
      int n = (y1 - y0) * (x1 - x0);
      if (a <= 0) {
        d[x] = 0;
        continue;
      }
      auto ch = [&](double v) { return static_cast<Uint32>(std::clamp(std::lround(v / a), 0L, 255L)); };
      Uint32 alpha = static_cast<Uint32>(std::clamp(std::lround(a / n), 0L, 255L));
      d[x] = alpha << 24 | ch(r) << 16 | ch(g) << 8 | ch(b);
    }
  }
  return dst;
}

struct Piece {
  std::string text;
  Color color;
};
using Line = std::vector<Piece>;

int Width(const Fonts& f, const std::string& s) {
  int w = 0;
  for (const Segment& seg : Segments(f, s)) w += SegmentWidth(f, seg);
  return w;
}

void AddTo(Line& line, const std::string& text, Color c) {
  if (text.empty()) return;
  if (!line.empty() && line.back().color == c) line.back().text += text;
  else line.push_back({text, c});
}

// Splits runs into lines at '\n' and, when wrap > 0, between words where a line would pass `wrap`.
std::vector<Line> Layout(const Fonts& f, const std::vector<TextRun>& runs, float wrap) {
  std::vector<Line> lines(1);
  int lineW = 0;
  auto newLine = [&] {
    lines.emplace_back();
    lineW = 0;
  };
  for (const TextRun& r : runs) {
    std::size_t i = 0;
    while (i < r.text.size()) {
      if (r.text[i] == '\n') {
        newLine();
        ++i;
        continue;
      }
      // A word with the spaces before it.
      std::size_t j = i;
      while (j < r.text.size() && r.text[j] == ' ') ++j;
      std::size_t k = j;
      while (k < r.text.size() && r.text[k] != ' ' && r.text[k] != '\n') ++k;
      std::string token = r.text.substr(i, k - i);
      if (wrap > 0 && lineW > 0) {
        int w = Width(f, token);
        if (lineW + w > wrap) {
          newLine();
          token = r.text.substr(j, k - j);  // no spaces at the start of a wrapped line
        }
      }
      AddTo(lines.back(), token, r.color);
      lineW += Width(f, token);
      i = k;
    }
  }
  return lines;
}

// Calls `op(d, s)` for each pixel `s` of `src` placed at (x, y) that lands inside `dst`, `d` being the
// destination pixel under it. Both surfaces are ARGB8888.
template <class Op>
void EachOverlap(SDL_Surface* dst, SDL_Surface* src, int x, int y, Op op) {
  for (int sy = 0; sy < src->h; ++sy) {
    int dy = y + sy;
    if (dy < 0 || dy >= dst->h) continue;
    auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + sy * src->pitch);
    auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
    for (int sx = 0; sx < src->w; ++sx) {
      int dx = x + sx;
      if (dx < 0 || dx >= dst->w) continue;
      op(d[dx], s[sx]);
    }
  }
}

// Copies `src` onto `dst` at (x, y), keeping at each pixel the more opaque of the two, with the
// source's alpha scaled by `alpha`. Neighbouring runs meet without dark seams.
void Composite(SDL_Surface* dst, SDL_Surface* src, int x, int y, float alpha) {
  EachOverlap(dst, src, x, y, [alpha](Uint32& d, Uint32 p) {
    Uint32 a = static_cast<Uint32>(std::lround(static_cast<float>(p >> 24) * alpha));
    if (a > (d >> 24)) d = (a << 24) | (p & 0x00ffffff);
  });
}

// Lays `src` over `dst` at (x, y) (source over, straight alpha): the letters over their edge.
void Over(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
  EachOverlap(dst, src, x, y, [](Uint32& d, Uint32 p) {
    const Uint32 q = d;
    float sa = static_cast<float>(p >> 24) / 255, da = static_cast<float>(q >> 24) / 255;
    if (sa <= 0) return;
    float a = sa + da * (1 - sa);
    auto ch = [&](int shift) {
      float v = (static_cast<float>((p >> shift) & 0xff) * sa + static_cast<float>((q >> shift) & 0xff) * da * (1 - sa)) / a;
      return static_cast<Uint32>(std::clamp(std::lround(v), 0L, 255L)) << shift;
    };
    d = static_cast<Uint32>(std::clamp(std::lround(a * 255), 0L, 255L)) << 24 | ch(16) | ch(8) | ch(0);
  });
}

// Renders `seg` at (x, y), the top of its line, with `ascent` the text font's: text in `c`, emoji
// in their own colours, scaled and set on the text's baseline.
void DrawSegment(SDL_Surface* out, const Fonts& f, const Segment& seg, SDL_Color c, int x, int y, int ascent,
                 float alpha) {
  if (seg.text.find_first_not_of(' ') == std::string::npos) return;
  TTF_Font* font = seg.emoji ? f.emoji : f.text;
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, seg.text.c_str(), seg.emoji ? SDL_Color{255, 255, 255, 255} : c);
  if (!s) return;
  SDL_Surface* argb =
      s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_Surface* drawn = argb;
  if (argb && seg.emoji && f.emojiScale != 1) {
    int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(argb->w) * f.emojiScale)));
    int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(argb->h) * f.emojiScale)));
    drawn = Scaled(argb, w, h);
  }
  if (drawn) {
    int top = y;
    if (seg.emoji)
      top = y + ascent - static_cast<int>(std::lround(static_cast<float>(TTF_FontAscent(f.emoji)) * f.emojiScale));
    Composite(out, drawn, x, top, alpha);
  }
  if (drawn && drawn != argb) SDL_FreeSurface(drawn);
  if (argb && argb != s) SDL_FreeSurface(argb);
  SDL_FreeSurface(s);
}

// The pixels per em of a bitmap-only font's first size (0 for a scalable font or one FreeType
// cannot open): SDL_ttf renders such a font at that size whatever size it is asked for.
int FixedPpem(const std::string& file) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return 0;
  int ppem = 0;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, file.c_str(), 0, &face) == 0) {
    if (!FT_IS_SCALABLE(face) && face->num_fixed_sizes > 0)
      ppem = static_cast<int>(face->available_sizes[0].y_ppem >> 6);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return ppem;
}

}  // namespace

std::vector<std::string> EmojiFontFiles(const std::string& assetsRoot) {
  std::error_code ec;
  std::vector<std::string> files;
  fs::path dir = fs::path(assetsRoot) / "fonts";
  if (fs::is_directory(dir, ec))
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::string ext = AsciiLower(it->path().extension().string());
      if ((ext == ".ttf" || ext == ".otf") && AsciiLower(it->path().stem().string()) == "emoji" &&
          it->is_regular_file(ec)) {
        files.push_back(it->path().string());
        break;
      }
    }
  if (fs::exists(kSystemEmojiFont, ec)) files.push_back(kSystemEmojiFont);
  return files;
}

std::string FindEmojiFontFile(const std::string& assetsRoot) {
  std::vector<std::string> files = EmojiFontFiles(assetsRoot);
  return files.empty() ? std::string() : files.front();
}

namespace {
// The font files of a folder (no emoji font among them), sorted.
std::vector<fs::path> FontsIn(const fs::path& dir) {
  std::error_code ec;
  std::vector<fs::path> found;
  if (fs::is_directory(dir, ec)) {
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::string ext = AsciiLower(it->path().extension().string());
      bool emoji = AsciiLower(it->path().stem().string()) == "emoji";  // no letters in it
      if ((ext == ".ttf" || ext == ".otf") && !emoji && it->is_regular_file(ec)) found.push_back(it->path());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}
}  // namespace

std::vector<std::string> FontFiles(const std::string& assetsRoot, const std::string& name) {
  std::error_code ec;
  // An installed copy has no fonts of its own: it takes the system's Andika (fonts-sil-andika),
  // where the same names are. A copy's own that do not open give way to those too.
  std::vector<fs::path> own = FontsIn(fs::path(assetsRoot) / "fonts"), system = FontsIn(kSystemAndika);
  std::vector<std::string> files;
  auto add = [&files](const std::string& f) {
    if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
  };
  auto best = [&](const std::vector<fs::path>& found) {
    if (!name.empty())
      for (auto& p : found)
        if (AsciiLower(p.stem().string()) == AsciiLower(name)) add(p.string());
    for (auto& p : found)
      if (AsciiLower(p.stem().string()).find("regular") != std::string::npos) add(p.string());
  };
  best(own);
  best(system);
  for (auto& p : own) add(p.string());
  for (auto& p : system) add(p.string());
  for (const char* f : kSystemFonts)
    if (fs::exists(f, ec)) add(f);
  return files;
}

std::string FindFontFile(const std::string& assetsRoot, const std::string& name) {
  std::vector<std::string> files = FontFiles(assetsRoot, name);
  return files.empty() ? std::string() : files.front();
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, std::string assetsRoot, LogFn log)
    : renderer_(renderer), assetsRoot_(std::move(assetsRoot)), log_(std::move(log)) {}

void TextRenderer::Open() {
  if (opened_) return;
  opened_ = true;
  ttfInit_ = TTF_Init() == 0;
  if (Face* f = ttfInit_ ? FaceFor("") : nullptr) font_ = f->font;
  if (!font_ && log_) log_("no font found: texts are not drawn (looked in " + assetsRoot_ + "/fonts and the system's fonts)");
  // Without an emoji font the texts are drawn all the same, their emoji as the text font's boxes.
  if (ttfInit_)
    for (const std::string& file : EmojiFontFiles(assetsRoot_)) {
      const int ppem = FixedPpem(file);
      if ((emoji_ = OpenFirst({file}, ppem > 0 ? ppem : 100))) {
        emojiPpem_ = ppem;
        break;
      }
    }
}

TTF_Font* TextRenderer::OpenFirst(const std::vector<std::string>& files, int size) {
  for (const std::string& file : files) {
    if (broken_.count(file)) continue;
    if (TTF_Font* f = TTF_OpenFont(file.c_str(), size)) return f;
    broken_.insert(file);
    if (log_) log_(file + ": cannot be opened as a font (" + TTF_GetError() + "); skipped");
  }
  return nullptr;
}

TextRenderer::~TextRenderer() {
  Clear();
  for (auto& [n, f] : faces_)
    if (f.font) TTF_CloseFont(f.font);
  faces_.clear();
  if (emoji_) TTF_CloseFont(emoji_);
  if (ttfInit_) TTF_Quit();
}

TextRenderer::Face* TextRenderer::FaceFor(const std::string& name) {
  Open();
  if (!ttfInit_) return nullptr;
  if (auto it = faces_.find(name); it != faces_.end()) return it->second.font ? &it->second : nullptr;
  Face& face = faces_[name];
  face.font = OpenFirst(FontFiles(assetsRoot_, name), 100);
  if (!face.font) return nullptr;
  TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
  int minx, maxx, miny, maxy, advance;
  if (TTF_GlyphMetrics32(face.font, 'H', &minx, &maxx, &miny, &maxy, &advance) == 0 && maxy > 0)
    face.capRatio = static_cast<float>(maxy) / 100.f;
  return &face;
}

int TextRenderer::RenderSize(float em) {
  if (!(em > 1)) return 1;
  if (em <= 32) return static_cast<int>(std::lround(em));
  // Steps of 2^(1/12) above 32 px.
  double k = std::round(std::log2(em / 32.0) * 12);
  return static_cast<int>(std::lround(32 * std::pow(2.0, k / 12)));
}

SDL_Surface* TextRenderer::Render(Face& face, const std::string& text, Color base, int em, float wrap, int edgePx,
                                  Color edgeColor, float& centerY) {
  if (TTF_SetFontSize(face.font, em) != 0) return nullptr;
  Fonts f{face.font, emoji_, 1};
  if (emoji_ && emojiPpem_ > 0) f.emojiScale = static_cast<float>(em) / static_cast<float>(emojiPpem_);
  else if (emoji_ && TTF_SetFontSize(emoji_, em) != 0) f.emoji = nullptr;
  auto lines = Layout(f, ParseRichText(text, base), wrap);
  int ascent = TTF_FontAscent(f.text), height = TTF_FontHeight(f.text), skip = TTF_FontLineSkip(f.text);
  int n = static_cast<int>(lines.size());
  std::vector<int> widths;
  int maxW = 1;
  for (auto& l : lines) {
    int w = 0;
    for (auto& p : l) w += Width(f, p.text);
    widths.push_back(w);
    maxW = std::max(maxW, w);
  }
  int h = height + (n - 1) * skip;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, maxW, std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, 0);
  for (int i = 0; i < n; ++i) {
    int x = (maxW - widths[static_cast<std::size_t>(i)]) / 2;
    for (auto& p : lines[static_cast<std::size_t>(i)]) {
      SDL_Color c{static_cast<Uint8>(std::lround(std::clamp(p.color.r, 0.f, 1.f) * 255)),
                  static_cast<Uint8>(std::lround(std::clamp(p.color.g, 0.f, 1.f) * 255)),
                  static_cast<Uint8>(std::lround(std::clamp(p.color.b, 0.f, 1.f) * 255)), 255};
      for (const Segment& seg : Segments(f, p.text)) {
        DrawSegment(out, f, seg, c, x, i * skip, ascent, std::clamp(p.color.a, 0.f, 1.f));
        x += SegmentWidth(f, seg);
      }
    }
  }
  float cap = face.capRatio * static_cast<float>(em);
  centerY = ((static_cast<float>(ascent) - cap) + static_cast<float>(ascent + (n - 1) * skip)) / 2;
  if (edgePx <= 0) return out;
  // The edge: each run again, with the font's outline of that width (a glyph so drawn is the
  // plain one grown by it on every side), in one colour; the letters go over it. Emoji keep none.
  const int o = edgePx;
  SDL_Surface* edged = SDL_CreateRGBSurfaceWithFormat(0, out->w + 2 * o, out->h + 2 * o, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!edged) return out;
  SDL_Color ec{static_cast<Uint8>(std::lround(std::clamp(edgeColor.r, 0.f, 1.f) * 255)),
               static_cast<Uint8>(std::lround(std::clamp(edgeColor.g, 0.f, 1.f) * 255)),
               static_cast<Uint8>(std::lround(std::clamp(edgeColor.b, 0.f, 1.f) * 255)), 255};
  // Clear in the edge's colour: a texture drawn scaled blends its rim with the clear pixels beside
  // it, which would otherwise darken the edge's outer line.
  SDL_FillRect(edged, nullptr, static_cast<Uint32>(ec.r) << 16 | static_cast<Uint32>(ec.g) << 8 | ec.b);
  TTF_SetFontOutline(face.font, o);
  for (int i = 0; i < n; ++i) {
    int x = (maxW - widths[static_cast<std::size_t>(i)]) / 2;
    for (auto& p : lines[static_cast<std::size_t>(i)])
      for (const Segment& seg : Segments(f, p.text)) {
        if (!seg.emoji)
          DrawSegment(edged, f, seg, ec, x, i * skip, ascent,
                      std::clamp(p.color.a, 0.f, 1.f) * std::clamp(edgeColor.a, 0.f, 1.f));
        x += SegmentWidth(f, seg);
      }
  }
  TTF_SetFontOutline(face.font, 0);
  Over(edged, out, o, o);
  SDL_FreeSurface(out);
  centerY += static_cast<float>(o);
  return edged;
}

const TextRenderer::Block* TextRenderer::Get(const std::string& text, const std::string& font, float capPx, Color base,
                                             float wrapPx, TextEdge edge) {
  if (text.empty() || !(capPx >= 1) || !std::isfinite(capPx)) return nullptr;
  Face* face = FaceFor(font);
  if (!face && !font.empty()) face = FaceFor("");
  if (!face) return nullptr;
  float emWanted = capPx / face->capRatio;
  int em = std::min(RenderSize(emWanted), 400);  // larger texts are drawn scaled up
  float scale = emWanted / static_cast<float>(em);
  // To a multiple of 8 pixels under it: a wrapped text in a size tween is not laid out anew for a
  // width a pixel wider when its size has not changed.
  int wrap = wrapPx > 0 ? std::max(8, static_cast<int>(wrapPx / scale) / 8 * 8) : 0;
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  // The edge at the rendered size, whole pixels; it is part of the text's look, kept with its colour.
  int edgePx = edge.px > 0 && edge.color.a > 0 ? std::max(1, static_cast<int>(std::lround(edge.px / scale))) : 0;
  // Without the wrap width: a wrapped text growing in a tween, its width growing with it, stays one
  // text whose other sizes are let go.
  std::string family = font + '\x1f' + std::to_string(byte(base.r) << 16 | byte(base.g) << 8 | byte(base.b)) +
                       '\x1f' + text;
  if (edgePx > 0)
    family += '\x1f' + std::to_string(byte(edge.color.r) << 24 | byte(edge.color.g) << 16 | byte(edge.color.b) << 8 |
                                      byte(edge.color.a));
  std::string key = std::to_string(em) + '\x1f' + std::to_string(wrap) + '\x1f' + std::to_string(edgePx) + '\x1f' + family;
  auto it = blocks_.find(key);
  if (it == blocks_.end()) {
    float centerY = 0;
    SDL_Surface* s = Render(*face, text, base, em, static_cast<float>(wrap), edgePx, edge.color, centerY);
    ++renders_;
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    Entry e;
    e.block.w = s->w;
    e.block.h = s->h;
    e.block.centerY = centerY;
    e.family = family;
    e.em = em;
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    e.block.tex = t;
    it = blocks_.emplace(std::move(key), e).first;
  }
  it->second.lastUsed = frame_;
  it->second.block.scale = scale;
  return &it->second.block;
}

void TextRenderer::EndFrame(int keepFrames) {
  // Of each text drawn this frame, the other sizes by how recently they were drawn.
  struct Spare {
    Family* family = nullptr;
    std::vector<const Entry*> others;
  };
  std::unordered_map<std::string_view, Spare> spare;
  std::unordered_map<std::string_view, int> largest;  // of several sizes drawn in one frame
  for (auto& [k, e] : blocks_)
    if (e.lastUsed == frame_) {
      int& em = largest[e.family];
      em = std::max(em, e.em);
    }
  for (auto& [name, em] : largest) {
    Family& f = families_[std::string(name)];
    if (f.em && em < f.em) f.shrunk = frame_;
    f.em = em;
    f.seen = frame_;
    spare[name].family = &f;
  }
  std::unordered_set<const Entry*> extra;
  if (!spare.empty()) {
    for (auto& [k, e] : blocks_)
      if (e.lastUsed != frame_)
        if (auto f = spare.find(e.family); f != spare.end()) f->second.others.push_back(&e);
    for (auto& [name, sp] : spare) {
      auto& list = sp.others;
      bool pulses = sp.family->shrunk && frame_ - sp.family->shrunk <= static_cast<std::uint64_t>(keepFrames);
      if (!pulses) {
        // Growing or still: a smaller size would be drawn only if it shrank, and then from a new one.
        int em = sp.family->em;
        std::erase_if(list, [&](const Entry* e) {
          if (e->em >= em) return false;
          extra.insert(e);
          return true;
        });
      }
      if (list.size() <= static_cast<std::size_t>(kSpareSizes)) continue;
      std::sort(list.begin(), list.end(), [](const Entry* a, const Entry* b) { return a->lastUsed > b->lastUsed; });
      extra.insert(list.begin() + kSpareSizes, list.end());
    }
  }
  ++frame_;
  for (auto it = blocks_.begin(); it != blocks_.end();) {
    if (frame_ - it->second.lastUsed > static_cast<std::uint64_t>(keepFrames) || extra.count(&it->second)) {
      DestroyTexture(it->second.block.tex);
      it = blocks_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(families_, [&](const auto& kv) { return frame_ - kv.second.seen > static_cast<std::uint64_t>(keepFrames); });
}

void TextRenderer::Clear() {
  for (auto& [k, e] : blocks_) DestroyTexture(e.block.tex);
  blocks_.clear();
  families_.clear();
}

}  // namespace zv
