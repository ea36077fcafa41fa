// The reward balloon: its draws at creation, its swerves, its physics step and its burst.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "games/Sharik.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"
#include "platform/Time.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

constexpr const char* kScene = R"({"format":1,"objects":[
  {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5}]}]})";

// The template as a game supplies it, with three colours.
constexpr const char* kPrefab = R"({"format":1,"root":{"name":"Sharik","components":[
  {"type":"SpriteRenderer","size":[1.4,1.8]},
  {"type":"Rigidbody2D","gravityScale":0,"fixedRotation":true},
  {"type":"CircleCollider2D","radius":0.7,"isTrigger":true},
  {"type":"EventTrigger","onDown":[{"target":"","op":"NajaliSharik"}]},
  {"type":"Sharik","massivCvetov":["#FF0000","#00FF00","#0000FF"],"explosion":"Explosion",
   "dodge":3,"smoothing":5,"startWait":[0.2,1],"maneuverTime":[0.5,1.2],"maneuverWait":[0.5,1.5]}],
  "children":[{"name":"Explosion","active":false,"components":[{"type":"ParticleEffect"}]}]}})";

const std::vector<Color> kCveta = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
constexpr float kW = 8;  // orthographic size 5 times the headless view's aspect 1.6

class SharikTest : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    deferStart = true;
    EngineFixture::SetUp();
    zvtest::WriteFile(tmp.File("assets/resources/Prefabs/Sharik.prefab.json"), kPrefab);
    zvtest::WriteFile(tmp.File("assets/scenes/list.json"), R"({"format":1,"scenes":[]})");
    zvtest::WriteFile(tmp.File("assets/strings/strings.json"), R"({"format":1,"phrases":{}})");
    options.assetsRoot = tmp.File("assets");
    Start();
    LoadSceneText(kScene);
    Frames(1);
  }

  GameObject* Spawn(Vec3 pos) {
    PrefabRef p = Assets::LoadPrefab("Prefabs/Sharik");
    EXPECT_NE(p, nullptr);
    return Instantiate(p, pos);
  }
  static Sharik* S(GameObject* o) { return o->GetComponent<Sharik>(); }
  static Rigidbody2D* Rb(GameObject* o) { return o->GetComponent<Rigidbody2D>(); }
};

// A new balloon draws its size, its speed and one of the template's colours, which its puff shares;
// its first frame sets the limits to the view's width and the upward speed.
TEST_F(SharikTest, CreationDrawsSizeSpeedAndColour) {
  std::vector<Ref<GameObject>> shariki;
  for (int i = 0; i < 30; ++i) shariki.emplace_back(Spawn({0, -6, 0}));
  Frames(1);
  int cvetaVidany[3] = {0, 0, 0};
  for (auto& ref : shariki) {
    GameObject* o = ref.get();
    ASSERT_NE(o, nullptr);
    Sharik* s = S(o);
    Vec3 scale = o->localScale();
    EXPECT_GE(scale.x, 0.5f);
    EXPECT_LE(scale.x, 1.0f);
    EXPECT_EQ(scale.y, scale.x);
    EXPECT_EQ(scale.z, scale.x);
    EXPECT_GE(s->MoveSpeed(), 1.0f);
    EXPECT_LE(s->MoveSpeed(), 2.0f);

    Color c = o->GetComponent<SpriteRenderer>()->color();
    auto it = std::find(kCveta.begin(), kCveta.end(), c);
    ASSERT_NE(it, kCveta.end());
    ++cvetaVidany[it - kCveta.begin()];
    GameObject* e = s->explosion.get();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->parent(), o) << "the reference must point at the copy's own child";
    EXPECT_EQ(e->GetComponent<ParticleEffect>()->startColor, c);

    EXPECT_FLOAT_EQ(s->Boundary().xMin, -kW);
    EXPECT_FLOAT_EQ(s->Boundary().xMax, kW);
    EXPECT_FLOAT_EQ(s->CurrentSpeed(), s->MoveSpeed());
    EXPECT_NEAR(Rb(o)->velocity().x, 0, 1e-6);
    EXPECT_FLOAT_EQ(Rb(o)->velocity().y, s->MoveSpeed());
  }
  for (int n : cvetaVidany) EXPECT_GT(n, 0) << "every colour should come up in 30 draws";
}

// The first swerve heads for the middle line: left from x >= 0 (the right edge and x = 0 too),
// right from x < 0, at a speed from 1 to dodge.
TEST_F(SharikTest, FirstSwerveHeadsForTheMiddle) {
  struct Case {
    float x;
    float znak;
  };
  for (Case k : {Case{kW, -1}, Case{0, -1}, Case{3, -1}, Case{-0.5f, 1}, Case{-kW, 1}}) {
    SCOPED_TRACE(k.x);
    Ref<GameObject> o = Spawn({k.x, -4, 0});
    const double start = now();
    while (S(o.get())->TargetManeuver() == 0 && now() < start + 1.1) Frames(1);
    const float t = S(o.get())->TargetManeuver();
    EXPECT_GE(now() - start, 0.2 - zvtest::kFrame) << "not before the shortest start wait";
    EXPECT_EQ(t > 0 ? 1.f : -1.f, k.znak);
    EXPECT_GE(std::fabs(t), 1.0f);
    EXPECT_LE(std::fabs(t), 3.0f);
    Destroy(o.get());
  }
}

// Each physics step moves the sideways speed towards the target by at most smoothing x step, keeps
// the upward speed, and keeps the centre within the view's width.
TEST_F(SharikTest, StepSteersSmoothlyAndStaysInTheView) {
  std::vector<Ref<GameObject>> shariki;
  for (float x : {-kW, -5.f, -0.5f, 0.f, 4.f, kW, kW + 1.5f, -kW - 1.5f}) shariki.emplace_back(Spawn({x, -5, 0}));
  Frames(4);  // the first steps after Start clamp those that start outside
  std::vector<float> vxPrev;
  for (auto& r : shariki) vxPrev.push_back(Rb(r.get())->velocity().x);
  bool dostigCeli = false;
  const float maxShag = 5 * Time::fixedDeltaTime() + 1e-5f;
  for (int f = 0; f < 6 * 60; ++f) {
    Frames(1);  // at 60 frames a second, at most one physics step a frame
    for (std::size_t i = 0; i < shariki.size(); ++i) {
      GameObject* o = shariki[i].get();
      Vec2 v = Rb(o)->velocity();
      ASSERT_LE(std::fabs(v.x - vxPrev[i]), maxShag) << "balloon " << i << " at " << now();
      ASSERT_FLOAT_EQ(v.y, S(o)->CurrentSpeed());
      ASSERT_LE(std::fabs(o->WorldPosition().x), kW + 1e-4f) << "balloon " << i << " at " << now();
      if (S(o)->TargetManeuver() != 0 && v.x == S(o)->TargetManeuver()) dostigCeli = true;
      vxPrev[i] = v.x;
    }
  }
  EXPECT_TRUE(dostigCeli) << "no balloon ever reached the speed of its swerve";
}

// A step changes the sideways speed by exactly smoothing x step, or lands on the target when closer.
TEST_F(SharikTest, StepLandsOnTheTargetWhenWithinOneStep) {
  struct Case {
    float vx;
    float posle;
  };
  // smoothing 5 and the 0.02 s step: at most 0.1 per step, towards the target 0 before the first swerve.
  for (Case k : {Case{0.05f, 0}, Case{-0.1f, 0}, Case{0.15f, 0.05f}, Case{-0.4f, -0.3f}}) {
    SCOPED_TRACE(k.vx);
    Ref<GameObject> o = Spawn({0, -4, 0});
    Frames(1);
    ASSERT_EQ(S(o.get())->TargetManeuver(), 0);
    Rb(o.get())->SetVelocity({k.vx, 1.5f});
    S(o.get())->FixedUpdate();
    EXPECT_NEAR(Rb(o.get())->velocity().x, k.posle, 1e-6);
    EXPECT_FLOAT_EQ(Rb(o.get())->velocity().y, S(o.get())->CurrentSpeed());
    Destroy(o.get());
  }
}

// A touch removes the balloon at once and leaves its puff, of its colour, where it was for 0.2 s;
// a later touch there and the game's removal of the burst balloon do nothing.
TEST_F(SharikTest, BurstLeavesAPuffOfItsColourFor02Seconds) {
  GameObject* o = Spawn({2, -1, 0});
  Destroy(o, 10.0f);  // as the game does
  Ref<GameObject> balloon(o);
  const InstanceId balloonId = o->GetInstanceId();
  Ref<GameObject> puff = S(o)->explosion;
  const Color cvet = o->GetComponent<SpriteRenderer>()->color();
  Frames(1);
  ClearTrace();

  Tap(o->WorldPosition().xy());
  Frames(1);
  const double tBurst = now() - zvtest::kFrame;
  ASSERT_FALSE(balloon) << "the touch did not burst the balloon";
  ASSERT_TRUE(puff);
  EXPECT_TRUE(puff->activeInHierarchy());
  EXPECT_EQ(puff->parent(), nullptr) << "the puff must leave the balloon to outlive it";
  EXPECT_EQ(puff->GetComponent<ParticleEffect>()->startColor, cvet);
  EXPECT_NEAR(puff->WorldPosition().x, 2, 0.05);

  const Vec2 gde = puff->WorldPosition().xy();
  RunUntil(tBurst + 0.2 - 0.5 * zvtest::kFrame);
  EXPECT_TRUE(puff) << "gone too early";
  RunUntil(tBurst + 0.2 + zvtest::kFrame);
  EXPECT_FALSE(puff) << "still there 0.2 s after the burst";

  Tap(gde);
  RunUntil(10.5);
  int balloonDestroys = 0;
  for (auto& j : Trace("destroy"))
    if (j["id"] == balloonId) ++balloonDestroys;
  EXPECT_EQ(balloonDestroys, 1);
  EXPECT_TRUE(Trace("spawn").empty());
}

}  // namespace
