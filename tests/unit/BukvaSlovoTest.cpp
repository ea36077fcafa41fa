// The letter introduction's operations on a small scene: overlapping swells come back to the resting
// size, and a second verse restarts it while the swells already scheduled still come.
#include <gtest/gtest.h>

#include "letters/BukvaSlovo.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

constexpr const char* kScene = R"({"format":1,"objects":[
  {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5}]},
  {"name":"Intro","components":[{"type":"AudioSource"},
    {"type":"BukvaSlovo","bukvaClip":"Sound/Letters/A","slovoClip":"Sound/LetterScenes/A/word",
     "russianStix":"Sound/ru/verse_A","bukvaDelay":0.5,"slovoDelay":1.5,
     "bukvaTransform":"Bukva","slovoTransform":"Slovo"}]},
  {"name":"Bukva","scale":0.8},
  {"name":"Slovo"}]})";

class BukvaSlovoTest : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    LoadSceneText(kScene);
    // The scene's own opening (letter, word) is over by 3 s.
    RunUntil(3.0);
    bs = FindObject("Intro")->GetComponent<BukvaSlovo>();
    ASSERT_NE(bs, nullptr);
    ASSERT_FLOAT_EQ(FindObject("Bukva")->localScale().x, 0.8f);
    ClearTrace();
  }
  std::vector<nlohmann::json> Tweens(const std::string& obj) {
    std::vector<nlohmann::json> out;
    for (auto& j : Trace("tween"))
      if (j["obj"] == obj) out.push_back(j);
    return out;
  }
  BukvaSlovo* bs = nullptr;
};

// A second PlayBukvu in the middle of the first swell plays over it and swells again; when all is
// done the letter has its resting scale, never a size caught mid-swell.
TEST_F(BukvaSlovoTest, OverlappingSwellsReturnToTheRestingScale) {
  const float len = bs->bukvaClip->length;
  bs->PlayBukvu();
  Frames(static_cast<int>(len * 60 / 3));
  EXPECT_GT(FindObject("Bukva")->localScale().x, 0.8f) << "mid-swell";
  bs->PlayBukvu();
  auto sounds = Trace("sound");
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[1]["how"], "oneshot");
  EXPECT_EQ(Tweens("Bukva").size(), 2u);
  Frames(static_cast<int>(len * 60) + 2);
  EXPECT_FLOAT_EQ(FindObject("Bukva")->localScale().x, 0.8f);
  EXPECT_TRUE(Tweens("Slovo").empty());
}

// The verse asked for twice restarts from its beginning; each call brings its own pair of swells.
TEST_F(BukvaSlovoTest, SecondVerseRestartsItAndKeepsTheFirstSwells) {
  bs->PlayRussianStix();
  RunUntil(now() + 0.25);
  bs->PlayRussianStix();
  RunUntil(now() + 2.0);
  auto sounds = Trace("sound");
  ASSERT_EQ(sounds.size(), 2u);
  for (auto& s : sounds) {
    EXPECT_EQ(s["how"], "play");
    EXPECT_EQ(s["clip"], "Sound/ru/verse_A");
  }
  EXPECT_EQ(Tweens("Bukva").size(), 2u);
  EXPECT_EQ(Tweens("Slovo").size(), 2u);
  EXPECT_EQ(FindObject("Intro")->GetComponent<AudioSource>()->clip, bs->russianStix);
}

}  // namespace
