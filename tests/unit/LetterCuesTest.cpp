// The sounds the letter scenes' components play on their animations' cues, from one table: each
// operation plays its one clip, once, on its source, in the way the act needs (the source's own clip,
// a stop, or a one-shot over it); and without a source on their object they play nothing. One-shots
// overlap and leave the source's own clip alone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

// The folder shared by the letter clips. The whoosh lies under Sound/Effects, so its rows and
// scene entries spell out the full path. It is defined in this file ahead of the table, so it is
// already built whenever Cues() first runs.
const std::string kL = "Sound/LetterScenes/";

// Each animal on an object of its own with its source, as the scenes give them; the bear's
// butterfly has the source the bear's whoosh plays on.
const std::string kScene = R"({"format":1,"objects":[
  {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5}]},
  {"name":"Butterfly","components":[{"type":"AudioSource","clip":"Sound/LetterScenes/B/butterfly"}]},
  {"name":"Bear","components":[{"type":"B_Medved","babochkaAus":"Butterfly","vjux":"Sound/Effects/whoosh"}]},
  {"name":"Hamster","components":[{"type":"AudioSource"},
    {"type":"H_hamster","cokanie":"Sound/LetterScenes/H/clink","hrumhrum":"Sound/LetterScenes/H/crunch",
     "ouu":"Sound/LetterScenes/H/ooh"}]},
  {"name":"Iguana","components":[{"type":"AudioSource","clip":"Sound/LetterScenes/I/lick"},
    {"type":"I_iguana","footbal":"Sound/LetterScenes/I/kick"}]},
  {"name":"Jaguar","components":[{"type":"AudioSource"},
    {"type":"J_jaguar","dropClip":"Sound/LetterScenes/J/drop","prijokClip":"Sound/LetterScenes/J/jump",
     "prijok2Clip":"Sound/LetterScenes/J/jump2","bravoClip":"Sound/LetterScenes/J/bravo"}]},
  {"name":"Kangaroo","components":[{"type":"AudioSource"},{"type":"K_kenguru","prijokClip":"Sound/LetterScenes/K/hop"}]},
  {"name":"Mouse","components":[{"type":"AudioSource"},
    {"type":"M_mish","ochkiClip":"Sound/LetterScenes/M/glasses","karandashClip":"Sound/LetterScenes/M/pencil",
     "monetaClip":"Sound/LetterScenes/M/coin"}]},
  {"name":"Owl","components":[{"type":"AudioSource"},{"type":"O_sova","uhuClip":"Sound/LetterScenes/O/hoot"}]},
  {"name":"Parrot","components":[{"type":"AudioSource"},
    {"type":"P_popugai","slovoClip":"Sound/LetterScenes/P/word","mahClip":"Sound/Effects/whoosh"}]},
  {"name":"Quail","components":[{"type":"AudioSource"},
    {"type":"Q_quail","stukClip":"Sound/LetterScenes/Q/knock","treskClip":"Sound/LetterScenes/Q/crack",
     "ptenecClip":"Sound/LetterScenes/Q/chick"}]},
  {"name":"Rabbit","components":[{"type":"AudioSource"},
    {"type":"R_rabbit","shag1":"Sound/LetterScenes/R/step1","shag2":"Sound/LetterScenes/R/step2",
     "puls":"Sound/LetterScenes/R/pulse"}]},
  {"name":"Turtle","components":[{"type":"AudioSource","clip":"Sound/LetterScenes/T/pour"},
    {"type":"T_turtle","kapaet":"Sound/LetterScenes/T/drip"}]},
  {"name":"Duck","components":[{"type":"AudioSource","clip":"Sound/LetterScenes/U/disco","loop":true},{"type":"U_utka"}]},
  {"name":"Camel","components":[{"type":"AudioSource","clip":"Sound/LetterScenes/V/camel_song"},{"type":"V_verblyud"}]},
  {"name":"Vulture","components":[{"type":"AudioSource"},
    {"type":"V_vulture","vulcanClip":"Sound/LetterScenes/V/volcano","izyumClip":"Sound/LetterScenes/V/raisins",
     "hahaClip":"Sound/LetterScenes/V/laugh"}]},
  {"name":"Wolf","components":[{"type":"AudioSource","clip":"Sound/LetterScenes/W/paper"},
    {"type":"W_wolf","dumaetClip":"Sound/LetterScenes/W/hmm","massivClipovPechat":[
      "Sound/LetterScenes/W/typing_1","Sound/LetterScenes/W/typing_2","Sound/LetterScenes/W/typing_3"]}]},
  {"name":"Fish","components":[{"type":"AudioSource"},
    {"type":"X_ryba","puzyriClip":"Sound/LetterScenes/X/bubbles","rentgenClip":"Sound/LetterScenes/X/xray",
     "pleskClip":"Sound/LetterScenes/X/splash"}]},
  {"name":"Yak","components":[{"type":"AudioSource"},
    {"type":"Y_yak","mychanieClip":"Sound/LetterScenes/Y/moo","kolokolClip":"Sound/LetterScenes/Y/bell",
     "shagClip":"Sound/LetterScenes/Y/step"}]},
  {"name":"Zebra","components":[{"type":"AudioSource","clip":"Sound/LetterScenes/Z/gallop","loop":true},
    {"type":"Z_zebra","prijokClip":"Sound/LetterScenes/Z/jump","igogoClip":"Sound/LetterScenes/Z/neigh"}]},
  {"name":"Mute","components":[
    {"type":"B_Medved","vjux":"Sound/Effects/whoosh"},
    {"type":"H_hamster","cokanie":"Sound/LetterScenes/H/clink"},
    {"type":"I_iguana","footbal":"Sound/LetterScenes/I/kick"},
    {"type":"J_jaguar","dropClip":"Sound/LetterScenes/J/drop"},
    {"type":"K_kenguru","prijokClip":"Sound/LetterScenes/K/hop"},
    {"type":"M_mish","ochkiClip":"Sound/LetterScenes/M/glasses"},
    {"type":"O_sova","uhuClip":"Sound/LetterScenes/O/hoot"},
    {"type":"P_popugai","mahClip":"Sound/Effects/whoosh"},
    {"type":"Q_quail","stukClip":"Sound/LetterScenes/Q/knock"},
    {"type":"R_rabbit","shag1":"Sound/LetterScenes/R/step1"},
    {"type":"T_turtle","kapaet":"Sound/LetterScenes/T/drip"},
    {"type":"V_vulture","vulcanClip":"Sound/LetterScenes/V/volcano"},
    {"type":"W_wolf","dumaetClip":"Sound/LetterScenes/W/hmm"},
    {"type":"X_ryba","puzyriClip":"Sound/LetterScenes/X/bubbles"},
    {"type":"Y_yak","shagClip":"Sound/LetterScenes/Y/step"},
    {"type":"Z_zebra","igogoClip":"Sound/LetterScenes/Z/neigh"}]}]})";

// One row of the table: send op to obj, and the trace must show one sound line, on src, that reads
// as heard. The names point at string literals, so copies of a row stay valid for as long as the
// program runs.
struct Cue {
  const char* obj;
  const char* op;
  // The object whose source sounds, which is not always obj: the bear's two operations are heard
  // on Butterfly.
  const char* src;
  // A std::string, unlike its neighbours, because most rows join it from kL at run time: "play " +
  // kL + "I/lick" gives "play Sound/LetterScenes/I/lick".
  std::string heard;           // "how clip"
  // Null for a row that gives only four values, and then nothing is sent beforehand. The four stop
  // rows name the operation that starts the sound they end.
  const char* after = nullptr;  // what comes before it in the act: a stop stops what plays
};

// GoogleTest finds this by argument lookup, so it has to stay in the same namespace as Cue. A
// failing row then prints as Bear.PlayVjux instead of a dump of its bytes.
void PrintTo(const Cue& c, std::ostream* os) { *os << c.obj << "." << c.op; }

// The one table behind both the per-row test and NoSourceNoSound, so a row added here is checked
// with a source and is also sent to Mute. It is built at the first call and lives until the
// program ends, which keeps the returned reference good.
const std::vector<Cue>& Cues() {
  static const std::vector<Cue> cues = {
      {"Bear", "PlayBabochka", "Butterfly", "play " + kL + "B/butterfly"},
      {"Bear", "PlayVjux", "Butterfly", "oneshot Sound/Effects/whoosh"},
      {"Hamster", "PlayCokanie", "Hamster", "oneshot " + kL + "H/clink"},
      {"Hamster", "PlayHrum", "Hamster", "oneshot " + kL + "H/crunch"},
      {"Hamster", "PlayOuu", "Hamster", "oneshot " + kL + "H/ooh"},
      {"Iguana", "PlayLijet", "Iguana", "play " + kL + "I/lick"},
      {"Iguana", "PlayFootball", "Iguana", "oneshot " + kL + "I/kick"},
      {"Jaguar", "PlayDropClip", "Jaguar", "oneshot " + kL + "J/drop"},
      {"Jaguar", "PlayPrijokClip", "Jaguar", "oneshot " + kL + "J/jump"},
      {"Jaguar", "PlayPrijok2Clip", "Jaguar", "oneshot " + kL + "J/jump2"},
      {"Jaguar", "PlayBravoClip", "Jaguar", "oneshot " + kL + "J/bravo"},
      {"Kangaroo", "PlayPrijokClip", "Kangaroo", "oneshot " + kL + "K/hop"},
      {"Mouse", "PlayOchkiClip", "Mouse", "oneshot " + kL + "M/glasses"},
      {"Mouse", "PlayKarandashClip", "Mouse", "oneshot " + kL + "M/pencil"},
      {"Mouse", "PlayMonetaClip", "Mouse", "oneshot " + kL + "M/coin"},
      {"Owl", "PlayUhu", "Owl", "oneshot " + kL + "O/hoot"},
      {"Parrot", "PovtoritSlovo", "Parrot", "oneshot " + kL + "P/word"},
      {"Parrot", "PlayMah", "Parrot", "oneshot Sound/Effects/whoosh"},
      {"Quail", "PlayStukClip", "Quail", "oneshot " + kL + "Q/knock"},
      {"Quail", "PlayTreskClip", "Quail", "oneshot " + kL + "Q/crack"},
      {"Quail", "PlayPtenecClip", "Quail", "oneshot " + kL + "Q/chick"},
      {"Rabbit", "PlayShag1", "Rabbit", "oneshot " + kL + "R/step1"},
      {"Rabbit", "PlayShag2", "Rabbit", "oneshot " + kL + "R/step2"},
      {"Turtle", "PlayCherepaxa", "Turtle", "play " + kL + "T/pour"},
      {"Turtle", "PlayKaplya", "Turtle", "oneshot " + kL + "T/drip"},
      {"Turtle", "StopCherepaxa", "Turtle", "stop " + kL + "T/pour", "PlayCherepaxa"},
      {"Duck", "PlayDisco", "Duck", "play " + kL + "U/disco"},
      {"Duck", "StopDisco", "Duck", "stop " + kL + "U/disco", "PlayDisco"},
      {"Camel", "PlayPyet", "Camel", "play " + kL + "V/camel_song"},
      {"Camel", "StopPyet", "Camel", "stop " + kL + "V/camel_song", "PlayPyet"},
      {"Vulture", "PlayVulcanClip", "Vulture", "oneshot " + kL + "V/volcano"},
      {"Vulture", "PlayIzyumClip", "Vulture", "oneshot " + kL + "V/raisins"},
      {"Vulture", "PlayHaHAClip", "Vulture", "oneshot " + kL + "V/laugh"},
      {"Wolf", "PlayPaper", "Wolf", "play " + kL + "W/paper"},
      {"Wolf", "PlayDumaet", "Wolf", "oneshot " + kL + "W/hmm"},
      {"Fish", "PlayPuzyri", "Fish", "oneshot " + kL + "X/bubbles"},
      {"Fish", "PlayRentgen", "Fish", "oneshot " + kL + "X/xray"},
      {"Fish", "PlayPlesk", "Fish", "oneshot " + kL + "X/splash"},
      {"Yak", "PlayMychanie", "Yak", "oneshot " + kL + "Y/moo"},
      {"Yak", "PlayKolokol", "Yak", "oneshot " + kL + "Y/bell"},
      {"Yak", "PlayShag", "Yak", "oneshot " + kL + "Y/step"},
      {"Zebra", "PlayTopot", "Zebra", "play " + kL + "Z/gallop"},
      {"Zebra", "PlayPrijok", "Zebra", "oneshot " + kL + "Z/jump"},
      {"Zebra", "PlayIgogo", "Zebra", "oneshot " + kL + "Z/neigh"},
      {"Zebra", "StopTopot", "Zebra", "stop " + kL + "Z/gallop", "PlayTopot"},
  };
  return cues;
}

// Gives each test its own copy of kScene, just started. It takes no parameter, so plain TEST_F
// cases can use it and run once, while LetterCue builds on it for the cases that run once a row.
class LetterCueScene : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    LoadSceneText(kScene);
    Frames(1);
    // The trace is emptied only after the scene has loaded and run a frame, so a sound or log line
    // from the start is not counted against a cue.
    ClearTrace();
  }
  // Runs an operation on the object's components, as an animation event would.
  int Send(const std::string& obj, const std::string& op) {
    GameObject* o = FindObject(obj);
    // Not fatal, since this function returns a value; a missing object fails the test and counts
    // as reaching no component.
    EXPECT_NE(o, nullptr) << obj;
    // The result is the number SendMessage gives back: the table test wants exactly 1, and
    // NoSourceNoSound adds the numbers up.
    return o ? o->SendMessage(op) : 0;
  }
};

// One-shots overlap and leave the source's own clip alone; a second lick restarts the lick.
TEST_F(LetterCueScene, OneShotsOverlapAndTheLickRestarts) {
  Send("Iguana", "PlayLijet");
  Frames(10);
  Send("Iguana", "PlayFootball");
  // Sent twice with no frame between, so the second kick cannot replace the first: two oneshot
  // lines are expected.
  Send("Iguana", "PlayFootball");
  Frames(10);
  Send("Iguana", "PlayLijet");
  Send("Jaguar", "PlayPrijokClip");
  Send("Jaguar", "PlayPrijokClip");
  auto sounds = Trace("sound");
  // Stops the test on a wrong count, before clips[3] is read. An operation that reached nothing
  // shows up here too, as the results of Send are not looked at.
  ASSERT_EQ(sounds.size(), 6u);
  std::vector<std::string> hows, clips;
  for (auto& s : sounds) {
    hows.push_back(s["how"]);
    clips.push_back(s["clip"]);
  }
  // In order: lick, two kicks, lick, two jumps. Only the licks use the source's own clip and so
  // read "play".
  EXPECT_EQ(hows, (std::vector<std::string>{"play", "oneshot", "oneshot", "play", "oneshot", "oneshot"}));
  EXPECT_EQ(clips[3], "Sound/LetterScenes/I/lick") << "the kicks did not take the source's clip";
  EXPECT_EQ(Trace("log").size(), 0u);
}

// Adds a table row to the scene fixture through WithParamInterface, as the base is already a test
// fixture and needs no second one.
class LetterCue : public LetterCueScene, public ::testing::WithParamInterface<Cue> {};

TEST_P(LetterCue, PlaysItsOneClipOnItsSource) {
  const Cue& c = GetParam();
  // For {"Turtle", "StopCherepaxa"} this sends PlayCherepaxa first, so that there is something to
  // stop. Its "play" line is then cleared; left in, it would make two sound lines where one is
  // allowed.
  if (c.after) {
    EXPECT_EQ(Send(c.obj, c.after), 1);
    Frames(1);
    ClearTrace();
  }
  // Exactly 1: with 0 the operation's name is not known to the object, and with more than 1
  // several components answered it.
  EXPECT_EQ(Send(c.obj, c.op), 1);
  // The extra frame lets a second sound that comes late be caught by the count below.
  Frames(1);
  auto sounds = Trace("sound");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]["src"], c.src);
  const auto& clip = sounds[0]["clip"];
  // A clip that is not a string in the trace becomes empty text, so the comparison fails and shows
  // what was heard, where a forced conversion would throw.
  EXPECT_EQ(sounds[0]["how"].get<std::string>() + " " + (clip.is_string() ? clip.get<std::string>() : ""), c.heard);
  EXPECT_TRUE(Trace("log").empty());
}

// Names each case from its row, such as Turtle_StopCherepaxa. GoogleTest wants these names unique
// and made of letters, digits and underscores, so no two rows may share both obj and op.
INSTANTIATE_TEST_SUITE_P(Letters, LetterCue, ::testing::ValuesIn(Cues()), [](const ::testing::TestParamInfo<Cue>& i) {
  return std::string(i.param.obj) + "_" + i.param.op;
});

// Without a source on their object (or named, for the bear) the animals play nothing and fail nothing.
TEST_F(LetterCueScene, NoSourceNoSound) {
  int reached = 0;
  // Each operation goes to the one object Mute, whoever it was written for, the stops included.
  // PlayPrijokClip belongs to both the jaguar and the kangaroo there, so a single send can add
  // more than 1.
  for (const Cue& c : Cues()) reached += Send("Mute", c.op);
  // Mute carries 16 components. The sum is held to a floor and not to the table's length, as Mute
  // has no U_utka or V_verblyud to answer the Duck and Camel rows. Without this check, operations
  // that reached nobody would pass as silence.
  EXPECT_GE(reached, 16) << "every component of the mute object was asked";
  // Frames run before the trace is read, so a sound or a log line put off to a later frame would
  // also fail the test.
  Frames(2);
  EXPECT_TRUE(Trace("sound").empty());
  EXPECT_TRUE(Trace("log").empty());
}

}  // namespace
