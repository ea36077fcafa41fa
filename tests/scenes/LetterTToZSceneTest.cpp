// The letter scenes T to Z, played through their real scenes: each act's sounds on its cues, a tap on
// the animal that plays the act again, the buttons to the right scenes, and half a minute without a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Headless.h"
#include "support/TraceQuery.h"

namespace {
namespace fs = std::filesystem;
using zvtest::T;

// One sound of an act: its source, how it plays, its clip and when (from the scene's start, or from the
// tap that replays the act).
struct Cue {
  const char* src;
  const char* how;
  const char* clip;
  double at;
};

// A tap on an animal once its act and idle are over, and what follows, counted from the tap.
struct Tap {
  const char* animal;
  double at;
  std::vector<Cue> replay;
};

struct Scene {
  const char* name;
  const char* prev;
  const char* next;
  std::vector<Cue> act;      // the acts as the scene plays them by itself, before the first tap
  std::vector<Tap> taps;
};

// The wolf's typing: n sounds 0.3 s apart from t0, strictly in turn from the sound number `first`.
std::vector<Cue> Typing(double t0, int n, int first) {
  static const char* const kClips[] = {"Sound/LetterScenes/W/typing_1", "Sound/LetterScenes/W/typing_2",
                                       "Sound/LetterScenes/W/typing_3"};
  std::vector<Cue> out;
  for (int i = 0; i < n; ++i) out.push_back({"Wolf", "oneshot", kClips[(first + i) % 3], t0 + 0.3 * i});
  return out;
}

std::vector<Cue> Steps(double t0, int n, double every) {
  std::vector<Cue> out;
  for (int i = 0; i < n; ++i) out.push_back({"Yak", "oneshot", "Sound/LetterScenes/Y/step", t0 + every * i});
  return out;
}

template <class... L>
std::vector<Cue> Join(L... lists);

// The yak's act from its start.
std::vector<Cue> Yak(double t0) {
  return Join(std::vector<Cue>{{"Yak", "oneshot", "Sound/LetterScenes/Y/moo", t0},
                               {"Yak", "oneshot", "Sound/LetterScenes/Y/bell", t0 + 0.6},
                               {"Yak", "oneshot", "Sound/LetterScenes/Y/moo", t0 + 3.9}},
              Steps(t0 + 4.5, 3, 0.5), Steps(t0 + 6.2, 3, 0.5),
              std::vector<Cue>{{"Yak", "oneshot", "Sound/LetterScenes/Y/bell", t0 + 8.2}});
}

template <class... L>
std::vector<Cue> Join(L... lists) {
  std::vector<Cue> out;
  (out.insert(out.end(), lists.begin(), lists.end()), ...);
  return out;
}

const std::vector<Scene>& Scenes() {
  static const std::vector<Scene> scenes = {
      {"T", "S", "U",
       {{"Turtle", "play", "Sound/LetterScenes/T/pour", 4.6},
        {"Turtle", "oneshot", "Sound/LetterScenes/T/drip", 5.1},
        {"Turtle", "oneshot", "Sound/LetterScenes/T/drip", 5.9},
        {"Turtle", "oneshot", "Sound/LetterScenes/T/drip", 6.7},
        {"Turtle", "oneshot", "Sound/LetterScenes/T/drip", 7.5},
        {"Turtle", "stop", "Sound/LetterScenes/T/pour", 8.2}},
       {{"Turtle", 16,
         {{"Turtle", "play", "Sound/LetterScenes/T/pour", 2.0},
        {"Turtle", "oneshot", "Sound/LetterScenes/T/drip", 2.5},
        {"Turtle", "oneshot", "Sound/LetterScenes/T/drip", 3.3},
        {"Turtle", "oneshot", "Sound/LetterScenes/T/drip", 4.1},
        {"Turtle", "oneshot", "Sound/LetterScenes/T/drip", 4.9},
          {"Turtle", "stop", "Sound/LetterScenes/T/pour", 5.6}}}}},
      {"U", "T", "V",
       {{"Duck", "play", "Sound/LetterScenes/U/disco", 2.9}, {"Duck", "stop", "Sound/LetterScenes/U/disco", 10.9}},
       {{"Duck", 16,
         {{"Duck", "play", "Sound/LetterScenes/U/disco", 0.3}, {"Duck", "stop", "Sound/LetterScenes/U/disco", 8.3}}}}},
      {"V", "U", "W",
       {{"Vulture", "oneshot", "Sound/LetterScenes/V/volcano", 2.6},
        {"Vulture", "oneshot", "Sound/LetterScenes/V/raisins", 4.5},
        {"Vulture", "oneshot", "Sound/LetterScenes/V/laugh", 5.9},
        {"Vulture", "oneshot", "Sound/LetterScenes/V/volcano", 7.1},
        {"Vulture", "oneshot", "Sound/LetterScenes/V/raisins", 9.0},
        {"Vulture", "oneshot", "Sound/LetterScenes/V/laugh", 10.4},
        {"Camel", "play", "Sound/LetterScenes/V/camel_song", 12.5},
        {"Camel", "stop", "Sound/LetterScenes/V/camel_song", 19.3}},
       {{"Vulture", 20,
         {{"Vulture", "oneshot", "Sound/LetterScenes/V/volcano", 0},
          {"Vulture", "oneshot", "Sound/LetterScenes/V/raisins", 1.9},
          {"Vulture", "oneshot", "Sound/LetterScenes/V/laugh", 3.3}}},
        {"Camel", 25, {{"Camel", "play", "Sound/LetterScenes/V/camel_song", 0.2}, {"Camel", "stop", "Sound/LetterScenes/V/camel_song", 7.0}}}}},
      // Ten typing sounds, "hmm", seven more, the paper; the tap's act goes on with the sound after the last.
      {"W", "V", "X",
       Join(Typing(2.8, 10, 0), std::vector<Cue>{{"Wolf", "oneshot", "Sound/LetterScenes/W/hmm", 5.8}}, Typing(7.6, 7, 1),
            std::vector<Cue>{{"Wolf", "play", "Sound/LetterScenes/W/paper", 9.9}}),
       {{"Wolf", 16,
         Join(Typing(0.2, 10, 2), std::vector<Cue>{{"Wolf", "oneshot", "Sound/LetterScenes/W/hmm", 3.2}}, Typing(5.0, 7, 0),
              std::vector<Cue>{{"Wolf", "play", "Sound/LetterScenes/W/paper", 7.3}})}}},
      {"X", "W", "Y",
       {{"Aquarium", "oneshot", "Sound/LetterScenes/X/bubbles", 2.9},
        {"Aquarium", "oneshot", "Sound/LetterScenes/X/xray", 4.0},
        {"Aquarium", "oneshot", "Sound/LetterScenes/X/bubbles", 8.0},
        {"Aquarium", "oneshot", "Sound/LetterScenes/X/splash", 8.8}},
       {{"Aquarium/Fish", 16,
         {{"Aquarium", "oneshot", "Sound/LetterScenes/X/bubbles", 0.3},
          {"Aquarium", "oneshot", "Sound/LetterScenes/X/xray", 1.4},
          {"Aquarium", "oneshot", "Sound/LetterScenes/X/bubbles", 5.4},
          {"Aquarium", "oneshot", "Sound/LetterScenes/X/splash", 6.2}}}}},
      // The yak walks in, grunts, rings its bell, grazes, grunts, walks off and back, rings again.
      {"Y", "X", "Z",
       Join(Steps(0.3, 4, 0.6), Yak(2.6)),
       {{"Yak/Animal", 16, Yak(0)}}},
      // The zebra neighs, gallops to and fro behind the grass, hops and neighs again; Z goes on to A.
      {"Z", "Y", "A",
       {{"Zebra", "oneshot", "Sound/LetterScenes/Z/neigh", 2.6},
        {"Zebra", "play", "Sound/LetterScenes/Z/gallop", 3.8},
        {"Zebra", "stop", "Sound/LetterScenes/Z/gallop", 9.4},
        {"Zebra", "oneshot", "Sound/LetterScenes/Z/jump", 9.8},
        {"Zebra", "oneshot", "Sound/LetterScenes/Z/neigh", 11.2}},
       {{"Zebra", 16,
         {{"Zebra", "oneshot", "Sound/LetterScenes/Z/neigh", 0},
          {"Zebra", "play", "Sound/LetterScenes/Z/gallop", 1.2},
          {"Zebra", "stop", "Sound/LetterScenes/Z/gallop", 6.8},
          {"Zebra", "oneshot", "Sound/LetterScenes/Z/jump", 7.2},
          {"Zebra", "oneshot", "Sound/LetterScenes/Z/neigh", 8.6}}}}},
  };
  return scenes;
}

// The sounds of the given sources, in trace order, from `from` on.
std::vector<nlohmann::json> ActSounds(const zvtest::Run& run, const std::vector<Cue>& cues, double from, double to) {
  std::vector<std::string> srcs;
  for (const Cue& c : cues) srcs.push_back(c.src);
  return zvtest::Where(run, "sound", [&](const nlohmann::json& j) {
    return T(j) >= from - 1e-6 && T(j) < to &&
           std::find(srcs.begin(), srcs.end(), j["src"].get<std::string>()) != srcs.end();
  });
}

// Every cue is heard at its moment, in the way and with the clip it names; nothing else is heard from
// those sources in between.
void ExpectCues(const zvtest::Run& run, const std::vector<Cue>& cues, double from, double to) {
  auto heard = ActSounds(run, cues, from, to);
  ASSERT_EQ(heard.size(), cues.size());
  for (std::size_t i = 0; i < cues.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(heard[i]["src"], cues[i].src);
    EXPECT_EQ(heard[i]["how"], cues[i].how);
    EXPECT_EQ(zvtest::ClipOf(heard[i]), cues[i].clip);
    EXPECT_NEAR(T(heard[i]), from + cues[i].at, zvtest::kTraceTol);
  }
}

// Half a minute of each scene: no fault, the acts on their cues, then a tap on an animal plays its act
// again.
TEST(LetterScenesTToZ, ActOnTheirCuesAndAgainWhenTapped) {
  for (const Scene& s : Scenes()) {
    SCOPED_TRACE(s.name);
    std::string script;
    for (const Tap& tap : s.taps) script += zvtest::TapLine(tap.at, tap.animal);
    zvtest::Run run = zvtest::RunHeadless({"--scene", s.name, "--seed", "1", "--until", "33"}, script);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(run.Events("log").empty()) << run.Events("log").front().dump();
    ASSERT_EQ(run.Events("scene").size(), 1u) << "the scene stayed";
    {
      SCOPED_TRACE("the acts");
      ExpectCues(run, s.act, 0, s.taps.front().at);
    }
    auto triggers = run.Events("trigger", "name", "Act");
    ASSERT_EQ(triggers.size(), s.taps.size());
    for (std::size_t i = 0; i < s.taps.size(); ++i) {
      const Tap& tap = s.taps[i];
      SCOPED_TRACE(std::string("the act again: ") + tap.animal);
      // The act's animator sits with the component whose source plays its sounds.
      EXPECT_EQ(triggers[i]["obj"], tap.replay.front().src);
      const double tappedAt = T(triggers[i]);
      EXPECT_NEAR(tappedAt, tap.at, zvtest::kTraceTol);
      double lastCue = 0;
      for (const Cue& c : tap.replay) lastCue = std::max(lastCue, c.at);
      ExpectCues(run, tap.replay, tappedAt, tappedAt + lastCue + 0.1);
    }
  }
}

// Home goes to the menu, the arrows to the letters before and after. A neighbour made in another tree
// and not yet here is asked for all the same: the load names its missing file.
TEST(LetterScenesTToZ, ButtonsLoadTheirScenes) {
  for (const Scene& s : Scenes()) {
    for (auto [button, scene] : {std::pair{"Intro/Home", "_Main"}, std::pair{"Intro/Prev", s.prev},
                                 std::pair{"Intro/Next", s.next}}) {
      SCOPED_TRACE(std::string(s.name) + " " + button);
      zvtest::Run run = zvtest::RunHeadless({"--scene", s.name, "--until", "1.5"}, zvtest::TapLine(1.0, button));
      ASSERT_EQ(run.exitCode, 0) << run.stderrText;
      auto scenes = run.Events("scene");
      if (!fs::exists(fs::path(ZV_SOURCE_ASSETS) / "scenes" / (std::string(scene) + ".json"))) {
        auto logs = run.Events("log");
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0]["text"].get<std::string>().find(std::string("/scenes/") + scene + ".json"), std::string::npos);
        EXPECT_NEAR(T(logs[0]), 1.0, zvtest::kTraceTol);
        continue;
      }
      ASSERT_EQ(scenes.size(), 2u);
      EXPECT_EQ(scenes[1]["name"], scene);
      EXPECT_NEAR(T(scenes[1]), 1.0, zvtest::kTraceTol);
    }
  }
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
