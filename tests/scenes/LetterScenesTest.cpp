// The twenty-six letter scenes, played through their real scene files from one table: each acts for
// half a minute on its cues without a fault, a tap on its animal plays the act again, and its buttons
// lead home and to the letters before and after. Each letter's own rules are in LetterScenesOwnTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/Headless.h"
#include "support/TraceQuery.h"

namespace {
using zvtest::kTraceTol;
using zvtest::T;

// One thing a child sees or hears: a sound ("clip/how" of a source), an animator trigger (its name on
// an object) or an object switched on or off, `t` seconds from the start (or from the tap).
struct Cue {
  double t;
  std::string ev, who, what;
};

Cue Sound(double t, std::string src, std::string how, std::string clip) {
  return {t, "sound", std::move(src), std::move(clip) + "/" + std::move(how)};
}
Cue Trigger(double t, std::string obj, std::string name) { return {t, "trigger", std::move(obj), std::move(name)}; }
Cue Active(double t, std::string obj, bool on) { return {t, "active", std::move(obj), on ? "on" : "off"}; }

// A cue whose moment is not pinned: only its order among its source's sounds is.
constexpr double kAnyTime = -1;

// Sounds of one source in order, each "how clip", at no pinned moment.
std::vector<Cue> InOrder(const std::string& src, const std::vector<std::string>& heard) {
  std::vector<Cue> out;
  for (const std::string& h : heard) {
    const auto space = h.find(' ');
    out.push_back(Sound(kAnyTime, src, h.substr(0, space), h.substr(space + 1)));
  }
  return out;
}

bool Matches(const nlohmann::json& j, const Cue& c) {
  if (j["ev"] != c.ev) return false;
  if (j.value("obj", j.value("src", "")) != c.who) return false;
  if (c.ev == "trigger") return j["name"] == c.what;
  if (c.ev == "sound") return zvtest::ClipOf(j) + "/" + j["how"].get<std::string>() == c.what;
  if (c.ev == "active") return (j["active"].get<bool>() ? "on" : "off") == c.what;
  return false;
}

// A tap on the animal once its act is over, and what follows it, counted from the tap.
struct Tap {
  std::string animal;
  double at;
  std::vector<Cue> then;
};

struct Letter {
  std::string name;
  std::vector<Cue> act;  // as the scene plays by itself, before the first tap
  std::vector<Tap> taps;
  // Next leads on through the scene's own loader, that long after the press.
  double nextDelay = 0;
};

// gtest prints a failing case's parameter: the letter, not its bytes.
void PrintTo(const Letter& l, std::ostream* os) { *os << l.name; }

std::vector<Cue> Join(std::initializer_list<std::vector<Cue>> lists) {
  std::vector<Cue> out;
  for (const auto& l : lists) out.insert(out.end(), l.begin(), l.end());
  return out;
}

// n one-shots of a source, `every` seconds apart from t0, each clip of `clips` in turn from `first`.
std::vector<Cue> Run(double t0, int n, double every, const std::string& src, const std::vector<std::string>& clips,
                     int first = 0) {
  std::vector<Cue> out;
  for (int i = 0; i < n; ++i)
    out.push_back(Sound(t0 + every * i, src, "oneshot", clips[static_cast<std::size_t>(first + i) % clips.size()]));
  return out;
}

const std::string kL = "Sound/LetterScenes/";

std::vector<Cue> Typing(double t0, int n, int first) {
  return Run(t0, n, 0.3, "Wolf", {kL + "W/typing_1", kL + "W/typing_2", kL + "W/typing_3"}, first);
}
std::vector<Cue> YakSteps(double t0, int n, double every) { return Run(t0, n, every, "Yak", {kL + "Y/step"}); }
// The yak's act from its start: it grunts, rings its bell, grazes, grunts, walks off and back, rings again.
std::vector<Cue> YakAct(double t0) {
  return Join({{Sound(t0, "Yak", "oneshot", kL + "Y/moo"), Sound(t0 + 0.6, "Yak", "oneshot", kL + "Y/bell"),
                Sound(t0 + 3.9, "Yak", "oneshot", kL + "Y/moo")},
               YakSteps(t0 + 4.5, 3, 0.5), YakSteps(t0 + 6.2, 3, 0.5),
               {Sound(t0 + 8.2, "Yak", "oneshot", kL + "Y/bell")}});
}
std::vector<Cue> TeaPour(double t0) {
  return Join({{Sound(t0, "Turtle", "play", kL + "T/pour")}, Run(t0 + 0.5, 4, 0.8, "Turtle", {kL + "T/drip"}),
               {Sound(t0 + 3.6, "Turtle", "stop", kL + "T/pour")}});
}

std::vector<Cue> OAct() { return InOrder("Sova", {"oneshot " + kL + "O/hoot", "oneshot " + kL + "O/hoot", "oneshot " + kL + "O/hoot"}); }
std::vector<Cue> PAct() {
  return InOrder("Scena", {"oneshot " + kL + "P/word", "oneshot Sound/Effects/whoosh", "oneshot " + kL + "P/word",
                           "oneshot Sound/Effects/whoosh"});
}
std::vector<Cue> QAct() {
  return InOrder("Scena", {"oneshot " + kL + "Q/knock", "oneshot " + kL + "Q/knock", "oneshot " + kL + "Q/knock",
                           "oneshot " + kL + "Q/crack", "oneshot " + kL + "Q/chick", "oneshot " + kL + "Q/chick",
                           "oneshot " + kL + "Q/chick"});
}
std::vector<Cue> RAct() {
  return InOrder("Scena", {"play " + kL + "R/pulse", "oneshot " + kL + "R/step1", "oneshot " + kL + "R/step2",
                           "oneshot " + kL + "R/step1", "oneshot " + kL + "R/step2", "oneshot " + kL + "R/step1",
                           "oneshot " + kL + "R/step2", "stop " + kL + "R/pulse"});
}
std::vector<Cue> SAct() {
  return InOrder("Ovca", {"play " + kL + "S/coffee", "play " + kL + "S/lipstick", "play " + kL + "S/perfume"});
}

// A letter whose animal, tapped once its act is over, plays the act again from its start: the
// trigger, the sound the press makes at once (if any), then every cue of the act at its moment.
Letter Again(std::string name, std::string animal, const std::string& stage, double tapAt, std::vector<Cue> act,
             const std::vector<Cue>& press = {}, double nextDelay = 0) {
  std::vector<Cue> then = Join({{Trigger(0, stage, "Act")}, press, act});
  return {std::move(name), std::move(act), {{std::move(animal), tapAt, std::move(then)}}, nextDelay};
}

const std::vector<Letter>& Letters() {
  static const std::vector<Letter> letters = {
      {"A",
       {Active(3.6, "Apple1", false), Active(7.7, "Apple2", false), Sound(3.5, "Alligator", "oneshot", kL + "A/chomp"),
        Sound(7.6, "Alligator", "oneshot", kL + "A/chomp")},
       {{"Alligator", 14,
         {Trigger(0, "Alligator", "Act"), Sound(0, "Alligator", "oneshot", kL + "A/chomp"),
          Sound(3.5, "Alligator", "oneshot", kL + "A/chomp"), Sound(7.6, "Alligator", "oneshot", kL + "A/chomp")}}}},
      {"B",
       {Trigger(4.5, "Bear", "off"), Sound(5.0, "Butterfly", "play", kL + "B/butterfly"),
        Sound(8.5, "Butterfly", "oneshot", "Sound/Effects/whoosh")},
       {{"Bear", 14,
         {Trigger(0, "Bear", "Act"), Sound(0, "Bear", "oneshot", kL + "B/growl"), Trigger(4.5, "Bear", "off")}}}},
      Again("C", "Cat", "Cat", 14, {Trigger(10.0, "Cat", "Rest"), Sound(6.3, "Cat", "oneshot", kL + "C/meow")},
            {Sound(0, "Cat", "oneshot", kL + "C/meow")}),
      Again("D", "Duck", "Duck", 14,
            {Trigger(10.0, "Duck", "Swim"), Sound(3.3, "Duck", "oneshot", kL + "D/quack"),
             Sound(8.3, "Duck", "oneshot", kL + "D/quack")},
            {Sound(0, "Duck", "oneshot", kL + "D/quack")}),
      // The rain starts once the verse is over, in Russian too (LetterScenesOwnTest.cpp).
      Again("E", "Elephant", "Elephant", 16,
            {Sound(6.6, "Elephant", "play", kL + "E/rain"), Sound(8.4, "Elephant", "oneshot", kL + "E/trumpet"),
             Sound(11.0, "Elephant", "stop", kL + "E/rain")},
            {Sound(0, "Elephant", "oneshot", kL + "E/trumpet")}),
      Again("F", "Fox", "Fox", 14,
            {Trigger(10.0, "Fox", "Idle"), Sound(1.0, "Fox", "oneshot", kL + "F/rustle"),
             Sound(4.7, "Fox", "oneshot", kL + "F/rustle"), Sound(6.4, "Fox", "oneshot", kL + "F/rustle")},
            {Sound(0, "Fox", "oneshot", kL + "F/rustle")}),
      Again("G", "Giraffe", "Giraffe", 14,
            {Trigger(11.0, "Giraffe", "Idle"), Sound(4.8, "Giraffe", "oneshot", kL + "G/munch"),
             Sound(6.2, "Giraffe", "oneshot", kL + "G/munch")},
            {Sound(0, "Giraffe", "oneshot", kL + "G/munch")}, 0.3),
      Again("H", "Stage/Hamster", "Stage", 12,
            {Sound(3.4, "Stage", "oneshot", kL + "H/crunch"), Sound(4.4, "Stage", "oneshot", kL + "H/crunch"),
             Sound(6.0, "Stage", "oneshot", kL + "H/clink"), Sound(8.0, "Stage", "oneshot", kL + "H/ooh")},
            {Sound(0, "Stage", "oneshot", kL + "H/squeak")}),
      Again("I", "Stage/Iguana", "Stage", 12,
            {Sound(0.8, "Stage", "play", kL + "I/lick"), Sound(3.4, "Stage", "oneshot", kL + "I/kick"),
             Sound(5.0, "Stage", "play", kL + "I/lick"), Sound(7.2, "Stage", "oneshot", kL + "I/kick"),
             Sound(9.0, "Stage", "play", kL + "I/lick")}),
      Again("J", "Stage/Jaguar", "Stage", 12,
            {Sound(1.6, "Stage", "oneshot", kL + "J/drop"), Sound(3.2, "Stage", "oneshot", kL + "J/jump"),
             Sound(5.0, "Stage", "oneshot", kL + "J/jump2"), Sound(6.4, "Stage", "oneshot", kL + "J/bravo")}),
      Again("K", "Kangaroo", "Kangaroo", 12,
            Join({Run(0.6, 3, 0.6, "Kangaroo", {kL + "K/hop"}), Run(5.0, 2, 1.2, "Kangaroo", {kL + "K/hop"})})),
      // The ladybug buzzes each time it takes off, and when it is pressed.
      Again("L", "Stage/Ladybug", "Stage", 12,
            {Sound(1.0, "Stage", "oneshot", kL + "L/buzz"), Sound(5.2, "Stage", "oneshot", kL + "L/buzz"),
             Sound(8.0, "Stage", "oneshot", kL + "L/buzz")},
            {Sound(0, "Stage", "oneshot", kL + "L/buzz")}),
      Again("M", "Stage/Mouse", "Stage", 12,
            {Sound(2.0, "Stage", "oneshot", kL + "M/glasses"), Sound(3.2, "Stage", "oneshot", kL + "M/pencil"),
             Sound(4.2, "Stage", "oneshot", kL + "M/pencil"), Sound(7.0, "Stage", "oneshot", kL + "M/coin")}),
      // The nightingale waits to be pressed: it sings and flies off.
      {"N", {}, {{"Ptichka", 1, {Sound(0, "Ptichka", "play", kL + "N/song")}}}, 0.3},
      Again("O", "Sova", "Sova", 12, OAct()),
      Again("P", "Scena/Popugai", "Scena", 12, PAct()),
      Again("Q", "Scena/Perepelka", "Scena", 12, QAct()),
      Again("R", "Scena/Krolik", "Scena", 12, RAct()),
      // The sheep acts its three acts by itself; a press plays the first again.
      {"S", SAct(), {{"Ovca", 12, {Trigger(0, "Ovca", "kofe"), SAct()[0]}}}},
      {"T", TeaPour(4.6), {{"Turtle", 16, Join({{Trigger(0, "Turtle", "Act")}, TeaPour(2.0)})}}},
      {"U",
       {Sound(2.9, "Duck", "play", kL + "U/disco"), Sound(10.9, "Duck", "stop", kL + "U/disco")},
       {{"Duck", 16,
         {Trigger(0, "Duck", "Act"), Sound(0.3, "Duck", "play", kL + "U/disco"),
          Sound(8.3, "Duck", "stop", kL + "U/disco")}}}},
      {"V",
       {Sound(2.6, "Vulture", "oneshot", kL + "V/volcano"), Sound(4.5, "Vulture", "oneshot", kL + "V/raisins"),
        Sound(5.9, "Vulture", "oneshot", kL + "V/laugh"), Sound(7.1, "Vulture", "oneshot", kL + "V/volcano"),
        Sound(9.0, "Vulture", "oneshot", kL + "V/raisins"), Sound(10.4, "Vulture", "oneshot", kL + "V/laugh"),
        Sound(12.5, "Camel", "play", kL + "V/camel_song"), Sound(19.3, "Camel", "stop", kL + "V/camel_song")},
       {{"Vulture", 20,
         {Trigger(0, "Vulture", "Act"), Sound(0, "Vulture", "oneshot", kL + "V/volcano"),
          Sound(1.9, "Vulture", "oneshot", kL + "V/raisins"), Sound(3.3, "Vulture", "oneshot", kL + "V/laugh"),
          Sound(4.5, "Vulture", "oneshot", kL + "V/volcano")}},
        {"Camel", 25,
         {Trigger(0, "Camel", "Act"), Sound(0.2, "Camel", "play", kL + "V/camel_song"),
          Sound(7.0, "Camel", "stop", kL + "V/camel_song")}}}},
      // Ten typing sounds, "hmm", seven more, the paper; the tap's act goes on with the sound after the last.
      {"W",
       Join({Typing(2.8, 10, 0), {Sound(5.8, "Wolf", "oneshot", kL + "W/hmm")}, Typing(7.6, 7, 1),
             {Sound(9.9, "Wolf", "play", kL + "W/paper")}}),
       {{"Wolf", 16,
         Join({{Trigger(0, "Wolf", "Act")}, Typing(0.2, 10, 2), {Sound(3.2, "Wolf", "oneshot", kL + "W/hmm")},
               Typing(5.0, 7, 0), {Sound(7.3, "Wolf", "play", kL + "W/paper")}})}}},
      {"X",
       {Sound(2.9, "Aquarium", "oneshot", kL + "X/bubbles"), Sound(4.0, "Aquarium", "oneshot", kL + "X/xray"),
        Sound(8.0, "Aquarium", "oneshot", kL + "X/bubbles"), Sound(8.8, "Aquarium", "oneshot", kL + "X/splash")},
       {{"Aquarium/Fish", 16,
         {Trigger(0, "Aquarium", "Act"), Sound(0.3, "Aquarium", "oneshot", kL + "X/bubbles"),
          Sound(1.4, "Aquarium", "oneshot", kL + "X/xray"), Sound(5.4, "Aquarium", "oneshot", kL + "X/bubbles"),
          Sound(6.2, "Aquarium", "oneshot", kL + "X/splash")}}}},
      {"Y", Join({YakSteps(0.3, 4, 0.6), YakAct(2.6)}), {{"Yak/Animal", 16, Join({{Trigger(0, "Yak", "Act")}, YakAct(0)})}}},
      // The zebra neighs, gallops to and fro behind the grass, hops and neighs again.
      {"Z",
       {Sound(2.6, "Zebra", "oneshot", kL + "Z/neigh"), Sound(3.8, "Zebra", "play", kL + "Z/gallop"),
        Sound(9.4, "Zebra", "stop", kL + "Z/gallop"), Sound(9.8, "Zebra", "oneshot", kL + "Z/jump"),
        Sound(11.2, "Zebra", "oneshot", kL + "Z/neigh")},
       {{"Zebra", 16,
         {Trigger(0, "Zebra", "Act"), Sound(0, "Zebra", "oneshot", kL + "Z/neigh"),
          Sound(1.2, "Zebra", "play", kL + "Z/gallop"), Sound(6.8, "Zebra", "stop", kL + "Z/gallop"),
          Sound(7.2, "Zebra", "oneshot", kL + "Z/jump"), Sound(8.6, "Zebra", "oneshot", kL + "Z/neigh")}}}},
  };
  return letters;
}

// In [from, to): every cue at its moment and once; and of the sources the cues name, no sound but theirs.
void ExpectCues(const zvtest::Run& run, const std::vector<Cue>& cues, double from, double to) {
  auto in = [&](const nlohmann::json& j) { return T(j) >= from - 1e-6 && T(j) < to - 1e-6; };
  std::vector<std::string> sources;
  std::vector<Cue> sounds;
  for (const Cue& c : cues) {
    SCOPED_TRACE(c.ev + " " + c.who + " " + c.what);
    auto hits = zvtest::Where(run, c.ev, [&](const nlohmann::json& j) { return in(j) && Matches(j, c); });
    ASSERT_GE(hits.size(), 1u);
    if (c.ev == "sound") {
      sounds.push_back(c);
      if (std::find(sources.begin(), sources.end(), c.who) == sources.end()) sources.push_back(c.who);
    } else {
      ASSERT_EQ(hits.size(), 1u);
      if (c.t != kAnyTime) {
        EXPECT_NEAR(T(hits[0]), from + c.t, kTraceTol);
      }
    }
  }
  auto heard = zvtest::Where(run, "sound", [&](const nlohmann::json& j) {
    return in(j) && std::find(sources.begin(), sources.end(), j["src"].get<std::string>()) != sources.end();
  });
  ASSERT_EQ(heard.size(), sounds.size());
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    SCOPED_TRACE(sounds[i].who + " " + sounds[i].what);
    EXPECT_TRUE(Matches(heard[i], sounds[i])) << heard[i].dump();
    if (sounds[i].t != kAnyTime) {
      EXPECT_NEAR(T(heard[i]), from + sounds[i].t, kTraceTol);
    }
  }
}

class LetterScene : public ::testing::TestWithParam<Letter> {};

// Half a minute of the scene: no fault, the act on its cues, then each tap on an animal plays its act
// again, and the scene stays.
TEST_P(LetterScene, ActsOnItsCuesAndAgainWhenTapped) {
  const Letter& l = GetParam();
  std::string script;
  for (const Tap& tap : l.taps) script += zvtest::TapLine(tap.at, tap.animal);
  zvtest::Run run = zvtest::RunHeadless({"--scene", l.name, "--seed", "1", "--until", "33"}, script);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  for (auto& j : run.Events("log")) ADD_FAILURE() << j.dump();
  ASSERT_EQ(run.Events("scene").size(), 1u) << "the scene stayed";
  {
    SCOPED_TRACE("the act");
    ExpectCues(run, l.act, 0, l.taps.front().at);
  }
  for (std::size_t i = 0; i < l.taps.size(); ++i) {
    const Tap& tap = l.taps[i];
    SCOPED_TRACE("after the tap on " + tap.animal);
    ExpectCues(run, tap.then, tap.at, i + 1 < l.taps.size() ? l.taps[i + 1].at : 33);
  }
}

// Home goes to the menu, the arrows to the letters before and after (A's previous is Z, Z's next A).
TEST_P(LetterScene, ButtonsLeadHomeAndToTheNeighbours) {
  const Letter& l = GetParam();
  const std::string abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::size_t at = abc.find(l.name);
  ASSERT_NE(at, std::string::npos);
  const std::string prev(1, abc[(at + 25) % 26]), next(1, abc[(at + 1) % 26]);
  for (auto [button, target, delay] : {std::tuple{"Intro/Home", std::string("_Main"), 0.0},
                                       std::tuple{"Intro/Prev", prev, 0.0}, std::tuple{"Intro/Next", next, l.nextDelay}}) {
    SCOPED_TRACE(button);
    // N's next asks for a rating first where there is a network: without one it goes on.
    zvtest::Run run = zvtest::RunHeadless({"--scene", l.name, "--network", "off", "--until", "2"},
                                          zvtest::TapLine(1.0, button));
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    for (auto& j : run.Events("log")) ADD_FAILURE() << j.dump();
    auto scenes = run.Events("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["name"], target);
    EXPECT_NEAR(T(scenes[1]), 1.0 + delay, kTraceTol);
  }
}

INSTANTIATE_TEST_SUITE_P(AtoZ, LetterScene, ::testing::ValuesIn(Letters()),
                         [](const ::testing::TestParamInfo<Letter>& info) { return info.param.name; });

// Every letter of the alphabet has its row, in order.
TEST(LetterScenes, TheTableHoldsEveryLetter) {
  std::string names;
  for (const Letter& l : Letters()) names += l.name;
  EXPECT_EQ(names, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

}  // namespace
