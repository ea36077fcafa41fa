// The letter scenes H to M, played through their real scenes: each animal acts on its cues once, a tap
// on it plays the act again, and the buttons lead home and to the letters before and after.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/Headless.h"
#include "support/TraceQuery.h"

namespace {
namespace fs = std::filesystem;
using zvtest::kTraceTol;
using zvtest::T;

struct Cue {
  double t;
  const char* how;
  const char* clip;
};

struct LetterScene {
  const char* name;
  const char* prev;
  const char* next;
  const char* animal;  // what a child taps
  const char* src;     // the source the animal's sounds play on
  std::vector<Cue> cues;
  const char* press = nullptr;  // the sound a tap on the animal makes at once
};

const std::vector<LetterScene> kScenes = {
    {"H", "G", "I", "Stage/Hamster", "Stage",
     {{3.4, "oneshot", "Sound/LetterScenes/H/crunch"}, {4.4, "oneshot", "Sound/LetterScenes/H/crunch"},
      {6.0, "oneshot", "Sound/LetterScenes/H/clink"}, {8.0, "oneshot", "Sound/LetterScenes/H/ooh"}},
     "Sound/LetterScenes/H/squeak"},
    {"I", "H", "J", "Stage/Iguana", "Stage",
     {{0.8, "play", "Sound/LetterScenes/I/lick"}, {3.4, "oneshot", "Sound/LetterScenes/I/kick"},
      {5.0, "play", "Sound/LetterScenes/I/lick"}, {7.2, "oneshot", "Sound/LetterScenes/I/kick"},
      {9.0, "play", "Sound/LetterScenes/I/lick"}}},
    {"J", "I", "K", "Stage/Jaguar", "Stage",
     {{1.6, "oneshot", "Sound/LetterScenes/J/drop"}, {3.2, "oneshot", "Sound/LetterScenes/J/jump"},
      {5.0, "oneshot", "Sound/LetterScenes/J/jump2"}, {6.4, "oneshot", "Sound/LetterScenes/J/bravo"}}},
    {"K", "J", "L", "Kangaroo", "Kangaroo",
     {{0.6, "oneshot", "Sound/LetterScenes/K/hop"}, {1.2, "oneshot", "Sound/LetterScenes/K/hop"},
      {1.8, "oneshot", "Sound/LetterScenes/K/hop"}, {5.0, "oneshot", "Sound/LetterScenes/K/hop"},
      {6.2, "oneshot", "Sound/LetterScenes/K/hop"}}},
    // The ladybug buzzes each time it takes off.
    {"L", "K", "M", "Stage/Ladybug", "Stage",
     {{1.0, "oneshot", "Sound/LetterScenes/L/buzz"}, {5.2, "oneshot", "Sound/LetterScenes/L/buzz"},
      {8.0, "oneshot", "Sound/LetterScenes/L/buzz"}},
     "Sound/LetterScenes/L/buzz"},
    {"M", "L", "N", "Stage/Mouse", "Stage",
     {{2.0, "oneshot", "Sound/LetterScenes/M/glasses"}, {3.2, "oneshot", "Sound/LetterScenes/M/pencil"},
      {4.2, "oneshot", "Sound/LetterScenes/M/pencil"}, {7.0, "oneshot", "Sound/LetterScenes/M/coin"}}},
};

bool SceneExists(const std::string& name) {
  return fs::exists(fs::path(ZV_SOURCE_ASSETS) / "scenes" / (name + ".json"));
}

// The animal's sounds of a run, as (time, how, clip).
std::vector<nlohmann::json> AnimalSounds(const zvtest::Run& run, const LetterScene& s) {
  return zvtest::Sounds(run, s.src, "", "Sound/LetterScenes/" + std::string(s.name) + "/");
}

void ExpectCues(const std::vector<nlohmann::json>& heard, const std::vector<Cue>& cues, double from) {
  ASSERT_EQ(heard.size(), cues.size());
  for (size_t i = 0; i < cues.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(T(heard[i]), from + cues[i].t, kTraceTol);
    EXPECT_EQ(heard[i]["how"], cues[i].how);
    EXPECT_EQ(zvtest::ClipOf(heard[i]), cues[i].clip);
  }
}

// Over 30 s the act plays once, each sound on its cue, and then the animal idles in silence; nothing
// in the scene reports a fault.
TEST(LetterScenesHM, EachAnimalActsOnItsCuesFor30Seconds) {
  for (const LetterScene& s : kScenes) {
    SCOPED_TRACE(s.name);
    zvtest::Run run = zvtest::RunHeadless({"--scene", s.name, "--seed", "3", "--until", "30"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(run.Events("log").empty()) << run.stderrText;
    ExpectCues(AnimalSounds(run, s), s.cues, 0);
  }
}

// A tap on the animal in its idle makes its sound at once (where it has one) and plays the act again from
// its start, cues and all.
TEST(LetterScenesHM, ATapOnTheAnimalActsAgain) {
  constexpr double kTap = 12;
  for (const LetterScene& s : kScenes) {
    SCOPED_TRACE(s.name);
    zvtest::Run run = zvtest::RunHeadless({"--scene", s.name, "--until", "24"}, zvtest::TapLine(kTap, s.animal));
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(run.Events("log").empty()) << run.stderrText;
    auto triggers = run.Events("trigger");
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0]["name"], "Act");
    EXPECT_NEAR(T(triggers[0]), kTap, kTraceTol);
    std::vector<nlohmann::json> again;
    for (auto& j : AnimalSounds(run, s))
      if (T(j) >= kTap) again.push_back(j);
    std::vector<Cue> expected = s.cues;
    if (s.press) expected.insert(expected.begin(), Cue{0, "oneshot", s.press});
    ExpectCues(again, expected, kTap);
  }
}

// Home goes to the menu, the arrows to the letters before and after, each at once. A letter scene not
// yet in this tree is asked for all the same, and its absence reported.
TEST(LetterScenesHM, ButtonsLeadHomeAndToTheNeighbours) {
  for (const LetterScene& s : kScenes) {
    for (auto [button, target] : {std::pair{"Intro/Home", "_Main"}, {"Intro/Prev", s.prev}, {"Intro/Next", s.next}}) {
      SCOPED_TRACE(std::string(s.name) + " " + button);
      zvtest::Run run = zvtest::RunHeadless({"--scene", s.name, "--until", "1.2"}, zvtest::TapLine(1.0, button));
      ASSERT_EQ(run.exitCode, 0) << run.stderrText;
      auto scenes = run.Events("scene");
      if (SceneExists(target)) {
        ASSERT_EQ(scenes.size(), 2u);
        EXPECT_EQ(scenes[1]["name"], target);
        EXPECT_NEAR(T(scenes[1]), 1.0, kTraceTol);
      } else {
        ASSERT_EQ(scenes.size(), 1u);
        auto logs = run.Events("log");
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0]["text"].get<std::string>().find(std::string(target) + ".json"), std::string::npos);
      }
    }
  }
}

}  // namespace
