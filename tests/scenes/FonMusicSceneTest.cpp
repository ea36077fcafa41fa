// The background music across scene loads: one instance, the fade of each scene's number in the scene
// list, switching on and off, the pause and unpause of other scenes, and the stored choice.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/PrefsStore.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "shell/FonMusic.h"
#include "support/EngineFixture.h"
#include "support/Headless.h"

namespace {
using nlohmann::json;
using zvtest::WriteFile;

constexpr const char* kSceneNames[] = {"_Main", "NaidiBukvu", "NaidiKartinku", "NaidiKartinki", "SostavSlovo", "Raskraska"};

// The menu with its music first, and an object after it whose layout shows that it woke.
std::string MainScene(bool winterOn) {
  return std::string(R"({"format":1,"objects":[
    {"name":"Main Camera","components":[{"type":"Camera"}]},
    {"name":"FonMusic","components":[{"type":"FonMusic","standartAus":"FonMusic/Standard","winterAus":"FonMusic/Winter","winterOn":)") +
         (winterOn ? "true" : "false") + R"(}],
     "children":[{"name":"Standard","components":[{"type":"AudioSource","volume":0,"loop":true}]},
                 {"name":"Winter","components":[{"type":"AudioSource","volume":0,"loop":true}]}]},
    {"name":"After","components":[{"type":"ScreenLayout","when":"creation","anchor":[0,0]}]}]})";
}

// A game scene whose object forwards pause and unpause to the music.
constexpr const char* kGameScene = R"({"format":1,"objects":[{"name":"Main Camera","components":[{"type":"Camera"}]},
  {"name":"Pauser","components":[{"type":"PlayAndPauseFonMusic"}]}]})";

struct Fade {
  std::string src;
  float to, dur;
  friend bool operator==(const Fade&, const Fade&) = default;
};
void PrintTo(const Fade& f, std::ostream* os) { *os << f.src << " to " << f.to << " over " << f.dur; }

class FonMusicTest : public zvtest::EngineFixture {
 protected:
  FonMusicTest() { deferStart = true; }
  void SetUp() override {}
  // The real scene list, with small scenes of its names; `musicOn` null leaves the flag unstored.
  void StartWith(bool winterOn, const int* musicOn = nullptr) {
    EngineFixture::SetUp();
    const std::string root = tmp.File("assets");
    std::ifstream list(std::string(ZV_SOURCE_ASSETS) + "/scenes/list.json");
    json names = json::parse(list)["scenes"];
    WriteFile(root + "/scenes/list.json", json{{"format", 1}, {"scenes", names}}.dump());
    for (auto& n : names) WriteFile(root + "/scenes/" + n.get<std::string>() + ".json", kGameScene);
    WriteFile(root + "/scenes/_Main.json", MainScene(winterOn));
    WriteFile(root + "/strings/strings.json", R"({"format":1,"phrases":{}})");
    if (musicOn) zv::PrefsStore(options.prefsFile, [](const std::string& s) { ADD_FAILURE() << s; }).SetInt("MusicOn", *musicOn);
    options.assetsRoot = root;
    Start();
  }
  // Loads the scene and returns the fades it started.
  std::vector<Fade> Load(const std::string& name) {
    ClearTrace();
    LoadScene(name);
    return Fades();
  }
  std::vector<Fade> Fades() {
    std::vector<Fade> out;
    for (auto& j : Trace("volume")) out.push_back({j["src"], j["to"], j["dur"]});
    return out;
  }
  zv::FonMusic* Music() { return zv::FonMusic::instance.get(); }
  float Volume(const char* track) { return zv::FindObject(std::string("FonMusic/") + track)->GetComponent<zv::AudioSource>()->volume; }
  void Settle() { Frames(50); }  // past the longest fade
};

// The scene list keeps the order the music's levels are told by: the menu first, the four games of
// the middle level, then the colouring book and the letter scenes; the rest screen, which fades the
// music out, last.
TEST(SceneList, OrderOfTheMenuTheGamesAndTheLetters) {
  std::ifstream in(std::string(ZV_SOURCE_ASSETS) + "/scenes/list.json");
  json names = json::parse(in)["scenes"];
  ASSERT_EQ(names.size(), 33u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(names[i], kSceneNames[i]);
  for (int i = 0; i < 26; ++i) EXPECT_EQ(names[6 + i], std::string(1, static_cast<char>('A' + i)));
  EXPECT_EQ(names[32], "Otdix");
}

// Each scene load fades the tracks to the level of its number in the scene list, over 0.7 s, the
// winter track taking the standard one's place in the menu when the menu has it.
TEST_F(FonMusicTest, EachSceneFadesToTheLevelOfItsNumber) {
  for (bool winter : {false, true}) {
    SCOPED_TRACE(winter ? "winter" : "standard");
    StartWith(winter);
    struct Step {
      const char* scene;
      std::vector<Fade> fades;
    };
    const std::vector<Step> steps = winter ? std::vector<Step>{
        {"_Main", {{"FonMusic/Standard", 0, 0.7f}, {"FonMusic/Winter", 0.5f, 0.7f}}},
        {"NaidiBukvu", {{"FonMusic/Standard", 0.3f, 0.7f}, {"FonMusic/Winter", 0, 0.7f}}},
        {"SostavSlovo", {{"FonMusic/Standard", 0.3f, 0.7f}, {"FonMusic/Winter", 0, 0.7f}}},
        {"Raskraska", {{"FonMusic/Standard", 0.2f, 0.7f}, {"FonMusic/Winter", 0, 0.7f}}},
        {"_Main", {{"FonMusic/Standard", 0, 0.7f}, {"FonMusic/Winter", 0.5f, 0.7f}}},
        {"Z", {{"FonMusic/Standard", 0.2f, 0.7f}, {"FonMusic/Winter", 0, 0.7f}}},
    } : std::vector<Step>{
        {"_Main", {{"FonMusic/Standard", 0.6f, 0.7f}}},
        {"NaidiBukvu", {{"FonMusic/Standard", 0.3f, 0.7f}}},
        {"NaidiKartinku", {{"FonMusic/Standard", 0.3f, 0.7f}}},
        {"NaidiKartinki", {{"FonMusic/Standard", 0.3f, 0.7f}}},
        {"SostavSlovo", {{"FonMusic/Standard", 0.3f, 0.7f}}},
        {"Raskraska", {{"FonMusic/Standard", 0.2f, 0.7f}}},
        {"A", {{"FonMusic/Standard", 0.2f, 0.7f}}},
        {"_Main", {{"FonMusic/Standard", 0.6f, 0.7f}}},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.scene);
      EXPECT_EQ(Load(s.scene), s.fades);
      Settle();
      for (const Fade& f : s.fades) EXPECT_FLOAT_EQ(Volume(f.src == "FonMusic/Winter" ? "Winter" : "Standard"), f.to);
    }
    TearDown();
  }
}

// Back from scene 3 to the menu: the standard track rises from 0.3 to 0.6 over 0.7 s.
TEST_F(FonMusicTest, BackFromAGameRisesToTheMenuLevel) {
  StartWith(false);
  Load("_Main");
  Load("NaidiKartinki");
  Settle();
  ASSERT_FLOAT_EQ(Volume("Standard"), 0.3f);
  EXPECT_EQ(Load("_Main"), (std::vector<Fade>{{"FonMusic/Standard", 0.6f, 0.7f}}));
  const double t0 = engine().now();  // the fade starts with the load
  RunUntil(t0 + 0.35);
  EXPECT_GT(Volume("Standard"), 0.3f + 0.05f);
  EXPECT_LT(Volume("Standard"), 0.6f - 0.02f);
  RunUntil(t0 + 0.701);
  EXPECT_FLOAT_EQ(Volume("Standard"), 0.6f);
}

// Music stored as off at launch: no load ever fades, and the tracks stay at the volume they start with.
TEST_F(FonMusicTest, StoredOffMeansNoFadeEver) {
  const int off = 0;
  StartWith(false, &off);
  for (const char* scene : {"_Main", "NaidiBukvu", "Raskraska", "_Main", "A"}) {
    SCOPED_TRACE(scene);
    EXPECT_TRUE(Load(scene).empty());
    Settle();
  }
  EXPECT_FALSE(Music()->MusicOn);
  EXPECT_EQ(Volume("Standard"), 0);
  EXPECT_EQ(Volume("Winter"), 0);
  // A scene's unpause does nothing either.
  zv::FindObject("Pauser")->SendMessage("UnPauseFonMusic");
  EXPECT_TRUE(Fades().empty());
}

// Any non-zero stored value is music on, as every stored flag.
TEST_F(FonMusicTest, StoredOnFadesAsAtFirstLaunch) {
  const int on = 7;
  StartWith(false, &on);
  EXPECT_EQ(Load("_Main"), (std::vector<Fade>{{"FonMusic/Standard", 0.6f, 0.7f}}));
  EXPECT_TRUE(Music()->MusicOn);
}

// A scene's unpause brings the standard track to 0.2, not back to the scene's own 0.3; its pause
// lowers only the standard track, winter or not.
TEST_F(FonMusicTest, PauseAndUnPauseFromAnotherScene) {
  for (bool winter : {false, true}) {
    SCOPED_TRACE(winter ? "winter" : "standard");
    StartWith(winter);
    Load("_Main");
    Load("NaidiKartinku");
    Settle();
    ClearTrace();
    zv::FindObject("Pauser")->SendMessage("PauseFonMusic");
    EXPECT_EQ(Fades(), (std::vector<Fade>{{"FonMusic/Standard", 0, 0.5f}}));
    Settle();
    ClearTrace();
    zv::FindObject("Pauser")->SendMessage("UnPauseFonMusic");
    EXPECT_EQ(Fades(), (std::vector<Fade>{{"FonMusic/Standard", 0.2f, 0.5f}}));
    Settle();
    EXPECT_FLOAT_EQ(Volume("Standard"), 0.2f);
    TearDown();
  }
}

// Switching off stores 0 and fades out; a game scene loaded then stays silent. Switching on stores 1
// and fades to the menu's level.
TEST_F(FonMusicTest, SwitchingOffAndOnIsStoredAndFades) {
  for (bool winter : {false, true}) {
    SCOPED_TRACE(winter ? "winter" : "standard");
    StartWith(winter);
    Load("_Main");
    Settle();
    ClearTrace();
    Music()->OtklyuchitMusic();
    auto prefs = Trace("pref");
    ASSERT_EQ(prefs.size(), 1u);
    EXPECT_EQ(prefs[0]["key"], "MusicOn");
    EXPECT_EQ(prefs[0]["value"], 0);
    const Fade out = winter ? Fade{"FonMusic/Winter", 0, 0.7f} : Fade{"FonMusic/Standard", 0, 0.5f};
    EXPECT_EQ(Fades(), std::vector<Fade>{out});
    Settle();
    EXPECT_TRUE(Load("NaidiBukvu").empty());
    EXPECT_TRUE(Load("_Main").empty());
    ClearTrace();
    Music()->VklyuchitMusic();
    prefs = Trace("pref");
    ASSERT_EQ(prefs.size(), 1u);
    EXPECT_EQ(prefs[0]["value"], 1);
    const Fade in = winter ? Fade{"FonMusic/Winter", 0.5f, 0.7f} : Fade{"FonMusic/Standard", 0.6f, 0.5f};
    EXPECT_EQ(Fades(), std::vector<Fade>{in});
    TearDown();
  }
}

// A later menu's music destroys its own object at once: the first one stays the instance, with the
// same sources, and everything after the music in the file still wakes.
TEST_F(FonMusicTest, LaterMenusKeepTheFirstMusic) {
  StartWith(false);
  Load("_Main");
  Frames(1);
  zv::FonMusic* first = Music();
  ASSERT_NE(first, nullptr);
  const zv::InstanceId firstId = first->GetInstanceId();
  const zv::InstanceId standardId = zv::FindObject("FonMusic/Standard")->GetInstanceId();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    Load("NaidiBukvu");
    ClearTrace();
    LoadScene("_Main");
    EXPECT_EQ(Music(), first);
    EXPECT_EQ(Music()->GetInstanceId(), firstId);
    EXPECT_EQ(zv::FindObject("FonMusic/Standard")->GetInstanceId(), standardId);
    auto destroyed = Trace("destroy");
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0]["obj"], "FonMusic");
    EXPECT_NE(destroyed[0]["id"], first->gameObject().GetInstanceId());
    EXPECT_EQ(Fades(), (std::vector<Fade>{{"FonMusic/Standard", 0.6f, 0.7f}})) << "one fade, by the first music only";
    EXPECT_NEAR(zv::FindObject("After")->WorldPosition().x, -8, 1e-5) << "the object after the music did not wake";
  }
}

// The real menu: the music starts once, both tracks looping from volume 0, and plays on without a
// break through a game and back, fading to each scene's level.
TEST(FonMusicScene, PlaysOnThroughAGameAndBack) {
  zvtest::Run run = zvtest::RunHeadless({"--until", "6", "--lang", "English", "--scene-ready-delay", "0.05"},
                                        "2.0 tap Games/NaidiBukvu\n4.0 key back\n");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  auto scenes = run.Events("scene");
  ASSERT_EQ(scenes.size(), 3u);
  EXPECT_EQ(scenes[2]["name"], "_Main");
  for (const char* track : {"FonMusic/Standard", "FonMusic/Winter"}) {
    SCOPED_TRACE(track);
    auto sounds = run.Events("sound", "src", track);
    ASSERT_EQ(sounds.size(), 1u) << "started again, or stopped";
    EXPECT_EQ(sounds[0]["how"], "play");
    EXPECT_EQ(sounds[0]["t"], 0.0);
    EXPECT_GT(sounds[0]["len"].get<double>(), 0) << "the track's clip is missing";
  }
  auto fades = run.Events("volume");
  ASSERT_EQ(fades.size(), 3u);
  std::vector<std::tuple<double, float>> got;
  for (auto& f : fades) {
    EXPECT_EQ(f["src"], "FonMusic/Standard");
    EXPECT_EQ(f["id"], fades[0]["id"]);
    got.emplace_back(f["t"].get<double>(), f["to"].get<float>());
  }
  EXPECT_EQ(std::get<1>(got[0]), 0.6f);
  EXPECT_EQ(std::get<1>(got[1]), 0.3f);
  EXPECT_EQ(std::get<1>(got[2]), 0.6f);
  EXPECT_EQ(std::get<0>(got[1]), scenes[1]["t"].get<double>());
  EXPECT_EQ(std::get<0>(got[2]), scenes[2]["t"].get<double>());
}

}  // namespace
