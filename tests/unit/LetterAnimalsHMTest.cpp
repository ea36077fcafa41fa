// The animals of the letter scenes H to M: one-shots over the source's own clip (each operation's clip: LetterCuesTest.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Component.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

// Each animal plays on its own object's source.
constexpr const char* kScene = R"({"format":1,"objects":[
  {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5}]},
  {"name":"Hamster","components":[{"type":"AudioSource"},
    {"type":"H_hamster","cokanie":"Sound/LetterScenes/H/clink",
     "hrumhrum":"Sound/LetterScenes/H/crunch","ouu":"Sound/LetterScenes/H/ooh"}]},
  {"name":"Iguana","components":[{"type":"AudioSource","clip":"Sound/LetterScenes/I/lick"},
    {"type":"I_iguana","footbal":"Sound/LetterScenes/I/kick"}]},
  {"name":"Jaguar","components":[{"type":"AudioSource"},
    {"type":"J_jaguar","dropClip":"Sound/LetterScenes/J/drop","prijokClip":"Sound/LetterScenes/J/jump",
     "prijok2Clip":"Sound/LetterScenes/J/jump2","bravoClip":"Sound/LetterScenes/J/bravo"}]},
  {"name":"Kangaroo","components":[{"type":"AudioSource"},
    {"type":"K_kenguru","prijokClip":"Sound/LetterScenes/K/hop"}]},
  {"name":"Mouse","components":[{"type":"AudioSource"},
    {"type":"M_mish","ochkiClip":"Sound/LetterScenes/M/glasses","karandashClip":"Sound/LetterScenes/M/pencil",
     "monetaClip":"Sound/LetterScenes/M/coin"}]},
  {"name":"Ladybird","components":[{"type":"L_Bukashka"}]},
  {"name":"Mute","components":[
    {"type":"H_hamster","cokanie":"Sound/LetterScenes/H/clink"},
    {"type":"I_iguana","footbal":"Sound/LetterScenes/I/kick"},
    {"type":"J_jaguar","dropClip":"Sound/LetterScenes/J/drop"},
    {"type":"K_kenguru","prijokClip":"Sound/LetterScenes/K/hop"},
    {"type":"M_mish","ochkiClip":"Sound/LetterScenes/M/glasses"}]}]})";

// Loads kScene afresh for each test, so a source left playing by one test cannot colour the next;
// tests drive the components by name through Send and judge them by the trace.
class LetterAnimalsHM : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    LoadSceneText(kScene);
    Frames(1);
    // Cleared last, after the scene's first frame, so that the counts in a test cover only what
    // its own Send calls cause.
    ClearTrace();
  }
  int Send(const std::string& obj, const std::string& op) {
    GameObject* o = FindObject(obj);
    // A fatal assertion needs a void function, so a missing object is reported here and 0
    // returned, without touching the null pointer.
    EXPECT_NE(o, nullptr) << obj;
    return o ? o->SendMessage(op) : 0;
  }
};

// One-shots overlap and leave the source's own clip alone; a second lick restarts the lick.
TEST_F(LetterAnimalsHM, OneShotsOverlapAndTheLickRestarts) {
  Send("Iguana", "PlayLijet");
  Frames(10);
  Send("Iguana", "PlayFootball");
  // Both kicks fall in the same frame, and each must still leave its own sound line.
  Send("Iguana", "PlayFootball");
  Frames(10);
  Send("Iguana", "PlayLijet");
  Send("Jaguar", "PlayPrijokClip");
  Send("Jaguar", "PlayPrijokClip");
  auto sounds = Trace("sound");
  // Fatal, because clips[3] below is read by index. The six lines are lick, kick, kick, lick,
  // jump, jump.
  ASSERT_EQ(sounds.size(), 6u);
  std::vector<std::string> hows, clips;
  for (auto& s : sounds) {
    hows.push_back(s["how"]);
    clips.push_back(s["clip"]);
  }
  EXPECT_EQ(hows, (std::vector<std::string>{"play", "oneshot", "oneshot", "play", "oneshot", "oneshot"}));
  // Index 3 is the second lick, which plays whatever clip the source holds; had a kick been set on
  // the source, the kick's name would stand here.
  EXPECT_EQ(clips[3], "Sound/LetterScenes/I/lick") << "the kicks did not take the source's clip";
  EXPECT_EQ(Trace("log").size(), 0u);
}

}  // namespace
