#include "engine/core/InputRouter.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/PhysicsWorld.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"

namespace zv {
namespace {
bool Within(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}
// An object scaled to nothing on any axis is not shown yet (a button before its grow-in): it takes no
// touch, even at the exact point where its zero-sized area still lies.
bool Flattened(const GameObject& o) {
  Vec3 s = o.WorldScale();
  return s.x == 0 || s.y == 0 || s.z == 0;
}
int SortingOrder(const GameObject& o) {
  if (auto* r = o.GetComponent<SpriteRenderer>()) return r->sortingOrder;
  if (auto* t = o.GetComponent<TextMesh>()) return t->sortingOrder;
  return 0;
}
}  // namespace

GameObject* HandlerFor(GameObject* o, PointerEventType type) {
  for (; o; o = o->parent()) {
    if (!o->activeInHierarchy()) continue;
    for (auto& c : o->components())
      if (c->Running() && c->HandlesPointer(type)) return o;
  }
  return nullptr;
}

GameObject* InputRouter::HitTest(Vec2 screen, const GameObject* ignore) const {
  auto& e = Engine::Get();
  GameObject* ui = nullptr;
  e.ForEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy() || (ignore && Within(&o, ignore)) || Flattened(o)) return;
    auto* rect = o.GetComponent<UIRect>();
    if (!rect || !rect->Contains(screen)) return;
    bool catches = false;
    if (auto* img = o.GetComponent<UIImage>(); img && img->enabled() && img->raycastTarget) catches = true;
    if (auto* txt = o.GetComponent<UIText>(); txt && txt->enabled() && txt->raycastTarget) catches = true;
    if (o.GetComponent<Button>()) catches = true;
    if (catches) ui = &o;  // later in tree order is drawn on top
  });
  if (ui) return ui;
  Camera* cam = Camera::main();
  if (!cam) return nullptr;
  Vec3 w = cam->ScreenToWorldPoint(screen);
  GameObject* best = nullptr;
  int bestOrder = 0;
  InstanceId bestId = 0;
  for (Collider2D* c : e.physics().colliders()) {
    if (!c->Running()) continue;
    GameObject& o = c->gameObject();
    if ((ignore && Within(&o, ignore)) || Flattened(o)) continue;
    if (!c->Contains({w.x, w.y})) continue;
    int order = SortingOrder(o);
    // Higher sorting order on top; among equals, the newer object.
    if (!best || order > bestOrder || (order == bestOrder && o.GetInstanceId() > bestId)) {
      best = &o;
      bestOrder = order;
      bestId = o.GetInstanceId();
    }
  }
  return best;
}

void InputRouter::Send(GameObject* from, PointerEventType type, PointerEvent ev) {
  GameObject* target = HandlerFor(from, type);
  if (!target) return;
  ev.type = type;
  // A handler may add components or destroy its object: take the list as it is now.
  std::vector<Component*> comps;
  for (auto& c : target->components()) comps.push_back(c.get());
  Ref<GameObject> alive(target);
  for (Component* c : comps) {
    if (!alive) return;
    if (!c->Running() || !c->HandlesPointer(type)) continue;
    c->OnPointer(ev);
  }
}

void InputRouter::Handle(const InputEvent& e) {
  if (e.kind != InputEvent::Pointer) return;
  Camera* cam = Camera::main();
  PointerEvent ev;
  ev.pointerId = e.pointerId;
  ev.screen = e.screen;
  ev.world = cam ? cam->ScreenToWorldPoint(e.screen) : Vec3{};
  switch (e.pointer) {
    case RawPointer::Down: {
      GameObject* hit = HitTest(e.screen);
      Pointer p;
      p.pressed = Ref<GameObject>(hit);
      p.start = e.screen;
      pointers_[e.pointerId] = p;
      ev.pressed = hit;
      if (hit) Send(hit, PointerEventType::Down, ev);
      break;
    }
    case RawPointer::Move: {
      auto it = pointers_.find(e.pointerId);
      if (it == pointers_.end()) return;
      Pointer& p = it->second;
      GameObject* pressed = p.pressed.get();
      ev.pressed = pressed;
      if (!p.dragStarted) {
        float dx = e.screen.x - p.start.x, dy = e.screen.y - p.start.y;
        if (!pressed || std::sqrt(dx * dx + dy * dy) < kDragThreshold) return;
        p.dragStarted = true;
        GameObject* dragTarget = HandlerFor(pressed, PointerEventType::BeginDrag);
        p.dragging = Ref<GameObject>(dragTarget);
        if (dragTarget) Send(dragTarget, PointerEventType::BeginDrag, ev);
      }
      if (GameObject* d = p.dragging.get()) Send(d, PointerEventType::Drag, ev);
      break;
    }
    case RawPointer::Up: {
      auto it = pointers_.find(e.pointerId);
      if (it == pointers_.end()) return;
      Pointer p = it->second;
      pointers_.erase(it);
      GameObject* pressed = p.pressed.get();
      ev.pressed = pressed;
      if (pressed) Send(pressed, PointerEventType::Up, ev);
      if (p.dragStarted) {
        GameObject* dragged = p.dragging.get();
        if (dragged) {
          ev.dragged = dragged;
          // The drop goes to what takes drops under the finger, not counting the dragged piece itself, or
          // failing that under the piece's centre: a small finger at the edge of a big piece still lands it.
          GameObject* target = HandlerFor(HitTest(e.screen, dragged), PointerEventType::Drop);
          if (!target && cam) target = HandlerFor(HitTest(cam->WorldToScreenPoint(dragged->WorldPosition()), dragged),
                                                  PointerEventType::Drop);
          if (target) Send(target, PointerEventType::Drop, ev);
          if (p.dragging) Send(p.dragging.get(), PointerEventType::EndDrag, ev);
        }
        return;
      }
      if (!p.pressed) return;
      pressed = p.pressed.get();
      GameObject* under = HitTest(e.screen);
      GameObject* clickTarget = HandlerFor(pressed, PointerEventType::Click);
      if (clickTarget && under && HandlerFor(under, PointerEventType::Click) == clickTarget)
        Send(clickTarget, PointerEventType::Click, ev);
      break;
    }
  }
}

}  // namespace zv
