// Texts as textures of SDL's software renderer, offscreen, in this process.
#include "engine/sdl/TextRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "support/EngineFixture.h"

namespace {
using zv::TextRenderer;

class TextRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("t", 0, 0, 256, 256, 0);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_TRUE(renderer_) << SDL_GetError();
    text_ = std::make_unique<TextRenderer>(renderer_, std::string(ZV_TEST_DATA) + "/../../assets");
    ASSERT_TRUE(text_->ok());
  }
  void TearDown() override {
    text_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  // The block drawn alone on black, read back as ARGB pixels.
  std::vector<Uint32> Pixels(const TextRenderer::Block& b) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect dst{0, 0, b.w, b.h};
    SDL_RenderCopy(renderer_, b.tex, nullptr, &dst);
    std::vector<Uint32> px(static_cast<std::size_t>(b.w * b.h));
    SDL_Rect all{0, 0, b.w, b.h};
    EXPECT_EQ(SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_ARGB8888, px.data(), b.w * 4), 0) << SDL_GetError();
    return px;
  }
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<TextRenderer> text_;
};

// A text growing frame by frame keeps only the size it is at; another text is left alone. So does a
// wrapped one whose wrap width grows with it (the text of a window that grows in), its width
// rounded on whole pixels as the screen places it.
TEST_F(TextRendererTest, GrowingTextKeepsOnlyItsSize) {
  const zv::Color white{1, 1, 1, 1};
  struct Case {
    float wrapPerCap;
  } cases[] = {{0}, {14.3f}};
  for (const Case& c : cases) {
    text_ = std::make_unique<TextRenderer>(renderer_, std::string(ZV_TEST_DATA) + "/../../assets");
    ASSERT_TRUE(text_->Get("other", "", 20, white));
    text_->EndFrame();
    for (int step = 0; step <= 100; ++step) {
      const float cap = 5 + static_cast<float>(step) / 3;
      const float wrap = std::round(cap * c.wrapPerCap);
      ASSERT_TRUE(text_->Get("grows and grows, a text of three words or more", "", cap, white, wrap));
      text_->EndFrame();
      EXPECT_LE(text_->size(), 2u + TextRenderer::kSpareSizes) << c.wrapPerCap << " at " << cap;
    }
    // The size drawn last, and the text not drawn since (kept for its own while).
    EXPECT_EQ(text_->size(), 2u) << c.wrapPerCap;
    for (int i = 0; i < 130; ++i) text_->EndFrame();
    EXPECT_EQ(text_->size(), 0u) << c.wrapPerCap;
  }
}

// A text that pulses between a few sizes stops rendering: once it has swung down and up, a swing
// draws the textures of the one before, and no more are kept than the sizes it swings through.
TEST_F(TextRendererTest, PulsingTextRendersEachSizeOnce) {
  const zv::Color white{1, 1, 1, 1};
  const float swing[] = {20, 21, 22, 21, 20};  // three rendered sizes
  std::vector<SDL_Texture*> before;
  for (int round = 0; round < 3; ++round)
    for (std::size_t i = 0; i < std::size(swing); ++i) {
      const auto* b = text_->Get("pulse", "", swing[i], white);
      ASSERT_TRUE(b);
      if (round == 1) before.push_back(b->tex);
      if (round == 2) {
        EXPECT_EQ(b->tex, before[i]) << "step " << i;
      }
      text_->EndFrame();
    }
  EXPECT_LE(text_->size(), 1u + TextRenderer::kSpareSizes);
}

// The fonts a copy uses: its own where its assets have them (the source tree), else those of the
// packages the Debian package depends on (fonts-sil-andika, fonts-noto-color-emoji), by the same names.
TEST(FontFiles, OwnCopyFirstThenTheSystemsByName) {
  zvtest::TempDir bare;  // an installed copy's assets: no fonts/ folder
  const std::string own = std::string(ZV_TEST_DATA) + "/../../assets";
  struct Case {
    std::string root, name, file;
  } cases[] = {
      {own, "Andika-Bold", own + "/fonts/Andika-Bold.ttf"},
      {own, "", own + "/fonts/Andika-Regular.ttf"},
      {bare.path(), "Andika-Bold", "/usr/share/fonts/truetype/andika/Andika-Bold.ttf"},
      {bare.path(), "andika-bold", "/usr/share/fonts/truetype/andika/Andika-Bold.ttf"},
      {bare.path(), "", "/usr/share/fonts/truetype/andika/Andika-Regular.ttf"},
      {bare.path(), "NoSuchFont", "/usr/share/fonts/truetype/andika/Andika-Regular.ttf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root + " " + c.name);
    EXPECT_EQ(std::filesystem::path(zv::FindFontFile(c.root, c.name)).lexically_normal(),
              std::filesystem::path(c.file).lexically_normal());
  }
  EXPECT_EQ(zv::FindEmojiFontFile(bare.path()), "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
  EXPECT_EQ(std::filesystem::path(zv::FindEmojiFontFile(own)).lexically_normal(),
            std::filesystem::path(own + "/fonts/Emoji.ttf").lexically_normal());
}

// A copy's font file that does not open as a font (a broken download, an empty file) is said once
// and gives way to the next one: texts are still drawn, and so are emoji.
TEST_F(TextRendererTest, AFontFileThatDoesNotOpenGivesWayToTheNext) {
  const std::string own = std::string(ZV_TEST_DATA) + "/../../assets/fonts";
  for (const char* broken : {"Andika-Regular.ttf", "Emoji.ttf"}) {
    SCOPED_TRACE(broken);
    zvtest::TempDir dir;
    std::filesystem::create_directories(dir.File("fonts"));
    for (const char* f : {"Andika-Regular.ttf", "Andika-Bold.ttf", "Emoji.ttf"})
      if (std::string(f) != broken) std::filesystem::copy_file(own + "/" + f, dir.File("fonts/") + f);
    zvtest::WriteFile(dir.File("fonts/") + broken, std::string(3000, 'x'));
    std::vector<std::string> lines;
    TextRenderer text(renderer_, dir.path(), [&](const std::string& l) { lines.push_back(l); });
    ASSERT_TRUE(text.ok());
    ASSERT_NE(text.Get("Abc \u2B50", "", 40, {1, 1, 1, 1}), nullptr);
    ASSERT_NE(text.Get("Abc", "Andika-Regular", 40, {1, 1, 1, 1}), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(std::string("fonts/") + broken + ": cannot be opened as a font"), std::string::npos) << lines[0];
  }
  // Where it would have been the first choice, the next is the system's of the same name.
  zvtest::TempDir dir;
  std::filesystem::create_directories(dir.File("fonts"));
  zvtest::WriteFile(dir.File("fonts/Andika-Regular.ttf"), "");
  std::filesystem::copy_file(own + "/Andika-Bold.ttf", dir.File("fonts/Andika-Bold.ttf"));
  const std::vector<std::string> files = zv::FontFiles(dir.path());
  ASSERT_GE(files.size(), 3u);
  EXPECT_EQ(std::filesystem::path(files[1]).filename(), "Andika-Regular.ttf");
  EXPECT_EQ(std::filesystem::path(files[1]).parent_path(), "/usr/share/fonts/truetype/andika");
}

// The dialogs' emoji come from the colour emoji font, in its colours, in a text of the text font:
// a star is a filled yellow shape whatever the text's colour (a missing glyph would be a box
// outline in the text's grey), and the variation selector after it adds nothing.
TEST_F(TextRendererTest, EmojiAreDrawnInColour) {
  ASSERT_FALSE(zv::FindEmojiFontFile(std::string(ZV_TEST_DATA) + "/../../assets").empty());
  const zv::Color grey{0.25f, 0.25f, 0.25f, 1};
  struct Case {
    const char* text;
    int r, g, b;  // the emoji's colour, roughly
  } cases[] = {{"\u2B50\uFE0F", 250, 200, 50}, {"\u2764\uFE0F", 240, 40, 50}, {"\U0001F60A", 250, 200, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto* b = text_->Get(c.text, "", 30, grey);
    ASSERT_TRUE(b);
    ASSERT_LE(b->w, 256);
    ASSERT_LE(b->h, 256);
    int near = 0;
    for (Uint32 p : Pixels(*b)) {
      int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, bl = p & 0xff;
      if (std::abs(r - c.r) < 60 && std::abs(g - c.g) < 60 && std::abs(bl - c.b) < 60) ++near;
    }
    // The glyph is about one em wide (30 px capitals: an em of some 45 px) and mostly filled.
    EXPECT_GT(b->w, 30);
    EXPECT_LT(b->w, 80);
    EXPECT_GT(near, b->w * b->w / 5) << "too few pixels of the emoji's colour";
  }
  // A star between letters widens the line by the star alone: the selector has no width.
  const auto* letters = text_->Get("AB", "", 30, grey);
  const auto* star = text_->Get("\u2B50", "", 30, grey);
  const auto* both = text_->Get("A\u2B50\uFE0FB", "", 30, grey);
  ASSERT_TRUE(letters && star && both);
  EXPECT_NEAR(both->w, letters->w + star->w, 3);
}

// Without an emoji font (assets with a text font only, and none on the system) texts are drawn
// all the same; and no malformed UTF-8 stops a text from being laid out.
TEST_F(TextRendererTest, TextsDrawWithoutEmojiFontAndFromBadUtf8) {
  namespace fs = std::filesystem;
  fs::path root = fs::path(::testing::TempDir()) / "zv_text_no_emoji";
  fs::remove_all(root);
  fs::create_directories(root / "fonts");
  fs::copy_file(fs::path(ZV_TEST_DATA) / "../../assets/fonts/Andika-Regular.ttf", root / "fonts/Andika-Regular.ttf");
  const char* texts[] = {"Rate now\U0001F44D", "\u2B50\uFE0F\u2B50\uFE0F", "\xff\xfe A", "A\xe2\x82", "\xf0\x9f",
                         "\xc0\xaf\xed\xa0\x80 \xf4\x90\x80\x80"};
  for (bool emoji : {true, false}) {
    TextRenderer t(renderer_, emoji ? std::string(ZV_TEST_DATA) + "/../../assets" : root.string());
    ASSERT_TRUE(t.ok());
    for (const char* s : texts) {
      SCOPED_TRACE(s);
      const auto* b = t.Get(s, "", 20, {0, 0, 0, 1}, 100);
      ASSERT_TRUE(b);
      EXPECT_GT(b->w, 1);
    }
  }
  fs::remove_all(root);
}

}  // namespace

// A text with an edge is one texture: the letters as they are without it, moved in by the edge's
// width, with a ring of the edge's colour around them, the block grown by that width on every side.
TEST_F(TextRendererTest, AnEdgedTextIsTheTextWithARingAroundIt) {
  const zv::Color red{0.9f, 0.1f, 0.1f, 1}, green{0.1f, 0.9f, 0.1f, 1};
  const auto* plain = text_->Get("HO", "", 40, red);
  ASSERT_TRUE(plain);
  const TextRenderer::Block p = *plain;
  const std::vector<Uint32> pp = Pixels(p);
  const auto* edged = text_->Get("HO", "", 40, red, 0, {4 * p.scale, green});
  ASSERT_TRUE(edged);
  EXPECT_EQ(text_->size(), 2u) << "one texture each";
  ASSERT_EQ(edged->w, p.w + 8);
  ASSERT_EQ(edged->h, p.h + 8);
  EXPECT_FLOAT_EQ(edged->centerY, p.centerY + 4);
  const std::vector<Uint32> ep = Pixels(*edged);
  auto red_ = [](Uint32 c) { return ((c >> 16) & 0xff) > 200 && ((c >> 8) & 0xff) < 60; };
  auto green_ = [](Uint32 c) { return ((c >> 8) & 0xff) > 200 && ((c >> 16) & 0xff) < 60; };
  int letters = 0, kept = 0, ring = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (red_(pp[static_cast<std::size_t>(y * p.w + x)])) {
        ++letters;
        kept += red_(ep[static_cast<std::size_t>((y + 4) * edged->w + x + 4)]);
      }
  for (Uint32 c : ep) ring += green_(c);
  ASSERT_GT(letters, 200);
  EXPECT_GE(kept, letters * 95 / 100) << "the letters over their edge, where they were";
  EXPECT_GT(ring, letters / 3) << "a ring of the edge's colour";
  // Just outside each letter's ink, on every side, the edge.
  int left = p.w, right = 0, top = p.h, bottom = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (red_(pp[static_cast<std::size_t>(y * p.w + x)]))
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  const int midY = (top + bottom) / 2 + 4;
  EXPECT_TRUE(green_(ep[static_cast<std::size_t>(midY * edged->w + left + 4 - 2)])) << "left";
  EXPECT_TRUE(green_(ep[static_cast<std::size_t>(midY * edged->w + right + 4 + 2)])) << "right";
  EXPECT_TRUE(green_(ep[static_cast<std::size_t>((top + 4 - 2) * edged->w + left + 4 + 2)])) << "top";
  EXPECT_TRUE(green_(ep[static_cast<std::size_t>((bottom + 4 + 2) * edged->w + left + 4 + 2)])) << "bottom";
  // Another edge colour is another look of the text; the same one is the same texture.
  EXPECT_NE(text_->Get("HO", "", 40, red, 0, {4 * p.scale, red})->tex, edged->tex);
  EXPECT_EQ(text_->Get("HO", "", 40, red, 0, {4 * p.scale, green})->tex, edged->tex);
}
