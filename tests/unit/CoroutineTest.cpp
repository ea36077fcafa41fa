// Timed sequences that wait on child sequences of the same component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Registry.h"
#include "platform/Time.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

struct Step {
  std::string what;
  std::uint64_t frame;
};
std::vector<Step> g_steps;
int g_framesGone = 0;

void Note(const std::string& what) { g_steps.push_back({what, Time::frameCount()}); }

// Counts the coroutine frames destroyed.
struct FrameGuard {
  ~FrameGuard() { ++g_framesGone; }
};

enum Mode { kOneChild = 0, kThreeDeep = 1, kNoSuspend = 2, kTailRounds = 3, kLoopRounds = 4, kEndsInChild = 5 };
constexpr int kRounds = 5;

class Chains : public Component {
  ZV_COMPONENT(Chains)
 public:
  int mode = 0;
  void reflect(Visitor& v) override { v.field("mode", mode); }
  void Start() override {
    switch (mode) {
      case kOneChild: StartCoroutine(Parent()); break;
      case kThreeDeep: StartCoroutine(Outer()); break;
      case kNoSuspend: StartCoroutine(QuickParent()); break;
      case kTailRounds: StartCoroutine(TailRound()); break;
      case kLoopRounds: StartCoroutine(LoopGame()); break;
      case kEndsInChild: StartCoroutine(Survivor()); break;
    }
    Note("started");
  }

  Task Parent() {
    Note("parent begin");
    co_await WaitingChild();
    Note("parent after");
  }
  Task WaitingChild() {
    Note("child begin");
    co_await Wait(0.5f);
    Note("child end");
  }

  Task Outer() {
    FrameGuard guard;
    Note("a0");
    co_await Middle();
    Note("a1");
  }
  Task Middle() {
    FrameGuard guard;
    Note("b0");
    co_await Inner();
    Note("b1");
    co_await Wait(0.2f);
    Note("b2");
  }
  Task Inner() {
    FrameGuard guard;
    Note("c0");
    co_await Wait(0.5f);
    Note("c1");
    co_await NextFrame();
    Note("c2");
  }

  Task QuickParent() {
    Note("p0");
    co_await Quick();
    Note("p1");
    co_await Wait(0.1f);
    Note("p2");
  }
  Task Quick() {
    Note("q");
    co_return;
  }

  Task Survivor() {
    FrameGuard guard;
    co_await Ending();
    Note("parent after the end");
  }
  Task Ending() {
    FrameGuard guard;
    co_await Wait(0.1f);
    Destroy(&gameObject());
    Note("child removed its object");
  }

  // The same rounds, handed over at the tail or awaited in a loop.
  int round = 0;
  Task TailRound() {
    co_await RoundSteps();
    if (round < kRounds) StartCoroutine(TailRound());
  }
  Task LoopGame() {
    while (round < kRounds) co_await RoundSteps();
    Note("game over");
  }
  Task RoundSteps() {
    Note("round");
    co_await Wait(0.25f);
    co_await NextFrame();
    co_await Wait(0.1f);
    ++round;
  }
};

class CoroutineTest : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    RegisterComponent<Chains>();
    g_steps.clear();
    g_framesGone = 0;
    EngineFixture::SetUp();
  }
  Chains* Load(int mode) {
    LoadSceneText(R"({"format":1,"objects":[{"name":"S","components":[{"type":"Chains","mode":)" + std::to_string(mode) +
                  "}]}]}");
    Frames(1);
    return FindObject("S")->GetComponent<Chains>();
  }
  static std::string Order() {
    std::string s;
    for (auto& st : g_steps) s += (s.empty() ? "" : ",") + st.what;
    return s;
  }
  static std::int64_t FrameOf(const std::string& what) {
    for (auto& st : g_steps)
      if (st.what == what) return static_cast<std::int64_t>(st.frame);
    return -1;
  }
};

// The child runs at once up to its wait; the parent resumes in the frame the child ends, not before.
TEST_F(CoroutineTest, ParentResumesInTheFrameItsChildEnds) {
  Load(kOneChild);
  RunUntil(0.45);
  EXPECT_EQ(Order(), "parent begin,child begin,started");
  RunUntil(1.0);
  EXPECT_EQ(Order(), "parent begin,child begin,started,child end,parent after");
  EXPECT_EQ(FrameOf("child begin"), 0);
  EXPECT_EQ(FrameOf("child end"), 30);
  EXPECT_EQ(FrameOf("parent after"), 30);
}

// Three sequences deep: each wait is the innermost one's, each hand-back is in the same frame.
TEST_F(CoroutineTest, ChildrenNestThreeDeep) {
  Load(kThreeDeep);
  RunUntil(1.0);
  EXPECT_EQ(Order(), "a0,b0,c0,started,c1,c2,b1,b2,a1");
  const std::vector<std::pair<const char*, std::int64_t>> frames = {
      {"c0", 0}, {"c1", 30}, {"c2", 31}, {"b1", 31}, {"b2", 43}, {"a1", 43}};
  for (auto& [what, frame] : frames) {
    SCOPED_TRACE(what);
    EXPECT_EQ(FrameOf(what), frame);
  }
  EXPECT_EQ(g_framesGone, 3);
}

// A child that ends without waiting hands back at once, within the step that awaited it.
TEST_F(CoroutineTest, ChildThatNeverWaitsReturnsAtOnce) {
  Load(kNoSuspend);
  RunUntil(0.5);
  EXPECT_EQ(Order(), "p0,q,p1,started,p2");
  EXPECT_EQ(FrameOf("p1"), 0);
  EXPECT_EQ(FrameOf("p2"), 6);
}

// Ending the component in the middle of the innermost child destroys every frame of the chain once.
TEST_F(CoroutineTest, TheWholeChainEndsWithItsComponent) {
  struct Case {
    const char* name;
    bool destroyObject;
  };
  for (const Case& c : {Case{"destroyed", true}, Case{"stopped", false}}) {
    SCOPED_TRACE(c.name);
    g_steps.clear();
    g_framesGone = 0;
    Chains* chains = Load(kThreeDeep);
    RunUntil(0.3);
    EXPECT_EQ(g_framesGone, 0);
    if (c.destroyObject) Destroy(FindObject("S"));
    else chains->StopAllCoroutines();
    Frames(1);
    EXPECT_EQ(g_framesGone, 3);
    RunUntil(1.0);
    EXPECT_EQ(Order(), "a0,b0,c0,started");
    EXPECT_EQ(g_framesGone, 3);
  }
}

// A child that removes its component's object ends its step, but the parent is not resumed after it.
TEST_F(CoroutineTest, ParentStaysDownWhenItsComponentEndsInTheChild) {
  Load(kEndsInChild);
  RunUntil(0.5);
  EXPECT_EQ(Order(), "started,child removed its object");
  EXPECT_EQ(g_framesGone, 2);
}

// Awaiting each round in a loop gives the frames that starting the next round at the tail gave.
TEST_F(CoroutineTest, AwaitedRoundsKeepTheFramesOfTailStartedOnes) {
  auto roundFrames = [this](int mode) {
    g_steps.clear();
    Load(mode);
    Frames(180);
    // Counted from the frame the game started in: the second run starts later.
    std::vector<std::uint64_t> frames;
    for (auto& st : g_steps)
      if (st.what == "round") frames.push_back(st.frame - g_steps.front().frame);
    return frames;
  };
  const auto tail = roundFrames(kTailRounds);
  const auto loop = roundFrames(kLoopRounds);
  ASSERT_EQ(tail.size(), static_cast<std::size_t>(kRounds));
  EXPECT_EQ(loop, tail);
  EXPECT_EQ(tail, (std::vector<std::uint64_t>{0, 22, 44, 66, 88}));
  EXPECT_EQ(FrameOf("game over") - FrameOf("round"), 88 + 22);
}

}  // namespace
