// Texts as textures of SDL's software renderer, offscreen, in this process.
#include "engine/sdl/TextRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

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
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<TextRenderer> text_;
};

// A text growing frame by frame keeps only the size it is at; another text is left alone.
TEST_F(TextRendererTest, GrowingTextKeepsOnlyItsSize) {
  const zv::Color white{1, 1, 1, 1};
  ASSERT_TRUE(text_->Get("other", "", 20, white));
  text_->EndFrame();
  for (int cap = 5; cap <= 40; ++cap) {
    ASSERT_TRUE(text_->Get("grows", "", static_cast<float>(cap), white));
    text_->EndFrame();
  }
  // The size drawn last, and the text not drawn since (kept for its own while).
  EXPECT_EQ(text_->size(), 2u);
  for (int i = 0; i < 130; ++i) text_->EndFrame();
  EXPECT_EQ(text_->size(), 0u);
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

}  // namespace
