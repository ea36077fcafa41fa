/*
 * Turns raw mouse and finger calls into pointer events appended to the caller's vector, and
 * remembers what is held, so that each Down it sends is matched by one Up before that id goes down
 * again. Moves and releases of something not held send nothing.
 */
#include "engine/sdl/PointerTracker.h"

namespace zv {

void PointerTracker::Emit(RawPointer kind, int id, Vec2 p) {
  InputEvent e;
  e.kind = InputEvent::Pointer;
  e.pointer = kind;
  e.pointerId = id;
  e.screen = p;
  out_.push_back(e);
}

// The lowest id above 0 that no held finger has: with 1 and 3 held it gives 2.
int PointerTracker::FreeId() const {
  for (int id = 1;; ++id) {
    bool used = false;
    for (auto& [key, f] : fingers_) used = used || f.id == id;
    if (!used) return id;
  }
}

void PointerTracker::MouseDown(Vec2 p) {
  // A press while already pressed means the release was lost (it happened outside the window).
  if (mouseDown_) Emit(RawPointer::Up, kMouse, {kNowhere, kNowhere});
  mouseDown_ = true;
  Emit(RawPointer::Down, kMouse, p);
}

void PointerTracker::MouseMove(Vec2 p) {
  if (mouseDown_) Emit(RawPointer::Move, kMouse, p);
}

void PointerTracker::MouseUp(Vec2 p) {
  if (!mouseDown_) return;
  mouseDown_ = false;
  Emit(RawPointer::Up, kMouse, p);
}

void PointerTracker::FingerDown(std::int64_t touch, std::int64_t finger, Vec2 p) {
  auto key = std::make_pair(touch, finger);
  if (auto it = fingers_.find(key); it != fingers_.end()) {
    Emit(RawPointer::Up, it->second.id, {kNowhere, kNowhere});
    // Erased before FreeId() runs, so the finger's old id counts as free and may be given to it
    // again.
    fingers_.erase(it);
  }
  int id = FreeId();
  fingers_[key] = {id, p};
  Emit(RawPointer::Down, id, p);
}

void PointerTracker::FingerMove(std::int64_t touch, std::int64_t finger, Vec2 p) {
  auto it = fingers_.find({touch, finger});
  if (it == fingers_.end()) return;
  it->second.last = p;
  Emit(RawPointer::Move, it->second.id, p);
}

void PointerTracker::FingerUp(std::int64_t touch, std::int64_t finger, Vec2 p) {
  auto it = fingers_.find({touch, finger});
  if (it == fingers_.end()) return;
  // Read before the erase, which leaves `it` invalid.
  int id = it->second.id;
  fingers_.erase(it);
  Emit(RawPointer::Up, id, p);
}

void PointerTracker::CancelAll() {
  if (mouseDown_) {
    mouseDown_ = false;
    Emit(RawPointer::Up, kMouse, {kNowhere, kNowhere});
  }
  for (auto& [key, f] : fingers_) Emit(RawPointer::Up, f.id, {kNowhere, kNowhere});
  // With the map empty, late moves and releases of these fingers are ignored.
  fingers_.clear();
}

}  // namespace zv
