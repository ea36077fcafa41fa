#pragma once
// Mouse and fingers as pointers. The mouse is pointer 0; each finger gets the lowest free id from 1
// for as long as it touches, so a second finger never takes over the first one's drag. Pointers
// that the system loses (focus gone, a touch cancelled, a finger that went down twice) are released
// off the screen, which ends a drag without a drop and clicks nothing.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Backend.h"

namespace zv {

class PointerTracker {
 public:
  explicit PointerTracker(std::vector<InputEvent>& out) : out_(out) {}

  void MouseDown(Vec2 p);
  void MouseMove(Vec2 p);
  void MouseUp(Vec2 p);
  void FingerDown(std::int64_t touch, std::int64_t finger, Vec2 p);
  void FingerMove(std::int64_t touch, std::int64_t finger, Vec2 p);
  void FingerUp(std::int64_t touch, std::int64_t finger, Vec2 p);
  // Releases every held pointer without a click or a drop.
  void CancelAll();
  bool AnyDown() const { return mouseDown_ || !fingers_.empty(); }

  static constexpr int kMouse = 0;
  // Where cancelled pointers are released: far outside any view.
  static constexpr float kNowhere = -1e6f;

 private:
  void Emit(RawPointer kind, int id, Vec2 p);
  int FreeId() const;
  std::vector<InputEvent>& out_;
  bool mouseDown_ = false;
  struct Finger {
    int id;
    Vec2 last;
  };
  std::map<std::pair<std::int64_t, std::int64_t>, Finger> fingers_;
};

}  // namespace zv
