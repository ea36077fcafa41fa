// The letter scenes A to G played through their real scenes: each acts for 30 s on its cues without a
// fault, its buttons lead to the right scenes, and a tap on its animal makes its sound and plays the act again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Headless.h"
#include "support/TraceQuery.h"

namespace {
namespace fs = std::filesystem;
using zvtest::kTraceTol;
using zvtest::T;

const std::string kAssets = ZV_SOURCE_ASSETS;

struct Cue {
  double t;
  std::string ev, who, what;  // event type, its obj or src, and its name, clip or active state
};

bool Matches(const nlohmann::json& j, const Cue& c) {
  if (j["ev"] != c.ev) return false;
  if (j.value("obj", j.value("src", "")) != c.who) return false;
  if (c.ev == "trigger") return j["name"] == c.what;
  if (c.ev == "sound") return zvtest::ClipOf(j) + "/" + j["how"].get<std::string>() == c.what;
  if (c.ev == "active") return (j["active"].get<bool>() ? "on" : "off") == c.what;
  return false;
}

struct SceneCase {
  std::string scene;
  std::vector<Cue> cues;
};

const std::vector<SceneCase> kScenes = {
    {"A", {{3.6, "active", "Apple1", "off"}, {7.7, "active", "Apple2", "off"},
           {3.5, "sound", "Alligator", "Sound/LetterScenes/A/chomp/oneshot"},
           {7.6, "sound", "Alligator", "Sound/LetterScenes/A/chomp/oneshot"}}},
    {"B", {{4.5, "trigger", "Bear", "off"},
           {5.0, "sound", "Butterfly", "Sound/LetterScenes/B/butterfly/play"},
           {8.5, "sound", "Butterfly", "Sound/Effects/whoosh/oneshot"}}},
    {"C", {{10.0, "trigger", "Cat", "Rest"}, {6.3, "sound", "Cat", "Sound/LetterScenes/C/meow/oneshot"}}},
    {"D", {{10.0, "trigger", "Duck", "Swim"}, {3.3, "sound", "Duck", "Sound/LetterScenes/D/quack/oneshot"},
           {8.3, "sound", "Duck", "Sound/LetterScenes/D/quack/oneshot"}}},
    {"E", {{4.6, "sound", "Elephant", "Sound/LetterScenes/E/rain/play"},
           {9.0, "sound", "Elephant", "Sound/LetterScenes/E/rain/stop"},
           {6.4, "sound", "Elephant", "Sound/LetterScenes/E/trumpet/oneshot"}}},
    {"F", {{10.0, "trigger", "Fox", "Idle"}, {1.0, "sound", "Fox", "Sound/LetterScenes/F/rustle/oneshot"},
           {4.7, "sound", "Fox", "Sound/LetterScenes/F/rustle/oneshot"},
           {6.4, "sound", "Fox", "Sound/LetterScenes/F/rustle/oneshot"}}},
    {"G", {{11.0, "trigger", "Giraffe", "Idle"}, {4.8, "sound", "Giraffe", "Sound/LetterScenes/G/munch/oneshot"},
           {6.2, "sound", "Giraffe", "Sound/LetterScenes/G/munch/oneshot"}}},
};

// 30 s of each scene: no fault logged, every cue of its act at its moment, and only as often as its act has it.
TEST(LetterScenesAToG, EachSceneActsOnItsCuesFor30Seconds) {
  for (const SceneCase& sc : kScenes) {
    SCOPED_TRACE(sc.scene);
    zvtest::Run run = zvtest::RunHeadless({"--scene", sc.scene, "--seed", "3", "--until", "30"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(run.Events("log").empty()) << run.Events("log")[0].dump();
    ASSERT_EQ(run.Events("scene").size(), 1u);
    for (const Cue& c : sc.cues) {
      SCOPED_TRACE(c.who + " " + c.what);
      auto hits = zvtest::Where(run, c.ev, [&](const nlohmann::json& j) { return Matches(j, c); });
      std::size_t same = 0, near = 0;
      for (const Cue& o : sc.cues) same += o.ev == c.ev && o.who == c.who && o.what == c.what ? 1 : 0;
      for (const auto& h : hits) near += std::abs(T(h) - c.t) <= kTraceTol ? 1 : 0;
      EXPECT_EQ(hits.size(), same);
      EXPECT_EQ(near, 1u);
    }
  }
}

// The houses' windows of C change one at a time per house every 2 s, for as long as the scene runs.
TEST(LetterScenesAToG, HouseWindowsOfCBlinkEveryTwoSeconds) {
  zvtest::Run run = zvtest::RunHeadless({"--scene", "C", "--seed", "5", "--until", "30.05"});
  for (const std::string house : {"Lights1/", "Lights2/", "Lights3/"}) {
    SCOPED_TRACE(house);
    auto changes = zvtest::Where(run, "active", [&](const auto& j) { return j["obj"].template get<std::string>().rfind(house, 0) == 0; });
    ASSERT_EQ(changes.size(), 15u);
    for (std::size_t i = 0; i < changes.size(); ++i) EXPECT_NEAR(T(changes[i]), 2.0 * static_cast<double>(i + 1), kTraceTol);
  }
}

// The scene a button asks for: shown when its file exists; otherwise the loader's fault names it.
void ExpectAskedFor(const zvtest::Run& run, const std::string& target, double from, double minDelay) {
  if (fs::exists(fs::path(kAssets) / "scenes" / (target + ".json"))) {
    auto scenes = run.Events("scene");
    ASSERT_EQ(scenes.size(), 2u) << target;
    EXPECT_EQ(scenes[1]["name"], target);
    EXPECT_GE(T(scenes[1]) + 1e-9, from + minDelay);
    EXPECT_LE(T(scenes[1]), from + minDelay + 2 * zvtest::kFrame);
  } else {
    auto logs = run.Events("log");
    ASSERT_EQ(logs.size(), 1u) << target;
    EXPECT_EQ(logs[0]["text"].get<std::string>().rfind(target + ".json: ", 0), 0u) << logs[0].dump();
  }
}

// Home goes to the menu, the arrows to the letters before and after; G's next goes to H through its loader.
TEST(LetterScenesAToG, ButtonsLeadToTheirScenes) {
  struct Press {
    std::string scene, button, target;
    double minDelay;
  };
  const std::vector<Press> presses = {
      {"A", "Home", "_Main", 0}, {"A", "Prev", "Z", 0}, {"A", "Next", "B", 0},
      {"B", "Home", "_Main", 0}, {"B", "Prev", "A", 0}, {"B", "Next", "C", 0},
      {"C", "Home", "_Main", 0}, {"C", "Prev", "B", 0}, {"C", "Next", "D", 0},
      {"D", "Home", "_Main", 0}, {"D", "Prev", "C", 0}, {"D", "Next", "E", 0},
      {"E", "Home", "_Main", 0}, {"E", "Prev", "D", 0}, {"E", "Next", "F", 0},
      {"F", "Home", "_Main", 0}, {"F", "Prev", "E", 0}, {"F", "Next", "G", 0},
      {"G", "Home", "_Main", 0}, {"G", "Prev", "F", 0}, {"G", "Next", "H", 0.3},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.scene + " " + p.button);
    zvtest::Run run = zvtest::RunHeadless({"--scene", p.scene, "--until", "2.5"},
                                          zvtest::TapLine(1.5, "Intro/" + p.button));
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ExpectAskedFor(run, p.target, 1.5, p.minDelay);
  }
}

// A tap on the animal makes its sound at once and starts its act again from the beginning, with the
// act's cues after it.
TEST(LetterScenesAToG, TapOnTheAnimalPlaysTheActAgain) {
  struct Replay {
    std::string scene, animal;
    Cue after;  // `t` counted from the tap
    std::string press;  // the sound the tap makes at once
  };
  const std::vector<Replay> replays = {
      {"A", "Alligator", {0, "trigger", "Alligator", "Act"}, "Sound/LetterScenes/A/chomp"},
      {"B", "Bear", {4.5, "trigger", "Bear", "off"}, "Sound/LetterScenes/B/growl"},
      {"C", "Cat", {10, "trigger", "Cat", "Rest"}, "Sound/LetterScenes/C/meow"},
      {"D", "Duck", {10, "trigger", "Duck", "Swim"}, "Sound/LetterScenes/D/quack"},
      {"E", "Elephant", {4.6, "sound", "Elephant", "Sound/LetterScenes/E/rain/play"}, "Sound/LetterScenes/E/trumpet"},
      {"F", "Fox", {10, "trigger", "Fox", "Idle"}, "Sound/LetterScenes/F/rustle"},
      {"G", "Giraffe", {11, "trigger", "Giraffe", "Idle"}, "Sound/LetterScenes/G/munch"},
  };
  constexpr double kTap = 14;
  for (const Replay& r : replays) {
    SCOPED_TRACE(r.scene);
    zvtest::Run run = zvtest::RunHeadless({"--scene", r.scene, "--until", "27"}, zvtest::TapLine(kTap, r.animal));
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto act = zvtest::FirstAfter(run, "trigger", kTap, [&](const auto& j) { return j["obj"] == r.animal && j["name"] == "Act"; });
    ASSERT_TRUE(act);
    EXPECT_NEAR(T(*act), kTap, kTraceTol);
    auto cue = zvtest::FirstAfter(run, r.after.ev, kTap, [&](const auto& j) { return Matches(j, r.after); });
    ASSERT_TRUE(cue);
    EXPECT_NEAR(T(*cue), kTap + r.after.t, kTraceTol);
    auto press = zvtest::FirstAfter(run, "sound", kTap, [&](const auto& j) { return zvtest::ClipOf(j) == r.press; });
    ASSERT_TRUE(press) << "no " << r.press;
    EXPECT_NEAR(T(*press), kTap, kTraceTol);
    EXPECT_EQ((*press)["how"], "oneshot");
    EXPECT_EQ((*press)["src"], r.animal);
  }
}

}  // namespace
