// Each letter scene's own rules, through its real scene file, beyond what every letter scene does
// (LetterScenesTest.cpp): C's windows, E's rain after the verse, the nightingale of N and its next button,
// the sheep of S, the drops of T.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Physics.h"
#include "support/EngineFixture.h"
#include "support/Headless.h"
#include "support/TraceQuery.h"

namespace {
using nlohmann::json;
using zvtest::kTraceTol;
using zvtest::T;

// The scenes that a scene change reports, in order, after the first.
std::vector<std::string> ScenesAfterFirst(const zvtest::Run& run) {
  std::vector<std::string> out;
  auto scenes = run.Events("scene");
  for (std::size_t i = 1; i < scenes.size(); ++i) out.push_back(scenes[i]["name"]);
  return out;
}

// "how clip" of a source's sounds in [from, to).
std::vector<std::string> CuesOf(const zvtest::Run& run, const std::string& src, double from, double to) {
  std::vector<std::string> out;
  for (auto& s : zvtest::Sounds(run, src, ""))
    if (T(s) >= from && T(s) < to) out.push_back(s["how"].get<std::string>() + " " + zvtest::ClipOf(s));
  return out;
}

// The houses' windows of C change one at a time per house every 2 s, for as long as the scene runs.
TEST(LetterSceneC, HouseWindowsBlinkEveryTwoSeconds) {
  zvtest::Run run = zvtest::RunHeadless({"--scene", "C", "--seed", "5", "--until", "30.05"});
  for (const std::string house : {"Lights1/", "Lights2/", "Lights3/"}) {
    SCOPED_TRACE(house);
    auto changes = zvtest::Where(run, "active", [&](const auto& j) { return j["obj"].template get<std::string>().rfind(house, 0) == 0; });
    ASSERT_EQ(changes.size(), 15u);
    for (std::size_t i = 0; i < changes.size(); ++i) EXPECT_NEAR(T(changes[i]), 2.0 * static_cast<double>(i + 1), kTraceTol);
  }
}

// E's rain is a background under the act, not under the introduction: it starts only once the last
// clip the introduction says has ended and a breath after, in either language (the Russian verse is
// the longer).
class LetterSceneE : public ::testing::TestWithParam<const char*> {};

TEST_P(LetterSceneE, TheRainStartsAfterTheIntroductionIsSaid) {
  zvtest::Run run = zvtest::RunHeadless({"--scene", "E", "--lang", GetParam(), "--seed", "1", "--until", "12"});
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  auto said = zvtest::Sounds(run, "Intro", "");
  ASSERT_FALSE(said.empty());
  double end = 0;
  for (auto& s : said) end = std::max(end, T(s) + s["len"].get<double>());
  auto rain = zvtest::Sounds(run, "Elephant", "play", "Sound/LetterScenes/E/rain");
  ASSERT_EQ(rain.size(), 1u);
  EXPECT_GE(T(rain[0]), end + 0.3) << "the introduction ends at " << end;
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LetterSceneE, ::testing::Values("English", "Russian"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// The nightingale sings on its first press only: a second press neither sings again nor restarts it.
TEST(LetterSceneNightingale, SingsOnItsFirstPressOnly) {
  zvtest::Run run = zvtest::RunHeadless({"--scene", "N", "--seed", "1", "--until", "30"},
                                        zvtest::TapLine(1.0, "Ptichka") + zvtest::TapLine(12.0, "Ptichka"));
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  EXPECT_EQ(CuesOf(run, "Ptichka", 0, 30), std::vector<std::string>{"play Sound/LetterScenes/N/song"});
}

// The N scene's next button, through its real scene: the rate window once, with a network and neither
// flag set; otherwise straight on to "O".
class NextOfN : public ::testing::Test {
 protected:
  zvtest::TempDir dir;
  std::string Prefs(const std::string& values) {
    std::string f = dir.File("settings.json");
    zvtest::WriteFile(f, R"({"format":1,"values":{)" + values + "}}");
    return f;
  }
  zvtest::Run Play(const std::string& network, const std::string& prefs, const std::string& script, double until) {
    std::vector<std::string> args = {"--scene", "N", "--network", network, "--seed", "3", "--until", std::to_string(until)};
    if (!prefs.empty()) {
      args.push_back("--prefs");
      args.push_back(prefs);
    }
    return zvtest::RunHeadless(args, script);
  }
  static std::vector<json> Stored(const zvtest::Run& run, const std::string& key) {
    return run.Events("pref", "key", key);
  }
};

// With a network and neither flag: the first press opens the window and stores "UjeBilSolovey" 1, the
// scene stays; after closing it the second press loads "O" 0.3 s later.
TEST_F(NextOfN, FirstPressWithANetworkShowsTheWindowOnce) {
  std::string script = zvtest::TapLine(1.0, "Intro/Next") + zvtest::TapLine(3.0, "Ocenit/Okno/Close") +
                       zvtest::TapLine(5.0, "Intro/Next");
  zvtest::Run run = Play("on", "", script, 6);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  auto grow = run.Events("tween", "obj", "Ocenit/Okno");
  ASSERT_GE(grow.size(), 1u);
  EXPECT_NEAR(T(grow[0]), 1.0, kTraceTol);
  EXPECT_EQ(grow[0]["to"], json::array({1, 1, 1}));
  auto flag = Stored(run, "UjeBilSolovey");
  ASSERT_EQ(flag.size(), 1u);
  EXPECT_EQ(flag[0]["value"], 1);
  EXPECT_NEAR(T(flag[0]), 1.0, kTraceTol);
  auto scenes = run.Events("scene");
  ASSERT_EQ(ScenesAfterFirst(run), std::vector<std::string>{"O"});
  EXPECT_NEAR(T(scenes[1]), 5.3, kTraceTol);
  EXPECT_TRUE(Stored(run, "kolichestvoMain").empty());
}

// No network, a flag already set, or the app already rated: the first press loads "O" and stores nothing.
TEST_F(NextOfN, OtherwiseTheFirstPressGoesOn) {
  struct Case {
    const char* name;
    const char* network;
    const char* values;
  };
  for (const Case& c : {Case{"no network", "off", ""}, Case{"passed before", "on", R"("UjeBilSolovey":{"int":1})"},
                        Case{"rated", "on", R"("UjeOcenili":{"int":1})"},
                        Case{"rated, no network", "off", R"("UjeOcenili":{"int":1})"}}) {
    SCOPED_TRACE(c.name);
    zvtest::Run run = Play(c.network, Prefs(c.values), zvtest::TapLine(1.0, "Intro/Next"), 2);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(Stored(run, "UjeBilSolovey").empty());
    EXPECT_TRUE(Stored(run, "UjeOcenili").empty());
    EXPECT_TRUE(run.Events("tween", "obj", "Ocenit/Okno").empty());
    auto scenes = run.Events("scene");
    ASSERT_EQ(ScenesAfterFirst(run), std::vector<std::string>{"O"});
    EXPECT_NEAR(T(scenes[1]), 1.3, kTraceTol);
  }
}

// Rating in the window, once the gate is passed, opens the store page and stores "UjeOcenili" and the
// version, never the menu's "kolichestvoMain"; the scene stays until next is pressed again.
TEST_F(NextOfN, RatingInTheWindowRecordsItAndStays) {
  std::string script = zvtest::TapLine(1.0, "Intro/Next") + zvtest::TapLine(3.0, "Ocenit/Okno/Rate");
  zvtest::Run probe = Play("on", "", script, 3.2);
  std::string right;
  for (int i = 0; i < 3 && right.empty(); ++i) {
    const std::string b = "ParentControl/Okno/Panel/Otvet" + std::to_string(i);
    auto question = probe.Events("text", "obj", "ParentControl/Okno/Panel/Vopros");
    auto label = probe.Events("text", "obj", b + "/Label");
    ASSERT_FALSE(question.empty());
    ASSERT_FALSE(label.empty());
    std::string q = question.back()["text"];
    const int a = std::stoi(q), op = static_cast<int>(q.find_first_of("+-"));
    const int answer = q[static_cast<std::size_t>(op)] == '-' ? a - std::stoi(q.substr(static_cast<std::size_t>(op) + 1))
                                                              : a + std::stoi(q.substr(static_cast<std::size_t>(op) + 1));
    if (label.back()["text"] == std::to_string(answer)) right = b;
  }
  ASSERT_FALSE(right.empty());
  zvtest::Run run = Play("on", "", script + zvtest::TapLine(4.0, right), 6);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.Events("url").size(), 1u);
  auto rated = Stored(run, "UjeOcenili");
  ASSERT_EQ(rated.size(), 1u);
  EXPECT_EQ(rated[0]["value"], 1);
  auto version = Stored(run, "OceniliVersion");
  ASSERT_EQ(version.size(), 1u);
  EXPECT_EQ(version[0]["value"], ZV_VERSION);
  EXPECT_TRUE(Stored(run, "kolichestvoMain").empty());
  EXPECT_TRUE(ScenesAfterFirst(run).empty());
}

class LetterSceneN : public zvtest::EngineFixture {};

// The nightingale, pressed, sings, and 3 s into its song becomes a body that physics moves: it flies off
// to the right and upwards, out of the picture.
TEST_F(LetterSceneN, TheBirdFliesOffAfterItsSong) {
  LoadScene("N");
  RunUntil(1);
  zv::GameObject* bird = zv::FindObject("Ptichka");
  ASSERT_NE(bird, nullptr);
  const zv::Vec3 start = bird->WorldPosition();
  Tap(start.xy());
  RunUntil(3.9);
  EXPECT_EQ(bird->GetComponent<zv::Rigidbody2D>()->bodyType(), zv::BodyType::Kinematic);
  EXPECT_NEAR(bird->WorldPosition().x, start.x, 1e-4);
  RunUntil(6.5);
  EXPECT_EQ(bird->GetComponent<zv::Rigidbody2D>()->bodyType(), zv::BodyType::Dynamic);
  EXPECT_GT(bird->WorldPosition().x, 8.5f) << "past the right edge of the picture";
  EXPECT_GT(bird->WorldPosition().y, start.y + 2);
}

// The sheep, through its real scene: exactly three presses are answered, each with its own act.
TEST(LetterSceneS, TheSheepAnswersThreePresses) {
  std::string script;
  for (double t : {11.0, 14.0, 17.0, 20.0, 23.0}) script += zvtest::TapLine(t, "Ovca");
  zvtest::Run run = zvtest::RunHeadless({"--scene", "S", "--until", "26"}, script);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  std::vector<std::string> triggers;
  for (auto& t : run.Events("trigger")) triggers.push_back(t["name"]);
  EXPECT_EQ(triggers, (std::vector<std::string>{"kofe", "pomada", "duxi"}));
  EXPECT_EQ(CuesOf(run, "Ovca", 10.5, 26),
            (std::vector<std::string>{"play Sound/LetterScenes/S/coffee", "play Sound/LetterScenes/S/lipstick",
                                      "play Sound/LetterScenes/S/perfume"}));
  EXPECT_EQ(run.Events("particles").size(), 2u) << "the act's perfume and the third press's";
}

// Ten minutes of tea, the turtle tapped again and again, in the middle of its pouring too: every drop
// reaches the cup or the floor, so only the few in the air live at once.
TEST(LetterSceneT, DropsDoNotAccumulate) {
  std::string taps;
  for (double t = 20; t < 600; t += 3.7) taps += zvtest::TapLine(t, "Turtle");
  zvtest::Run run = zvtest::RunHeadless({"--scene", "T", "--seed", "1", "--until", "600"}, taps);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  EXPECT_TRUE(run.Events("log").empty());
  int live = 0, most = 0, made = 0;
  for (const auto& j : run.trace) {
    if (j["ev"] == "spawn" && j["obj"] == "Kaplya") ++live, ++made;
    if (j["ev"] == "destroy" && j["obj"] == "Kaplya") --live;
    most = std::max(most, live);
  }
  EXPECT_GT(made, 500);
  EXPECT_LE(most, 8);
}

}  // namespace
