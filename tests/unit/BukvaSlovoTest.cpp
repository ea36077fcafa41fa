// The letter introduction's operations on a small scene: overlapping swells come back to the resting
// size, and a second verse restarts it while the swells already scheduled still come.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneSystem.h"
#include "letters/BukvaSlovo.h"
#include "platform/Rendering.h"
#include "platform/Scenes.h"
#include "shell/Knopka_bukvi.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

constexpr const char* kScene = R"({"format":1,"objects":[
  {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5}]},
  {"name":"Intro","components":[{"type":"AudioSource"},
    {"type":"BukvaSlovo","letter":"A","bukvaTransform":"Bukva","slovoTransform":"Slovo"}]},
  {"name":"Bukva","scale":0.8,"components":[{"type":"TextMesh"}]},
  {"name":"Slovo","components":[{"type":"TextMesh"}]}]})";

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
  RunUntil(now() + 3.0);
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

// Each real letter scene names only its letter: its letter and word are shown from the letter's
// verse, and its Prev and Next buttons lead to its neighbours in the scene list, A and Z round to
// each other; G's and N's Next keep their own click (through a loading screen).
class LetterSceneData : public zvtest::EngineFixture {};

TEST_F(LetterSceneData, TextsAndNeighboursComeFromTheVerseAndTheList) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const std::string l(1, letters[i]);
    SCOPED_TRACE(l);
    LoadScene(l);
    Frames(1);
    auto text = [&](const char* path) { return FindObject(path)->GetComponent<TextMesh>()->text(); };
    auto scene = [&](const char* path) { return FindObject(path)->GetComponent<Knopka_bukvi>()->sceneName; };
    BukvaSlovo* bs = FindObject("Intro")->GetComponent<BukvaSlovo>();
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(text("Intro/Bukva"), l + static_cast<char>(l[0] - 'A' + 'a'));
    EXPECT_FALSE(bs->word.empty());
    EXPECT_EQ(text("Intro/Slovo"), bs->word);
    ASSERT_NE(bs->bukvaClip, nullptr);
    EXPECT_EQ(bs->bukvaClip->name, "Sound/Letters/" + l);
    ASSERT_NE(bs->russianStix, nullptr);
    EXPECT_LT(bs->bukvaDelay, bs->slovoDelay);
    EXPECT_EQ(scene("Intro/Prev"), std::string(1, letters[(i + 25) % 26]));
    EXPECT_EQ(scene("Intro/Next"), l == "G" || l == "N" ? "" : std::string(1, letters[(i + 1) % 26]));
  }
}

// Held back after a press, a letter scene tells its texts ahead (for the window to render them),
// with nothing set or said until it is shown.
TEST_F(LetterSceneData, AHeldLetterSceneForeseesItsTexts) {
  LoadSceneText(R"({"format":1,"objects":[{"name":"Main Camera","components":[{"type":"Camera"}]}]})");
  auto load = SceneManager::LoadSceneAsync("A", false);
  ASSERT_TRUE(load);
  ClearTrace();
  for (int i = 0; i < 10 && load->progress() < 0.9f; ++i) Frames(1);
  ASSERT_EQ(engine().scenes().Prepared().size(), 1u);
  auto held = [&](const std::string& name) -> TextMesh* {
    for (auto& r : engine().scenes().Prepared()[0]->roots)
      if (r->name() == "Intro")
        for (auto& c : r->children())
          if (c->name() == name) return c->GetComponent<TextMesh>();
    return nullptr;
  };
  ASSERT_TRUE(held("Bukva") && held("Slovo"));
  EXPECT_EQ(held("Bukva")->foreseen(), "Aa");
  EXPECT_EQ(held("Slovo")->foreseen(), "alligator");
  EXPECT_TRUE(Trace("text").empty()) << "nothing set before it is shown";
  EXPECT_TRUE(Trace("log").empty());
  load->SetAllowSceneActivation(true);
  Frames(2);
  EXPECT_EQ(FindObject("Intro/Bukva")->GetComponent<TextMesh>()->text(), "Aa");
}

// A letter with no row in the verses is named in one log line and its scene goes on, silent and
// without a word.
TEST_F(LetterSceneData, ALetterWithoutAVerseIsLoggedAndSilent) {
  LoadSceneText(R"({"format":1,"objects":[
    {"name":"Intro","components":[{"type":"AudioSource"},
      {"type":"BukvaSlovo","letter":"Ya","bukvaTransform":"Bukva","slovoTransform":"Slovo"}]},
    {"name":"Bukva","components":[{"type":"TextMesh"}]},
    {"name":"Slovo","components":[{"type":"TextMesh","text":"word"}]}]})");
  RunUntil(2.0);
  auto logs = Trace("log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0]["text"].get<std::string>().find("verses.json: no verses.Ya"), std::string::npos) << logs[0].dump();
  EXPECT_EQ(FindObject("Slovo")->GetComponent<TextMesh>()->text(), "");
  for (auto& s : Trace("sound")) EXPECT_EQ(s["clip"], nullptr) << s.dump();
}

}  // namespace
