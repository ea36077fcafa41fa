// The small components of the letter scenes T to Z: the wolf's typing in turn over its paper, and the
// turtle's drops of tea (each operation's clip: LetterCuesTest.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

// The wolf with its source, as its scene gives it, and one given no typing sounds.
constexpr const char* kZvuki = R"({"format":1,"objects":[
  {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5}]},
  {"name":"Wolf","components":[{"type":"AudioSource","clip":"Sound/LetterScenes/W/paper"},
    {"type":"W_wolf","dumaetClip":"Sound/LetterScenes/W/hmm","massivClipovPechat":[
      "Sound/LetterScenes/W/typing_1","Sound/LetterScenes/W/typing_2","Sound/LetterScenes/W/typing_3"]}]},
  {"name":"QuietWolf","components":[{"type":"AudioSource","clip":"Sound/LetterScenes/W/paper"},{"type":"W_wolf"}]}]})";

class LetterSoundsTest : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    LoadSceneText(kZvuki);
    Frames(1);
    ClearTrace();
  }
  // Runs an operation on the object's components in the next frame, as an animation event would.
  void Call(const std::string& obj, const std::string& op) {
    GameObject* o = FindObject(obj);
    ASSERT_NE(o, nullptr) << obj;
    EXPECT_EQ(o->SendMessage(op), 1) << obj << "." << op;
    Frames(1);
  }
  // The sound events written since the last clear, as "how clip".
  std::vector<std::string> Heard(const std::string& src) const {
    std::vector<std::string> out;
    for (auto& j : Trace("sound"))
      if (j["src"] == src) out.push_back(j["how"].get<std::string>() + " " + (j["clip"].is_string() ? j["clip"].get<std::string>() : ""));
    return out;
  }
};

// One-shots leave the source's own clip playing: the wolf's paper goes on under its "hmm" and its typing.
TEST_F(LetterSoundsTest, OneShotsLeaveTheOwnClipPlaying) {
  Call("Wolf", "PlayPaper");
  Call("Wolf", "PlayDumaet");
  Call("Wolf", "Pechataet");
  AudioSource* a = FindObject("Wolf")->GetComponent<AudioSource>();
  EXPECT_TRUE(a->isPlaying());
  ASSERT_NE(a->clip, nullptr);
  EXPECT_EQ(a->clip->name, "Sound/LetterScenes/W/paper");
}

// The typing sounds come strictly in turn and wrap after the last: 1, 2, 3, 1, 2.
TEST_F(LetterSoundsTest, TypingSoundsComeInTurnAndWrap) {
  for (int i = 0; i < 5; ++i) Call("Wolf", "Pechataet");
  const std::vector<std::string> expected = {
      "oneshot Sound/LetterScenes/W/typing_1", "oneshot Sound/LetterScenes/W/typing_2",
      "oneshot Sound/LetterScenes/W/typing_3", "oneshot Sound/LetterScenes/W/typing_1",
      "oneshot Sound/LetterScenes/W/typing_2"};
  EXPECT_EQ(Heard("Wolf"), expected);
}

// A wolf given no typing sounds types in silence and keeps working.
TEST_F(LetterSoundsTest, AWolfWithoutTypingSoundsIsSilent) {
  for (int i = 0; i < 3; ++i) Call("QuietWolf", "Pechataet");
  EXPECT_TRUE(Heard("QuietWolf").empty());
  Call("QuietWolf", "PlayPaper");
  EXPECT_EQ(Heard("QuietWolf"), std::vector<std::string>{"play Sound/LetterScenes/W/paper"});
}

// The drop as a scene gives it: a small dynamic body that falls, with a solid collider.
constexpr const char* kKaplya = R"({"format":1,"root":{"name":"Kaplya","components":[
  {"type":"Rigidbody2D","gravityScale":1},{"type":"CircleCollider2D","radius":0.1},{"type":"T_kaplya"}]}})";

// The turtle with its spout high up, a cup (a trigger area) below it and, to one side, a solid shelf.
constexpr const char* kChay = R"({"format":1,"objects":[
  {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5}]},
  {"name":"Turtle","components":[{"type":"AudioSource"},
    {"type":"T_turtle","kaplyaPrefab":"Prefabs/Kaplya","spawnPos":"Turtle/Spout"}],
   "children":[{"name":"Spout","pos":[1,3,0]}]},
  {"name":"Cup","pos":[1,-2,0],"components":[{"type":"BoxCollider2D","size":[2,0.5],"isTrigger":true}]},
  {"name":"Shelf","pos":[-3,-2,0],"components":[{"type":"BoxCollider2D","size":[2,0.5]}]}]})";

class TeaTest : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    deferStart = true;
    EngineFixture::SetUp();
    zvtest::WriteFile(tmp.File("assets/resources/Prefabs/Kaplya.prefab.json"), kKaplya);
    zvtest::WriteFile(tmp.File("assets/scenes/list.json"), R"({"format":1,"scenes":[]})");
    zvtest::WriteFile(tmp.File("assets/strings/strings.json"), R"({"format":1,"phrases":{}})");
    options.assetsRoot = tmp.File("assets");
    Start();
    LoadSceneText(kChay);
    Frames(1);
    ClearTrace();
  }
  void Call(const std::string& op) { FindObject("Turtle")->SendMessage(op); }
  // Times of the drops made so far.
  std::vector<double> Drops() const {
    std::vector<double> t;
    for (auto& j : Trace("spawn")) t.push_back(j["t"].get<double>());
    return t;
  }
  static void ExpectTimes(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], zvtest::kFrame + 0.0011) << i;
  }
};

// Tea on: a drop at once at the spout, unparented, then one every spineTime; off: no more.
TEST_F(TeaTest, DropsFallAtOnceThenEverySpineTimeWhileTheTeaIsOn) {
  double t0 = now();
  Call("VklyuchitChay");
  auto spawns = Trace("spawn");
  ASSERT_EQ(spawns.size(), 1u) << "the first drop comes at once";
  EXPECT_EQ(spawns[0]["obj"], "Kaplya");
  EXPECT_EQ(spawns[0]["pos"], (nlohmann::json{1, 3, 0}));
  RunUntil(t0 + 3.5);
  Call("OtklyuchitChay");
  RunUntil(t0 + 6);
  ExpectTimes(Drops(), {t0, t0 + 1, t0 + 2, t0 + 3});
}

// A second switch-on while the tea runs starts a second stream: drops twice as often; one switch-off
// ends both.
TEST_F(TeaTest, ASecondSwitchOnDoublesTheDrops) {
  double t0 = now();
  Call("VklyuchitChay");
  RunUntil(t0 + 0.5);
  double t1 = now();
  Call("VklyuchitChay");
  RunUntil(t0 + 2.2);
  Call("OtklyuchitChay");
  RunUntil(t0 + 5);
  ExpectTimes(Drops(), {t0, t1, t0 + 1, t1 + 1, t0 + 2});
}

// Off just after on leaves the one drop made at once; off and on again before the next step gives
// one stream, not two.
TEST_F(TeaTest, OffJustAfterOnLeavesOneDropAndStreamsDoNotPileUp) {
  double t0 = now();
  Call("VklyuchitChay");
  Call("OtklyuchitChay");
  RunUntil(t0 + 3);
  ExpectTimes(Drops(), {t0});
  ClearTrace();
  double t1 = now();
  Call("VklyuchitChay");
  RunUntil(t1 + 0.3);
  Call("OtklyuchitChay");
  double t2 = now();
  Call("VklyuchitChay");
  RunUntil(t1 + 3.5);
  Call("OtklyuchitChay");
  ExpectTimes(Drops(), {t1, t2, t2 + 1, t2 + 2, t2 + 3});
}

// A drop is gone at its first trigger contact (the cup), and only then: one that lands on a solid
// shelf stays.
TEST_F(TeaTest, ADropIsGoneAtItsFirstTriggerContact) {
  Call("VklyuchitChay");
  Call("OtklyuchitChay");
  GameObject* shelf = FindObject("Shelf");
  PrefabRef p = Assets::LoadPrefab("Prefabs/Kaplya");
  Ref<GameObject> onShelf = Instantiate(p, {-3, 0, 0});
  RunUntil(now() + 3);
  auto destroys = Trace("destroy");
  ASSERT_EQ(destroys.size(), 1u);
  EXPECT_EQ(destroys[0]["obj"], "Kaplya");
  // It fell 4.75 units from rest to the cup's rim: about 1 s at the default gravity.
  EXPECT_NEAR(destroys[0]["t"].get<double>(), 1.0, 0.1);
  ASSERT_TRUE(onShelf);
  EXPECT_NEAR(onShelf->WorldPosition().y, shelf->WorldPosition().y + 0.35f, 0.05f);
}

// Ten minutes of tea: the cup takes every drop, so no more than the one or two in the air live at once.
TEST_F(TeaTest, DropsDoNotAccumulate) {
  Call("VklyuchitChay");
  int made = 0, live = 0, most = 0;
  for (int s = 0; s < 600; ++s) {
    RunUntil(now() + 1);
    int spawns = static_cast<int>(Trace("spawn").size());
    made += spawns;
    live += spawns - static_cast<int>(Trace("destroy").size());
    most = std::max(most, live);
    ClearTrace();
  }
  EXPECT_GE(made, 600);
  EXPECT_LE(most, 2);
}

}  // namespace
