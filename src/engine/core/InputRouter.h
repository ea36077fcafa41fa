#pragma once
// Turns raw pointers into press, release, click, drag and drop events on objects.
#include <map>

#include "engine/core/Backend.h"
#include "platform/Component.h"

namespace zv {

class InputRouter {
 public:
  void Handle(const InputEvent& e);
  // The object under a screen point: UI first (last drawn on top), then world colliders by sorting order.
  GameObject* HitTest(Vec2 screen, const GameObject* ignore = nullptr) const;
  // Pointers held over a scene change would point into freed objects.
  void Reset() { pointers_.clear(); }
  static constexpr float kDragThreshold = 10;  // pixels

 private:
  struct Pointer {
    Ref<GameObject> pressed;
    Ref<GameObject> dragging;
    Vec2 start;
    bool dragStarted = false;
  };
  void Send(GameObject* from, PointerEventType type, PointerEvent ev);
  std::map<int, Pointer> pointers_;
};

// The first object, from o up through its parents, with a component that handles the event type.
GameObject* HandlerFor(GameObject* o, PointerEventType type);

}  // namespace zv
