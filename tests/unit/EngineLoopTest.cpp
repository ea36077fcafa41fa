// The frame loop: timed sequences, delayed calls, lifecycle and physics steps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"
#include "platform/Component.h"
#include "platform/Physics.h"
#include "platform/Registry.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

struct Log {
  std::vector<std::pair<std::string, double>> events;
  void Add(const std::string& what) { events.push_back({what, Time::time()}); }
  double At(const std::string& what) const {
    for (auto& [w, t] : events)
      if (w == what) return t;
    return -1;
  }
};
Log g_log;
bool g_frameGone = false;

// Sets a flag when its coroutine frame is destroyed.
struct FrameGuard {
  ~FrameGuard() { g_frameGone = true; }
};

class Sequencer : public Component {
  ZV_COMPONENT(Sequencer)
 public:
  int fixedSteps = 0;
  void Start() override {
    g_log.Add("start");
    StartCoroutine(Run());
  }
  void FixedUpdate() override { ++fixedSteps; }
  Task Run() {
    FrameGuard guard;
    g_log.Add("begin");
    co_await Wait(0.5f);
    g_log.Add("after 0.5");
    co_await NextFrame();
    g_log.Add("next frame");
    co_await Wait(0.3f);
    g_log.Add("after 0.3");
    co_await Wait(100);
    g_log.Add("never");
  }
};

class Toucher : public Component {
  ZV_COMPONENT(Toucher)
 public:
  int enters = 0;
  void OnTriggerEnter2D(Collider2D&) override {
    ++enters;
    // Making objects here is safe: contacts arrive after the step.
    CreateObject("made in a contact");
  }
};

class EngineLoopTest : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    RegisterComponent<Sequencer>();
    RegisterComponent<Toucher>();
    g_log = {};
    g_frameGone = false;
    EngineFixture::SetUp();
  }
};

constexpr const char* kSequencerScene = R"({"format":1,"objects":[
  {"name":"Main Camera","components":[{"type":"Camera"}]},
  {"name":"S","components":[{"type":"Sequencer"}]}]})";

// A wait of s seconds resumes in the first frame whose clock is at least its start plus s.
TEST_F(EngineLoopTest, WaitsResumeInTheFirstFrameAtOrPastTheirTime) {
  LoadSceneText(kSequencerScene);
  RunUntil(1.0);
  EXPECT_DOUBLE_EQ(g_log.At("start"), 0.0);
  EXPECT_DOUBLE_EQ(g_log.At("begin"), 0.0);  // runs at once up to its first wait
  EXPECT_NEAR(g_log.At("after 0.5"), 0.5, 1e-9);
  EXPECT_NEAR(g_log.At("next frame"), 31 / 60.0, 1e-9);
  EXPECT_NEAR(g_log.At("after 0.3"), 49 / 60.0, 1e-9);  // 31/60 + 0.3 = 49/60
}

// A sequence ends with its component: its frame is destroyed (locals too) and it never resumes.
TEST_F(EngineLoopTest, SequenceEndsWithItsObject) {
  LoadSceneText(kSequencerScene);
  RunUntil(0.6);
  Ref<Sequencer> ref(FindObject("S")->GetComponent<Sequencer>());
  EXPECT_FALSE(g_frameGone);
  Destroy(FindObject("S"));
  EXPECT_FALSE(ref);  // handles go null at once
  Frames(1);          // the frame goes at the end of the frame
  EXPECT_TRUE(g_frameGone);
  RunUntil(1.5);
  EXPECT_EQ(g_log.At("after 0.3"), -1);
}

// Fifty physics steps of 0.02 s in a second of game clock, whatever the frame rate.
TEST_F(EngineLoopTest, FixedStepsFollowTheClock) {
  LoadSceneText(kSequencerScene);
  auto* s = FindObject("S")->GetComponent<Sequencer>();
  RunUntil(1.0);
  EXPECT_EQ(s->fixedSteps, 50);
}

// Delayed calls and delayed removals come due on the clock; a removal of what is gone does nothing.
TEST_F(EngineLoopTest, DelayedCallsAndRemovals) {
  LoadSceneText(kSequencerScene);
  auto* s = FindObject("S")->GetComponent<Sequencer>();
  double calledAt = -1;
  s->Invoke([&] { calledAt = Time::time(); }, 0.25f);
  GameObject* a = CreateObject("A");
  GameObject* b = CreateObject("B");
  Destroy(a, 0.5f);
  Destroy(b, 0.5f);
  Destroy(b);
  RunUntil(0.6);
  EXPECT_NEAR(calledAt, 0.25, 1 / 60.0);
  EXPECT_EQ(FindObject("A"), nullptr);
  auto destroys = Trace("destroy");
  ASSERT_EQ(destroys.size(), 2u);
  EXPECT_EQ(destroys[0]["obj"], "B");
  EXPECT_EQ(destroys[1]["obj"], "A");
  EXPECT_NEAR(destroys[1]["t"].get<double>(), 0.5, 1 / 60.0);
}

// Trigger contacts reach both objects after the step, where making objects is allowed.
TEST_F(EngineLoopTest, TriggerContactsArriveAfterTheStep) {
  LoadSceneText(R"({"format":1,"objects":[
    {"name":"Main Camera","components":[{"type":"Camera"}]},
    {"name":"Faller","pos":[0,1,0],"components":[{"type":"Rigidbody2D","gravityScale":1},
       {"type":"CircleCollider2D","radius":0.25,"isTrigger":true},{"type":"Toucher"}]},
    {"name":"Ground","pos":[0,0,0],"components":[{"type":"BoxCollider2D","size":[4,0.5]},{"type":"Toucher"}]}]})");
  RunUntil(1.0);
  EXPECT_EQ(FindObject("Faller")->GetComponent<Toucher>()->enters, 1);
  EXPECT_EQ(FindObject("Ground")->GetComponent<Toucher>()->enters, 1);
  EXPECT_NE(FindObject("made in a contact"), nullptr);
  EXPECT_LT(FindObject("Faller")->WorldPosition().y, 0.5f);  // gravity moved it
}

// The integer range excludes its upper bound and the float range stays within both; a seed repeats.
TEST_F(EngineLoopTest, RandomRanges) {
  std::vector<int> seen(4, 0);
  float lo = 1, hi = 0;
  std::vector<float> first;
  for (int i = 0; i < 4000; ++i) {
    int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    ++seen[v];
    float f = Random::Range(0.5f, 1.0f);
    lo = std::min(lo, f);
    hi = std::max(hi, f);
    if (i < 5) first.push_back(f);
  }
  EXPECT_GT(seen[0], 1000);
  EXPECT_GT(seen[2], 1000);
  EXPECT_GE(lo, 0.5f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_EQ(Random::Range(5, 5), 5);
  engine().rng().seed(1);
  for (int i = 0; i < 5; ++i) {
    (void)Random::Range(0, 3);
    EXPECT_EQ(Random::Range(0.5f, 1.0f), first[i]);
  }
}

}  // namespace

namespace {
using namespace zv;

// Objects marked to survive keep living across a load, which ends everything else of the old scene
// and then tells its subscribers which scene became active.
TEST_F(EngineLoopTest, SurvivorsOutliveSceneLoadsAndTheLoadIsAnnounced) {
  LoadSceneText(kSequencerScene);
  GameObject* keeper = CreateObject("Keeper");
  DontDestroyOnLoad(keeper);
  Ref<GameObject> keeperRef(keeper), oldRef(FindObject("S"));
  std::vector<std::pair<std::string, int>> loaded;
  SceneManager::OnSceneLoaded([&](const std::string& n, int i) { loaded.push_back({n, i}); });
  SceneManager::LoadScene("NaidiBukvu");
  EXPECT_TRUE(oldRef);  // a load at once happens at the end of the frame
  Frames(1);
  EXPECT_FALSE(oldRef);
  EXPECT_TRUE(keeperRef);
  EXPECT_EQ(FindObject("Keeper"), keeper);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "NaidiBukvu");
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0], (std::pair<std::string, int>{"NaidiBukvu", 1}));
  EXPECT_TRUE(g_frameGone);  // the old scene's sequence ended with it
}

}  // namespace

namespace {
using namespace zv;

// A scene file sets a body's type: gravity pulls a dynamic body, not a kinematic or static one.
TEST_F(EngineLoopTest, BodyTypeComesFromTheSceneFile) {
  LoadSceneText(R"({"format":1,"objects":[
    {"name":"Main Camera","components":[{"type":"Camera"}]},
    {"name":"D","components":[{"type":"Rigidbody2D"},{"type":"CircleCollider2D"}]},
    {"name":"K","components":[{"type":"Rigidbody2D","bodyType":"kinematic"},{"type":"CircleCollider2D"}]},
    {"name":"S","components":[{"type":"Rigidbody2D","bodyType":"static"},{"type":"CircleCollider2D"}]}]})");
  RunUntil(0.5);
  EXPECT_LT(FindObject("D")->WorldPosition().y, -0.5f);
  EXPECT_EQ(FindObject("K")->WorldPosition().y, 0.0f);
  EXPECT_EQ(FindObject("S")->WorldPosition().y, 0.0f);
  EXPECT_EQ(FindObject("K")->GetComponent<Rigidbody2D>()->bodyType(), BodyType::Kinematic);
}

}  // namespace

namespace {
// Each scale is in the world's size, but their product down a tree is not: the physics still gets
// values it can take, and the bodies fall as ever.
TEST_F(EngineLoopTest, NestedHugeScalesReachThePhysicsWithinTheWorld) {
  std::string inner = R"({"name":"Box","scale":100000,"components":[{"type":"Rigidbody2D"},{"type":"BoxCollider2D","size":[100000,1e9]}]},
    {"name":"Ball","scale":100000,"pos":[100000,100000,0],"components":[{"type":"Rigidbody2D"},{"type":"CircleCollider2D","radius":1e9}]})";
  std::string tree = inner;
  for (int i = 0; i < 3; ++i) tree = R"({"name":"L)" + std::to_string(i) + R"(","scale":100000,"pos":[100000,0,0],"children":[)" + tree + "]}";
  LoadSceneText(R"({"format":1,"objects":[{"name":"Main Camera","components":[{"type":"Camera"}]},)" + tree + "]}");
  Frames(30);
  for (const char* name : {"L2/L1/L0/Box", "L2/L1/L0/Ball"}) {
    auto* o = zv::FindObject(name);
    ASSERT_TRUE(o) << name;
    EXPECT_TRUE(std::isfinite(o->WorldPosition().x) && std::isfinite(o->WorldPosition().y)) << name;
  }
}
}  // namespace

namespace {
using namespace zv;

// Physics steps at 50 Hz and the display runs at 60: drawn between the steps, a body moving at a
// steady speed advances the same distance every display frame (stepped positions stand still on
// every sixth), a child swings with its body's turn, and a body put somewhere by code is drawn there.
TEST_F(EngineLoopTest, MovingBodiesAreDrawnBetweenTheirSteps) {
  LoadSceneText(R"({"format":1,"objects":[
    {"name":"Main Camera","components":[{"type":"Camera"}]},
    {"name":"B","components":[{"type":"Rigidbody2D","gravityScale":0},{"type":"CircleCollider2D"}],
     "children":[{"name":"Arm","pos":[1,0,0]}]}]})");
  auto* rb = FindObject("B")->GetComponent<Rigidbody2D>();
  rb->SetVelocity({3, 0});
  Frames(3);
  GameObject* b = FindObject("B");
  GameObject* arm = FindObject("B/Arm");
  std::vector<float> drawn, stepped;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    Vec3 p = b->WorldPosition();
    float r = b->WorldRotation();
    engine().DrawPose(*b, p, r);
    drawn.push_back(p.x);
    stepped.push_back(b->WorldPosition().x);
  }
  int still = 0;
  for (std::size_t i = 1; i < drawn.size(); ++i) {
    EXPECT_NEAR(drawn[i] - drawn[i - 1], 3.0 / 60, 1e-3) << "display frame " << i;
    if (stepped[i] == stepped[i - 1]) ++still;
  }
  EXPECT_GE(still, 4);  // without the shift, every sixth frame would repeat the one before
  // Drawn one step behind at most.
  EXPECT_LE(stepped.back() - drawn.back(), 3 * Engine::kFixedStep + 1e-4);
  EXPECT_GE(stepped.back() - drawn.back(), 0.f);

  rb->SetVelocity({0, 0});
  rb->SetAngularVelocity(90);
  Frames(5);
  Vec3 a = arm->WorldPosition();
  float ar = arm->WorldRotation();
  engine().DrawPose(*arm, a, ar);
  Vec3 c = b->WorldPosition();
  EXPECT_NEAR(std::hypot(a.x - c.x, a.y - c.y), 1.0, 1e-3);  // still at arm's length from the centre
  EXPECT_LE(ar, arm->WorldRotation() + 1e-3f);

  rb->SetAngularVelocity(0);
  Frames(1);
  b->SetWorldPosition({-5, 2, 0});
  Vec3 q = b->WorldPosition();
  float qr = b->WorldRotation();
  engine().DrawPose(*b, q, qr);
  EXPECT_NEAR(q.x, -5, 1e-4);
  EXPECT_NEAR(q.y, 2, 1e-4);
}

}  // namespace
