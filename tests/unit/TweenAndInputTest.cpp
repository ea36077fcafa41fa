// Tweens and pointer routing on a running engine.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "platform/Component.h"
#include "platform/Registry.h"
#include "platform/Rendering.h"
#include "platform/Tween.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

// Records the pointer events that reach its object.
class PointerLog : public Component {
  ZV_COMPONENT(PointerLog)
 public:
  static std::vector<std::string>& Seen() {
    static std::vector<std::string> s;
    return s;
  }
  bool HandlesPointer(PointerEventType) const override { return true; }
  void OnPointer(const PointerEvent& e) override {
    static const char* names[] = {"down", "up", "click", "begindrag", "drag", "enddrag", "drop"};
    std::string n = gameObject().name() + ":" + names[static_cast<int>(e.type)];
    // One line per drag instead of one per move.
    if (e.type == PointerEventType::Drag && !Seen().empty() && Seen().back() == n) return;
    Seen().push_back(n);
  }
};

class TweenAndInputTest : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    RegisterComponent<PointerLog>();
    PointerLog::Seen().clear();
    EngineFixture::SetUp();
    LoadSceneText(R"({"format":1,"objects":[
      {"name":"Main Camera","components":[{"type":"Camera"}]},
      {"name":"Card","pos":[-3,0,0],"scale":[1.3,1.3,1.3],"components":[{"type":"SpriteRenderer"},
        {"type":"OutlineEffect","color":"#FF8000"},{"type":"BoxCollider2D","size":[2,2]},{"type":"PointerLog"}]},
      {"name":"Frame","pos":[3,0,0],"components":[{"type":"BoxCollider2D","size":[2,2]},{"type":"PointerLog"}]},
      {"name":"Holder"},
      {"name":"Panel","active":false,"components":[{"type":"UIRect"},{"type":"UIImage","raycastTarget":true}]}]})");
  }
  GameObject* Card() { return FindObject("Card"); }
  void Push(RawPointer p, Vec2 world, int finger = 0) {
    InputEvent e;
    e.kind = InputEvent::Pointer;
    e.pointer = p;
    e.pointerId = finger;
    e.screen = Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
    backend().Push(e);
  }
};

// A yo-yo pulse goes exactly to its target and comes back exactly to the resting value.
TEST_F(TweenAndInputTest, YoyoPulseReturnsToRest) {
  bool done = false;
  Tweens::Scale(*Card(), {0.9f, 0.9f, 0.9f}, {.duration = 0.2f, .loops = 2, .loopType = LoopType::Yoyo, .onComplete = [&] { done = true; }});
  Frames(1);
  RunUntil(0.2);
  EXPECT_NEAR(Card()->localScale().x, 0.9f, 1e-5);
  RunUntil(0.39);
  EXPECT_FALSE(done);
  RunUntil(0.41);
  EXPECT_TRUE(done);
  EXPECT_EQ(Card()->localScale(), (Vec3{1.3f, 1.3f, 1.3f}));
  auto t = Trace("tween");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]["prop"], "scale");
  EXPECT_EQ(t[0]["loops"], 2);
  EXPECT_EQ(t[0]["ease"], "default");
}

// Out-back passes its target on the way and ends exactly on it.
TEST_F(TweenAndInputTest, OutBackOvershootsAndLandsExactly) {
  float highest = 0;
  Tweens::MoveLocalY(*Card(), 2.0f, {.duration = 0.5f, .ease = Ease::OutBack});
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    highest = std::max(highest, Card()->localPosition().y);
  }
  EXPECT_GT(highest, 2.0f);
  EXPECT_EQ(Card()->localPosition().y, 2.0f);
}

// A delayed tween never shows its end value before it has run: in the frame its delay ends (the
// clock's sum a hair short of the start, for delays of a few frames) it is still where it started.
TEST_F(TweenAndInputTest, ADelayedTweenStartsFromWhereItIs) {
  for (float delay : {0.2f, 0.4f, 0.6f, 1.0f}) {
    SCOPED_TRACE(delay);
    Card()->SetLocalPosition({9, 0, 0});
    Frames(1);
    Tweens::MoveLocalX(*Card(), 0, {.duration = 0.4f, .ease = Ease::OutSine, .delay = delay});
    for (int i = 0; i < 60 * 2; ++i) {
      const float before = Card()->localPosition().x;
      Frames(1);
      const float x = Card()->localPosition().x;
      ASSERT_LE(x, before) << "frame " << i;
      if (x > 0) {
        ASSERT_GT(x, before - 1.0f) << "a jump towards the end at frame " << i;
      }
    }
    EXPECT_EQ(Card()->localPosition().x, 0);
  }
}

// A second tween of the same value completes the first, so its callback runs and the rest value holds.
TEST_F(TweenAndInputTest, SecondTweenOfAValueCompletesTheFirst) {
  int firstDone = 0;
  Tweens::Scale(*Card(), {1.4f, 1.4f, 1.4f}, {.duration = 0.3f, .loops = 2, .loopType = LoopType::Yoyo, .onComplete = [&] { ++firstDone; }});
  RunUntil(0.15);
  Tweens::Scale(*Card(), {1.4f, 1.4f, 1.4f}, {.duration = 0.3f, .loops = 2, .loopType = LoopType::Yoyo});
  EXPECT_EQ(firstDone, 1);
  RunUntil(1.0);
  EXPECT_EQ(Card()->localScale(), (Vec3{1.3f, 1.3f, 1.3f}));
}

// An outline's colour and its alpha tween on their own: the alpha leaves the colour be, and the
// sprite's own colour is not touched.
TEST_F(TweenAndInputTest, OutlineColourAndAlphaTween) {
  auto* line = Card()->GetComponent<OutlineEffect>();
  ASSERT_NE(line, nullptr);
  Tweens::Alpha(*line, 0, {.duration = 0.6f});
  RunUntil(0.3);
  EXPECT_GT(line->color().a, 0.05f);
  EXPECT_LT(line->color().a, 0.95f);
  RunUntil(0.62);
  EXPECT_EQ(line->color(), (zv::Color{1, 128 / 255.f, 0, 0}));
  Tweens::Color(*line, {0, 0, 1, 1}, {.duration = 0.2f});
  RunUntil(0.9);
  EXPECT_EQ(line->color(), (zv::Color{0, 0, 1, 1}));
  EXPECT_EQ(Card()->GetComponent<SpriteRenderer>()->color(), (zv::Color{1, 1, 1, 1}));
  auto t = Trace("tween");
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0]["prop"], "outlineAlpha");
  EXPECT_EQ(t[1]["prop"], "outlineColor");
}

// A tween whose target is destroyed stops without touching it; a zero-length loop cannot spin.
TEST_F(TweenAndInputTest, TweensOfDeadTargetsAndZeroDurations) {
  Tweens::MoveLocalX(*Card(), 5, {.duration = 1});
  Tweens::MoveLocalX(*FindObject("Frame"), 1, {.duration = 0, .loops = -1});
  Frames(2);
  Destroy(Card());
  Frames(2);
  EXPECT_EQ(FindObject("Frame")->localPosition().x, 1.0f);
  EXPECT_EQ(engine().tweens().size(), 0u);
}

// Press and release on one object is a click; release elsewhere is not.
TEST_F(TweenAndInputTest, ClickNeedsPressAndReleaseOnTheSameObject) {
  Push(RawPointer::Down, {-3, 0});
  Push(RawPointer::Up, {-3, 0.5f});
  Frames(1);
  Push(RawPointer::Down, {-3, 0});
  Push(RawPointer::Up, {3, 0});
  Frames(1);
  EXPECT_EQ(PointerLog::Seen(), (std::vector<std::string>{"Card:down", "Card:up", "Card:click", "Card:down", "Card:up"}));
}

// A drag sends begin, moves, then the drop to what lies beneath before the end of the drag; no click.
TEST_F(TweenAndInputTest, DragDeliversDropBeforeDragEnd) {
  Push(RawPointer::Down, {-3, 0});
  Frames(1);
  for (float x = -2.5f; x <= 3; x += 0.5f) {
    Push(RawPointer::Move, {x, 0});
    Frames(1);
  }
  Push(RawPointer::Up, {3, 0});
  Frames(1);
  EXPECT_EQ(PointerLog::Seen(), (std::vector<std::string>{"Card:down", "Card:begindrag", "Card:drag", "Card:up",
                                                          "Frame:drop", "Card:enddrag"}));
}

// A piece released with the finger off the frame still lands when its centre is over it, and with
// its centre off the frame when the finger is; with both off, nothing takes the drop.
TEST_F(TweenAndInputTest, DropTakenUnderTheFingerOrUnderThePieceCentre) {
  struct Case {
    Vec2 finger, centre;
    bool dropped;
  } cases[] = {{{4.5f, 0}, {3, 0}, true}, {{3.5f, 0}, {5.5f, 0}, true}, {{5.5f, 0}, {6.5f, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.finger.x << " / " << c.centre.x);
    PointerLog::Seen().clear();
    Card()->SetWorldPosition({-3, 0, 0});
    Push(RawPointer::Down, {-3, 0});
    Push(RawPointer::Move, {-2, 0});
    Frames(1);
    Card()->SetWorldPosition({c.centre.x, c.centre.y, 0});
    Push(RawPointer::Up, c.finger);
    Frames(1);
    auto& seen = PointerLog::Seen();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Frame:drop"), c.dropped ? 1 : 0);
    EXPECT_EQ(seen.back(), "Card:enddrag");
  }
}

// A second finger has a pointer of its own and does not break the first one's drag.
TEST_F(TweenAndInputTest, SecondFingerKeepsFirstDrag) {
  Push(RawPointer::Down, {-3, 0}, 0);
  Push(RawPointer::Move, {-2, 0}, 0);
  Push(RawPointer::Down, {3, 0}, 1);
  Push(RawPointer::Up, {3, 0}, 1);
  Push(RawPointer::Move, {2.5f, 0}, 0);
  Push(RawPointer::Up, {3, 0}, 0);
  Frames(1);
  EXPECT_EQ(PointerLog::Seen(), (std::vector<std::string>{"Card:down", "Card:begindrag", "Card:drag", "Frame:down",
                                                          "Frame:up", "Frame:click", "Card:drag", "Card:up", "Frame:drop",
                                                          "Card:enddrag"}));
}

// A UI panel that catches touches takes them from the world objects beneath it.
TEST_F(TweenAndInputTest, TouchCatchingPanelBlocksWhatIsBeneath) {
  FindObject("Panel")->SetActive(true);
  Tap({-3, 0});
  Frames(1);
  EXPECT_TRUE(PointerLog::Seen().empty());
}

// An object scaled to nothing on any axis, by itself or through a parent, takes no touch, not even at
// the exact centre of its collider; a touch-catching panel at zero scale blocks nothing.
TEST_F(TweenAndInputTest, ObjectAtZeroScaleTakesNoTouch) {
  struct Case {
    Vec3 own, parent;
    bool touched;
  } cases[] = {
      {{0, 0, 1}, {1, 1, 1}, false},  {{0, 1.3f, 1}, {1, 1, 1}, false}, {{1.3f, 0, 1}, {1, 1, 1}, false},
      {{1.3f, 1.3f, 0}, {1, 1, 1}, false}, {{1.3f, 1.3f, 1}, {0, 0, 1}, false}, {{1.3f, 1.3f, 1}, {1, 1, 1}, true},
      {{0.01f, 0.01f, 1}, {1, 1, 1}, true},
  };
  GameObject* card = Card();
  GameObject* holder = FindObject("Holder");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.own.x << "," << c.own.y << "," << c.own.z << " under " << c.parent.x);
    PointerLog::Seen().clear();
    card->SetParent(nullptr);
    card->SetLocalScale(c.own);
    card->SetLocalPosition({-3, 0, 0});
    holder->SetLocalScale(c.parent);
    holder->SetLocalPosition({-3, 0, 0});
    card->SetParent(holder, false);
    card->SetLocalPosition({0, 0, 0});
    ASSERT_NEAR(card->WorldPosition().x, -3, 1e-5);
    Tap({-3, 0});
    Frames(1);
    std::vector<std::string> expected;
    if (c.touched) expected = {"Card:down", "Card:up", "Card:click"};
    EXPECT_EQ(PointerLog::Seen(), expected);
  }
  card->SetParent(nullptr);
  card->SetLocalScale({1, 1, 1});
  card->SetLocalPosition({-3, 0, 0});
  holder->SetLocalScale({1, 1, 1});
  GameObject* panel = FindObject("Panel");
  panel->SetActive(true);
  panel->SetLocalScale({0, 0, 1});
  PointerLog::Seen().clear();
  Tap({-3, 0});
  Frames(1);
  EXPECT_EQ(PointerLog::Seen(), (std::vector<std::string>{"Card:down", "Card:up", "Card:click"}));
}

}  // namespace
