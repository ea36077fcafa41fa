#include "engine/sdl/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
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

struct Piece {
  std::string text;
  Color color;
};
using Line = std::vector<Piece>;

int Width(TTF_Font* f, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

void AddTo(Line& line, const std::string& text, Color c) {
  if (text.empty()) return;
  if (!line.empty() && line.back().color == c) line.back().text += text;
  else line.push_back({text, c});
}

// Splits runs into lines at '\n' and, when wrap > 0, between words where a line would pass `wrap`.
std::vector<Line> Layout(TTF_Font* f, const std::vector<TextRun>& runs, float wrap) {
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

// Copies `src` onto `dst` at (x, y), keeping at each pixel the more opaque of the two, with the
// source's alpha scaled by `alpha`. Neighbouring runs meet without dark seams.
void Composite(SDL_Surface* dst, SDL_Surface* src, int x, int y, float alpha) {
  for (int sy = 0; sy < src->h; ++sy) {
    int dy = y + sy;
    if (dy < 0 || dy >= dst->h) continue;
    auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + sy * src->pitch);
    auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
    for (int sx = 0; sx < src->w; ++sx) {
      int dx = x + sx;
      if (dx < 0 || dx >= dst->w) continue;
      Uint32 p = s[sx];
      Uint32 a = static_cast<Uint32>(std::lround(static_cast<float>(p >> 24) * alpha));
      if (a > (d[dx] >> 24)) d[dx] = (a << 24) | (p & 0x00ffffff);
    }
  }
}

}  // namespace

std::string FindFontFile(const std::string& assetsRoot, const std::string& name) {
  std::error_code ec;
  fs::path dir = fs::path(assetsRoot) / "fonts";
  std::vector<fs::path> found;
  if (fs::is_directory(dir, ec)) {
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::string ext = AsciiLower(it->path().extension().string());
      if ((ext == ".ttf" || ext == ".otf") && it->is_regular_file(ec)) found.push_back(it->path());
    }
  }
  std::sort(found.begin(), found.end());
  if (!name.empty())
    for (auto& p : found)
      if (AsciiLower(p.stem().string()) == AsciiLower(name)) return p.string();
  for (auto& p : found)
    if (AsciiLower(p.stem().string()).find("regular") != std::string::npos) return p.string();
  if (!found.empty()) return found.front().string();
  for (const char* f : kSystemFonts)
    if (fs::exists(f, ec)) return f;
  return {};
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, std::string assetsRoot)
    : renderer_(renderer), assetsRoot_(std::move(assetsRoot)) {
  ttfInit_ = TTF_Init() == 0;
  if (Face* f = ttfInit_ ? FaceFor("") : nullptr) font_ = f->font;
}

TextRenderer::~TextRenderer() {
  Clear();
  for (auto& [n, f] : faces_)
    if (f.font) TTF_CloseFont(f.font);
  faces_.clear();
  if (ttfInit_) TTF_Quit();
}

TextRenderer::Face* TextRenderer::FaceFor(const std::string& name) {
  if (auto it = faces_.find(name); it != faces_.end()) return it->second.font ? &it->second : nullptr;
  Face& face = faces_[name];
  std::string file = FindFontFile(assetsRoot_, name);
  if (file.empty()) return nullptr;
  face.font = TTF_OpenFont(file.c_str(), 100);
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

SDL_Surface* TextRenderer::Render(Face& face, const std::string& text, Color base, int em, float wrap, float& centerY) {
  TTF_Font* f = face.font;
  if (TTF_SetFontSize(f, em) != 0) return nullptr;
  auto lines = Layout(f, ParseRichText(text, base), wrap);
  int ascent = TTF_FontAscent(f), height = TTF_FontHeight(f), skip = TTF_FontLineSkip(f);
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
      if (p.text.find_first_not_of(' ') != std::string::npos) {
        SDL_Color c{static_cast<Uint8>(std::lround(std::clamp(p.color.r, 0.f, 1.f) * 255)),
                    static_cast<Uint8>(std::lround(std::clamp(p.color.g, 0.f, 1.f) * 255)),
                    static_cast<Uint8>(std::lround(std::clamp(p.color.b, 0.f, 1.f) * 255)), 255};
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, p.text.c_str(), c)) {
          SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
          if (argb) Composite(out, argb, x, i * skip, std::clamp(p.color.a, 0.f, 1.f));
          if (argb && argb != s) SDL_FreeSurface(argb);
          SDL_FreeSurface(s);
        }
      }
      x += Width(f, p.text);
    }
  }
  float cap = face.capRatio * static_cast<float>(em);
  centerY = ((static_cast<float>(ascent) - cap) + static_cast<float>(ascent + (n - 1) * skip)) / 2;
  return out;
}

const TextRenderer::Block* TextRenderer::Get(const std::string& text, const std::string& font, float capPx, Color base,
                                             float wrapPx) {
  if (text.empty() || !(capPx >= 1) || !std::isfinite(capPx)) return nullptr;
  Face* face = FaceFor(font);
  if (!face && !font.empty()) face = FaceFor("");
  if (!face) return nullptr;
  float emWanted = capPx / face->capRatio;
  int em = std::min(RenderSize(emWanted), 400);  // larger texts are drawn scaled up
  float scale = emWanted / static_cast<float>(em);
  int wrap = wrapPx > 0 ? static_cast<int>(wrapPx / scale) : 0;
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  std::string family = font + '\x1f' + std::to_string(byte(base.r) << 16 | byte(base.g) << 8 | byte(base.b)) +
                       '\x1f' + std::to_string(std::lround(wrapPx)) + '\x1f' + text;
  std::string key = std::to_string(em) + '\x1f' + std::to_string(wrap) + '\x1f' + family;
  auto it = blocks_.find(key);
  if (it == blocks_.end()) {
    float centerY = 0;
    SDL_Surface* s = Render(*face, text, base, em, static_cast<float>(wrap), centerY);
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
      SDL_DestroyTexture(it->second.block.tex);
      it = blocks_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(families_, [&](const auto& kv) { return frame_ - kv.second.seen > static_cast<std::uint64_t>(keepFrames); });
}

void TextRenderer::Clear() {
  for (auto& [k, e] : blocks_) SDL_DestroyTexture(e.block.tex);
  blocks_.clear();
  families_.clear();
}

}  // namespace zv
