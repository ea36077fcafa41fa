// Mouse and fingers as the SDL backend turns them into pointers, routed by a running engine.
#include "engine/sdl/PointerTracker.h"

#include <gtest/gtest.h>

#include "platform/Component.h"
#include "platform/Registry.h"
#include "platform/Rendering.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

class FingerLog : public Component {
  ZV_COMPONENT(FingerLog)
 public:
  static std::vector<std::string>& Seen() {
    static std::vector<std::string> s;
    return s;
  }
  bool HandlesPointer(PointerEventType) const override { return true; }
  void OnPointer(const PointerEvent& e) override {
    static const char* names[] = {"down", "up", "click", "begindrag", "drag", "enddrag", "drop"};
    std::string n = gameObject().name() + ":" + names[static_cast<int>(e.type)] + ":" + std::to_string(e.pointerId);
    if (e.type == PointerEventType::Drag && !Seen().empty() && Seen().back() == n) return;
    Seen().push_back(n);
  }
};

class PointerTrackerTest : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    RegisterComponent<FingerLog>();
    FingerLog::Seen().clear();
    EngineFixture::SetUp();
    LoadSceneText(R"({"format":1,"objects":[
      {"name":"Main Camera","components":[{"type":"Camera"}]},
      {"name":"Piece","pos":[-3,0,0],"components":[{"type":"BoxCollider2D","size":[2,2]},{"type":"FingerLog"}]},
      {"name":"Button","pos":[3,0,0],"components":[{"type":"BoxCollider2D","size":[2,2]},{"type":"FingerLog"}]}]})");
    Frames(1);
  }
  Vec2 At(float x, float y) { return Camera::main()->WorldToScreenPoint({x, y, 0}); }
  // Hands what the tracker made to the engine and runs a frame.
  void Deliver() {
    for (auto& e : events) backend().Push(e);
    events.clear();
    Frames(1);
  }
  std::vector<InputEvent> events;
  PointerTracker tracker{events};
};

// A second finger that taps elsewhere during a drag is a pointer of its own: the first finger's
// drag goes on and ends where it is released.
TEST_F(PointerTrackerTest, SecondFingerDoesNotBreakTheFirstOnesDrag) {
  tracker.FingerDown(1, 100, At(-3, 0));
  tracker.FingerMove(1, 100, At(-2, 0));
  Deliver();
  tracker.FingerDown(1, 200, At(3, 0));
  tracker.FingerMove(1, 100, At(-1, 0));
  tracker.FingerUp(1, 200, At(3, 0));
  Deliver();
  tracker.FingerMove(1, 100, At(0, 0));
  tracker.FingerUp(1, 100, At(0, 1));
  Deliver();
  EXPECT_EQ(FingerLog::Seen(),
            (std::vector<std::string>{"Piece:down:1", "Piece:begindrag:1", "Piece:drag:1", "Button:down:2", "Piece:drag:1",
                                      "Button:up:2", "Button:click:2", "Piece:drag:1", "Piece:up:1", "Piece:enddrag:1"}));
}

// A lifted finger's id is free for the next one; the mouse is pointer 0 beside them.
TEST_F(PointerTrackerTest, IdsAreReusedAndTheMouseIsZero) {
  tracker.FingerDown(1, 5, At(0, 0));
  tracker.FingerDown(1, 6, At(0, 0));
  tracker.FingerUp(1, 5, At(0, 0));
  tracker.FingerDown(1, 7, At(0, 0));
  tracker.MouseDown(At(0, 0));
  std::vector<int> ids;
  for (auto& e : events) ids.push_back(e.pointerId);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 1, 1, 0}));
}

// Presses the system loses (focus gone, a touch cancelled) are released off the screen: drags end
// without a drop, nothing is clicked, and the next press starts clean.
TEST_F(PointerTrackerTest, CancelReleasesWithoutClickOrDrop) {
  tracker.FingerDown(1, 1, At(-3, 0));
  tracker.FingerMove(1, 1, At(3, 0));
  tracker.MouseDown(At(3, 0));
  Deliver();
  tracker.CancelAll();
  EXPECT_FALSE(tracker.AnyDown());
  Deliver();
  EXPECT_EQ(FingerLog::Seen(), (std::vector<std::string>{"Piece:down:1", "Piece:begindrag:1", "Piece:drag:1", "Button:down:0",
                                                         "Button:up:0", "Piece:up:1", "Piece:enddrag:1"}));
  // Later events of a cancelled finger are nobody's.
  tracker.FingerUp(1, 1, At(3, 0));
  tracker.MouseUp(At(3, 0));
  EXPECT_TRUE(events.empty());
}

// A finger (or button) that goes down again without having come up first releases its old press.
TEST_F(PointerTrackerTest, DownTwiceReleasesTheStalePress) {
  tracker.MouseDown(At(3, 0));
  tracker.MouseDown(At(3, 0));
  tracker.MouseUp(At(3, 0));
  tracker.MouseMove(At(0, 0));  // moving with no button down is no pointer event
  Deliver();
  EXPECT_EQ(FingerLog::Seen(),
            (std::vector<std::string>{"Button:down:0", "Button:up:0", "Button:down:0", "Button:up:0", "Button:click:0"}));
}

}  // namespace
