// The letter scenes N to S, played through their real scene files: each acts out its animal with its
// sounds on their cues, a tap replays the act, the buttons go where they should, and the N scene's
// next button offers the rate window once on the way to "O".
#include <gtest/gtest.h>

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

struct Act {
  const char* scene;
  const char* source;             // where the animal's sounds play
  const char* tap;                // the animal, tapped at 12 s to act again
  std::vector<const char*> cues;  // "how clip" of its act, in order, once per act
};

const std::vector<Act> kActs = {
    {"N", "Ptichka", "Ptichka", {"play Sound/LetterScenes/N/song"}},
    {"O", "Sova", "Sova", {"oneshot Sound/LetterScenes/O/hoot", "oneshot Sound/LetterScenes/O/hoot",
                           "oneshot Sound/LetterScenes/O/hoot"}},
    {"P", "Scena", "Scena/Popugai", {"oneshot Sound/LetterScenes/P/word", "oneshot Sound/Effects/whoosh",
                                     "oneshot Sound/LetterScenes/P/word", "oneshot Sound/Effects/whoosh"}},
    {"Q", "Scena", "Scena/Perepelka", {"oneshot Sound/LetterScenes/Q/knock", "oneshot Sound/LetterScenes/Q/knock",
                                       "oneshot Sound/LetterScenes/Q/knock", "oneshot Sound/LetterScenes/Q/crack",
                                       "oneshot Sound/LetterScenes/Q/chick", "oneshot Sound/LetterScenes/Q/chick",
                                       "oneshot Sound/LetterScenes/Q/chick"}},
    {"R", "Scena", "Scena/Krolik", {"play Sound/LetterScenes/R/pulse", "oneshot Sound/LetterScenes/R/step1",
                                    "oneshot Sound/LetterScenes/R/step2", "oneshot Sound/LetterScenes/R/step1",
                                    "oneshot Sound/LetterScenes/R/step2", "oneshot Sound/LetterScenes/R/step1",
                                    "oneshot Sound/LetterScenes/R/step2", "stop Sound/LetterScenes/R/pulse"}},
    {"S", "Ovca", "Ovca", {"play Sound/LetterScenes/S/coffee", "play Sound/LetterScenes/S/lipstick",
                           "play Sound/LetterScenes/S/perfume"}},
};

std::vector<std::string> CuesOf(const zvtest::Run& run, const std::string& src, double from, double to) {
  std::vector<std::string> out;
  for (auto& s : zvtest::Sounds(run, src, ""))
    if (T(s) >= from && T(s) < to) out.push_back(s["how"].get<std::string>() + " " + zvtest::ClipOf(s));
  return out;
}

class LetterActs : public ::testing::TestWithParam<Act> {};

// 30 s of the scene: no fault is logged, the act's sounds come on its cues within its first 10 s, and a
// tap on the animal at 12 s plays them again (the nightingale, pressed at 1 s, sings once and flies off).
TEST_P(LetterActs, ActsOnItsCuesAndAgainWhenTapped) {
  const Act& a = GetParam();
  const bool bird = std::string(a.scene) == "N";
  std::string script = zvtest::TapLine(bird ? 1.0 : 12.0, a.tap);
  if (bird) script += zvtest::TapLine(12.0, a.tap);
  zvtest::Run run = zvtest::RunHeadless({"--scene", a.scene, "--seed", "1", "--until", "30"}, script);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  for (auto& l : run.Events("log")) ADD_FAILURE() << l.dump();
  std::vector<std::string> want(a.cues.begin(), a.cues.end());
  if (bird) {
    EXPECT_EQ(CuesOf(run, a.source, 0, 30), want) << "the bird sings on its first press only";
    return;
  }
  // The sheep's press plays only its first act; the others replay the whole act.
  if (std::string(a.scene) == "S") {
    EXPECT_EQ(CuesOf(run, a.source, 0, 11.9), want);
    EXPECT_EQ(CuesOf(run, a.source, 11.9, 30), std::vector<std::string>{want[0]});
    return;
  }
  EXPECT_EQ(CuesOf(run, a.source, 0, 11.9), want);
  EXPECT_EQ(CuesOf(run, a.source, 11.9, 30), want);
  auto acts = run.Events("trigger");
  ASSERT_EQ(acts.size(), 1u);
  EXPECT_EQ(acts[0]["name"], "Act");
}

INSTANTIATE_TEST_SUITE_P(NtoS, LetterActs, ::testing::ValuesIn(kActs),
                         [](const auto& info) { return std::string(info.param.scene); });

struct Button {
  const char* scene;
  const char* button;
  const char* loads;
};

// Home goes to the menu, the arrows to the neighbouring letters; N's next is tested below.
const std::vector<Button> kButtons = {
    {"N", "Intro/Home", "_Main"}, {"N", "Intro/Prev", "M"}, {"O", "Intro/Home", "_Main"}, {"O", "Intro/Prev", "N"},
    {"O", "Intro/Next", "P"},     {"P", "Intro/Home", "_Main"}, {"P", "Intro/Prev", "O"}, {"P", "Intro/Next", "Q"},
    {"Q", "Intro/Home", "_Main"}, {"Q", "Intro/Prev", "P"}, {"Q", "Intro/Next", "R"},     {"R", "Intro/Home", "_Main"},
    {"R", "Intro/Prev", "Q"},     {"R", "Intro/Next", "S"}, {"S", "Intro/Home", "_Main"}, {"S", "Intro/Prev", "R"},
    {"S", "Intro/Next", "T"},
};

TEST(LetterButtonsNtoS, EachLoadsItsScene) {
  for (const Button& b : kButtons) {
    SCOPED_TRACE(std::string(b.scene) + " " + b.button);
    zvtest::Run run = zvtest::RunHeadless({"--scene", b.scene, "--until", "1.2"}, zvtest::TapLine(1.0, b.button));
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // A neighbour of another range may not be in this tree yet: then the request for it is what shows.
    auto asked = run.Events("log");
    if (ScenesAfterFirst(run).empty() && asked.size() == 1 &&
        asked[0]["text"].get<std::string>().starts_with(std::string(b.loads) + ".json: cannot read"))
      continue;
    EXPECT_EQ(ScenesAfterFirst(run), std::vector<std::string>{b.loads});
  }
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

}  // namespace
