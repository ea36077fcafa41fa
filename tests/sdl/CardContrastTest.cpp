// The letters' judgement colours read on their cards: every colour a played game of Find the letter
// gives a card's letter reaches a WCAG contrast of 3:1 on the card's face, the face being the card
// sprite's own pixels under the letter tinted by the card colour of the prefab (and of any copy that
// overrides it).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/EngineFixture.h"

namespace {
using nlohmann::json;
namespace fs = std::filesystem;
using Rgb = std::array<double, 3>;

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(const Rgb& c) { return 0.2126 * Linear(c[0]) + 0.7152 * Linear(c[1]) + 0.0722 * Linear(c[2]); }
double Contrast(const Rgb& a, const Rgb& b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb Hex(const std::string& s) {
  EXPECT_TRUE(s.size() == 7 || s.size() == 9) << s;
  auto byte = [&](int i) { return std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16) / 255.0; };
  return {byte(0), byte(1), byte(2)};
}

// The card colours in use: the prefab's own and those of the copies in the scenes that override it.
std::set<std::string> CardColors() {
  std::set<std::string> out;
  const fs::path assets = ZV_SOURCE_ASSETS;
  json prefab = json::parse(zvtest::ReadFile((assets / "resources/Prefabs/LetterCard.prefab.json").string()));
  for (const json& c : prefab["root"]["components"])
    if (c["type"] == "SpriteRenderer") out.insert(c["color"].get<std::string>());
  std::function<void(const json&)> walk = [&](const json& o) {
    if (o.value("prefab", "") == "Prefabs/LetterCard" && o.contains("override") && o["override"].contains("") &&
        o["override"][""].contains("SpriteRenderer") && o["override"][""]["SpriteRenderer"].contains("color"))
      out.insert(o["override"][""]["SpriteRenderer"]["color"].get<std::string>());
    for (const char* k : {"objects", "children"})
      if (o.contains(k))
        for (const json& ch : o[k]) walk(ch);
  };
  for (auto& e : fs::directory_iterator(assets / "scenes"))
    if (e.path().extension() == ".json") walk(json::parse(zvtest::ReadFile(e.path().string())));
  return out;
}

// The colours a whole played game gave the cards' letters, read from the pinned run of the menu and
// Find the letter (a wrong tap and ten right ones).
std::set<std::array<float, 4>> LetterColors() {
  std::set<std::array<float, 4>> out;
  std::istringstream in(zvtest::ReadFile(std::string(ZV_TEST_DATA) + "/golden/menu-and-find-the-letter.trace.jsonl"));
  const std::regex letter("Cards/Card[0-9]/Letter");
  for (std::string line; std::getline(in, line);) {
    json j = json::parse(line);
    if (j["ev"] == "color" && std::regex_match(j["obj"].get<std::string>(), letter))
      out.insert(j["rgba"].get<std::array<float, 4>>());
  }
  return out;
}

TEST(CardContrast, EveryLetterColourReadsOnTheCardFace) {
  SDL_Surface* raw = IMG_Load((fs::path(ZV_SOURCE_ASSETS) / "resources/UI/card.png").c_str());
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> card{SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0),
                                                           SDL_FreeSurface};
  SDL_FreeSurface(raw);
  ASSERT_NE(card, nullptr);

  const auto letters = LetterColors();
  // White at rest, yellow while judged, green when right, red when wrong.
  for (const std::array<float, 4>& want : {std::array<float, 4>{1, 1, 1, 1}, {1, 0.92156863f, 0.015686275f, 1},
                                           {0, 1, 0, 1}, {1, 0, 0, 1}})
    EXPECT_TRUE(letters.count(want)) << "the played game never showed " << json(want).dump();

  const auto tints = CardColors();
  ASSERT_FALSE(tints.empty());
  for (const std::string& tintHex : tints) {
    SCOPED_TRACE("card colour " + tintHex);
    const Rgb tint = Hex(tintHex);
    // The face under the letter: the middle half of the card both ways; its lightest and darkest
    // pixels bound every contrast there.
    Rgb lightest{0, 0, 0}, darkest{1, 1, 1};
    const auto* px = static_cast<const Uint8*>(card->pixels);
    for (int y = card->h / 4; y < card->h * 3 / 4; ++y)
      for (int x = card->w / 4; x < card->w * 3 / 4; ++x) {
        const Uint8* p = px + y * card->pitch + 4 * x;
        ASSERT_EQ(p[3], 255) << "the card is not opaque under its letter at " << x << "," << y;
        Rgb c{tint[0] * p[0] / 255.0, tint[1] * p[1] / 255.0, tint[2] * p[2] / 255.0};
        if (Luminance(c) > Luminance(lightest)) lightest = c;
        if (Luminance(c) < Luminance(darkest)) darkest = c;
      }
    for (const auto& l : letters) {
      const Rgb c{l[0], l[1], l[2]};
      const double worst = std::min(Contrast(c, lightest), Contrast(c, darkest));
      EXPECT_GE(worst, 3.0) << "letter " << json(l).dump() << " reaches only " << worst << ":1";
    }
  }
}

}  // namespace
