// Rich-text colour tags as texts in the scenes write them.
#include "engine/sdl/RichText.h"

#include <gtest/gtest.h>

namespace {
using zv::Color;
using zv::TextRun;

constexpr Color kBase{0.1f, 0.2f, 0.3f, 0.5f};
constexpr Color kPlain{0.1f, 0.2f, 0.3f, 1};  // the base colour; its alpha is applied when drawing
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 128 / 255.f, 0, 1};

// Each case: the text as written and the runs it is drawn as.
TEST(RichTextTest, ColourTagsMakeRuns) {
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  } cases[] = {
      {"plain", {{"plain", kPlain}}},
      {"<color=red>A</color>pple", {{"A", kRed}, {"pple", kPlain}}},
      {"<COLOR=\"Green\">g</color>", {{"g", kGreen}}},
      {"<#FF000080>half</color>", {{"half", {1, 0, 0, 128 / 255.f}}}},
      {"<#00F>b</#>", {{"b", {0, 0, 1, 1}}}},
      {"<color=#FF0000>x</color>", {{"x", kRed}}},
      {"a<color=red>b<color=green>c</color>d</color>e",
       {{"a", kPlain}, {"b", kRed}, {"c", kGreen}, {"d", kRed}, {"e", kPlain}}},
      // Not colour tags: written out as they stand.
      {"<b>bold</b>", {{"<b>bold</b>", kPlain}}},
      {"<color=nosuch>x", {{"<color=nosuch>x", kPlain}}},
      {"<#12345>x", {{"<#12345>x", kPlain}}},
      {"1 < 2", {{"1 < 2", kPlain}}},
      // An unclosed tag colours to the end; a stray close does nothing.
      {"<color=red>to the end", {{"to the end", kRed}}},
      {"a</color>b", {{"ab", kPlain}}},
      {"line\n<color=red>two</color>", {{"line\n", kPlain}, {"two", kRed}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto runs = zv::ParseRichText(c.text, kBase);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text);
      EXPECT_NEAR(runs[i].color.r, c.runs[i].color.r, 1e-6);
      EXPECT_NEAR(runs[i].color.g, c.runs[i].color.g, 1e-6);
      EXPECT_NEAR(runs[i].color.b, c.runs[i].color.b, 1e-6);
      EXPECT_NEAR(runs[i].color.a, c.runs[i].color.a, 1e-6);
    }
  }
}

// Stripping the tags leaves exactly the text a reader sees.
TEST(RichTextTest, StripLeavesTheVisibleText) {
  EXPECT_EQ(zv::StripRichText("<#00FF00FF>C</color>amel <b>"), "Camel <b>");
}

}  // namespace
