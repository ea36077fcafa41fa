// The small components of the letter scenes A to G on small scenes: the road's wrap and its stop and
// resume, the window lights, the one push, the apples, the rain and G's way on to H.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "letters/Alligator.h"
#include "letters/B_Medved.h"
#include "letters/Duck_Krugi.h"
#include "letters/E_Elephant.h"
#include "letters/Giraf.h"
#include "letters/RepeatingBackground.h"
#include "platform/Physics.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

const std::string kCamera = R"({"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5}]})";

std::string SceneOf(const std::string& objects) { return R"({"format":1,"objects":[)" + kCamera + "," + objects + "]}"; }

class LettersAToG : public zvtest::EngineFixture {
 protected:
  std::vector<nlohmann::json> Of(const std::string& ev, const std::string& obj) {
    std::vector<nlohmann::json> out;
    for (auto& j : Trace(ev))
      if (j.value("obj", j.value("src", "")) == obj) out.push_back(j);
    return out;
  }
  template <class C>
  C* Get(const std::string& path) {
    GameObject* o = FindObject(path);
    return o ? o->GetComponent<C>() : nullptr;
  }
};

constexpr const char* kRoad = R"(
  {"name":"Bear","components":[{"type":"Animator"},
    {"type":"B_Medved","massivDorog":["Road/S0","Road/S1"],"babochkaAus":"Butterfly","vjux":"Sound/Effects/whoosh"}]},
  {"name":"Butterfly","components":[{"type":"AudioSource","clip":"Sound/LetterScenes/B/butterfly"}]},
  {"name":"Road","pos":[0,-3,0],"children":[
    {"name":"S0","pos":[-16,0.5,0],"components":[{"type":"Rigidbody2D","bodyType":"kinematic"},{"type":"RepeatingBackground"}]},
    {"name":"S1","pos":[15.9,0.5,0],"components":[{"type":"Rigidbody2D","bodyType":"kinematic"},{"type":"RepeatingBackground","scrollSpeed":3}]}]})";

// A strip goes back to x −16 (keeping its y) only once strictly past 16, and keeps its speed there.
TEST_F(LettersAToG, StripWrapsOnlyPast16AndKeepsMoving) {
  LoadSceneText(SceneOf(kRoad));
  Frames(1);
  GameObject* s1 = FindObject("Road/S1");
  s1->SetLocalPosition({16, 0.5f, 0});
  Frames(2);
  EXPECT_FLOAT_EQ(s1->localPosition().x, 16) << "exactly 16 stays";
  Get<B_Medved>("Bear")->StartMove();
  Frames(2);
  EXPECT_NEAR(s1->localPosition().x, -16, 0.2f);
  EXPECT_FLOAT_EQ(s1->localPosition().y, 0.5f);
  const float x0 = s1->localPosition().x;
  Frames(30);
  EXPECT_NEAR(s1->localPosition().x - x0, 3 * 0.5f, 0.1f) << "3 units a second after the wrap";
  EXPECT_FLOAT_EQ(s1->GetComponent<Rigidbody2D>()->velocity().x, 3);
}

// StopMove fires "off" and halts every strip where it is; StartMove resumes them from there.
TEST_F(LettersAToG, StopMoveThenStartMoveResumesWhereTheRoadStood) {
  LoadSceneText(SceneOf(kRoad));
  Frames(1);
  auto* bear = Get<B_Medved>("Bear");
  bear->StartMove();
  RunUntil(2.0);
  ClearTrace();
  bear->StopMove();
  auto triggers = Trace("trigger");
  ASSERT_EQ(triggers.size(), 1u);
  EXPECT_EQ(triggers[0]["name"], "off");
  Frames(2);
  const float stood = FindObject("Road/S0")->localPosition().x;
  EXPECT_NEAR(stood, -16 + 1.5f * 2, 0.1f);
  RunUntil(3.0);
  EXPECT_FLOAT_EQ(FindObject("Road/S0")->localPosition().x, stood) << "stopped";
  bear->StartMove();
  RunUntil(4.0);
  EXPECT_NEAR(FindObject("Road/S0")->localPosition().x, stood + 1.5f, 0.1f) << "resumed from where it stood";
}

// The butterfly's flutter plays its source's own clip; the whoosh is a one-shot over it.
TEST_F(LettersAToG, ButterflyPlaysItsClipAndTheWhooshOverIt) {
  LoadSceneText(SceneOf(kRoad));
  Frames(1);
  auto* bear = Get<B_Medved>("Bear");
  bear->PlayBabochka();
  bear->PlayVjux();
  auto s = Of("sound", "Butterfly");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0]["how"], "play");
  EXPECT_EQ(s[0]["clip"], "Sound/LetterScenes/B/butterfly");
  EXPECT_EQ(s[1]["how"], "oneshot");
  EXPECT_EQ(s[1]["clip"], "Sound/Effects/whoosh");
}

// No windows: nothing is touched. One window: it blinks every 2 s. Several: one change every 2 s.
TEST_F(LettersAToG, WindowLightsChangeOneWindowEveryTwoSeconds) {
  struct Case {
    int windows;
    int changesBy10s;
  };
  for (Case c : {Case{0, 0}, Case{1, 5}, Case{4, 5}}) {
    SCOPED_TRACE(c.windows);
    std::string okna;
    for (int i = 0; i < c.windows; ++i)
      okna += std::string(i ? "," : "") + R"({"name":"W)" + std::to_string(i) + R"("})";
    LoadSceneText(SceneOf(R"({"name":"House","components":[{"type":"Doma_Svet"}],"children":[)" + okna + "]}"));
    ClearTrace();
    RunUntil(now() + 10.05);
    auto changes = Trace("active");
    ASSERT_EQ(static_cast<int>(changes.size()), c.changesBy10s);
    for (std::size_t i = 0; i < changes.size(); ++i) {
      EXPECT_NEAR(changes[i]["t"].get<double>() - changes[0]["t"].get<double>(), 2.0 * static_cast<double>(i), 0.02);
      if (c.windows == 1) {
        EXPECT_EQ(changes[i]["active"], i % 2 == 1) << "off, on, off...";
      }
    }
  }
}

// One push when the body starts, force or impulse as asked; the spin is always a plain force, so it is the
// same for both; nothing more after that first frame, and nothing before an inactive object is switched on.
TEST_F(LettersAToG, PushOnceInTheFirstActiveFrameWithTheSpinAlwaysAForce) {
  LoadSceneText(SceneOf(R"(
    {"name":"F","components":[{"type":"Rigidbody2D","gravityScale":0},{"type":"CircleCollider2D"},
      {"type":"Duck_Krugi","force":[50,0],"torque":2,"forceMode":"Force"}]},
    {"name":"I","pos":[3,0,0],"components":[{"type":"Rigidbody2D","gravityScale":0},{"type":"CircleCollider2D"},
      {"type":"Duck_Krugi","force":[50,0],"torque":2,"forceMode":"Impulse"}]},
    {"name":"Late","pos":[-3,0,0],"active":false,"components":[{"type":"Rigidbody2D","gravityScale":0},
      {"type":"CircleCollider2D"},{"type":"Duck_Krugi","force":[1,0],"forceMode":"Impulse"}]})"));
  Frames(3);
  auto* f = Get<Rigidbody2D>("F");
  auto* i = Get<Rigidbody2D>("I");
  EXPECT_NEAR(f->velocity().x, 50 * 0.02f, 0.05f) << "a force over one physics step";
  EXPECT_NEAR(i->velocity().x, 50, 1.0f) << "an impulse at once";
  EXPECT_GT(f->angularVelocity(), 0);
  EXPECT_NEAR(i->angularVelocity(), f->angularVelocity(), 1e-3f);
  const Vec2 v = f->velocity();
  Frames(20);
  EXPECT_FLOAT_EQ(f->velocity().x, v.x) << "no second push";
  GameObject* late = FindObject("Late");
  EXPECT_FLOAT_EQ(late->GetComponent<Rigidbody2D>()->velocity().x, 0);
  late->SetActive(true);
  Frames(3);
  EXPECT_NEAR(late->GetComponent<Rigidbody2D>()->velocity().x, 1, 0.05f);
}

// The apples go one after the other; hiding one already gone changes nothing.
TEST_F(LettersAToG, ApplesHideOnceEach) {
  LoadSceneText(SceneOf(R"({"name":"Alligator","components":[{"type":"Alligator","yabloko1":"A1","yabloko2":"A2"}]},
    {"name":"A1"},{"name":"A2"})"));
  Frames(1);
  auto* a = Get<Alligator>("Alligator");
  a->OtklyucitYabloko1();
  EXPECT_FALSE(FindObject("A1")->activeSelf());
  EXPECT_TRUE(FindObject("A2")->activeSelf());
  a->OtklyucitYabloko1();
  EXPECT_EQ(Trace("active").size(), 1u);
  a->OtklyucitYabloko2();
  EXPECT_FALSE(FindObject("A2")->activeSelf());
  EXPECT_EQ(Trace("active").size(), 2u);
}

// The rain plays the source's own (looping) clip, again from its start when asked again, and stops.
TEST_F(LettersAToG, RainPlaysRestartsAndStops) {
  LoadSceneText(SceneOf(R"({"name":"Elephant","components":[
    {"type":"AudioSource","clip":"Sound/LetterScenes/E/rain","loop":true},{"type":"E_Elephant"}]})"));
  Frames(1);
  auto* e = Get<E_Elephant>("Elephant");
  e->PlayRain();
  Frames(10);
  e->PlayRain();
  EXPECT_TRUE(Get<AudioSource>("Elephant")->isPlaying());
  e->StopRain();
  auto s = Of("sound", "Elephant");
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0]["how"], "play");
  EXPECT_EQ(s[1]["how"], "play");
  EXPECT_EQ(s[2]["how"], "stop");
  EXPECT_FALSE(Get<AudioSource>("Elephant")->isPlaying());
}

class GirafTest : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    deferStart = true;
    EngineFixture::SetUp();
    zvtest::WriteFile(tmp.File("assets/scenes/list.json"), R"({"format":1,"scenes":["G","H"]})");
    zvtest::WriteFile(tmp.File("assets/strings/strings.json"), R"({"format":1,"phrases":{}})");
    zvtest::WriteFile(tmp.File("assets/scenes/G.json"), SceneOf(R"(
      {"name":"Loader","components":[{"type":"MySceneManagement","waitTime":0.3}]},
      {"name":"Giraffe","components":[{"type":"Giraf","mySceneManagement":"Loader"}]})"));
    zvtest::WriteFile(tmp.File("assets/scenes/H.json"), SceneOf(R"({"name":"Hamster"})"));
    options.assetsRoot = tmp.File("assets");
    Start();
  }
};

// G's next button goes to H through the loader, no sooner than its wait; a second press starts nothing more.
TEST_F(GirafTest, NextButtonLoadsH) {
  LoadScene("G");
  Frames(1);
  ClearTrace();
  const double pressed = now();
  auto* g = FindObject("Giraffe")->GetComponent<Giraf>();
  g->NextButtonClick();
  g->NextButtonClick();
  RunUntil(pressed + 1);
  auto scenes = Trace("scene");
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0]["name"], "H");
  EXPECT_NEAR(scenes[0]["t"].get<double>() - pressed, 0.3, zvtest::kFrame + 0.002);
}

}  // namespace
