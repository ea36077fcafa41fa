#pragma once
// The grown-ups' windows come and go alike: the backdrop on and the window growing from nothing with
// a little overshoot; then shrinking back to nothing, and both off.
#include <functional>

#include "platform/Component.h"

namespace zv::PopupWindow {

inline constexpr float kOpenClose = 0.8f;

void Open(GameObject* backdrop, GameObject* window);
// Shrinks the window away; `closed` runs once it is gone (at once when there is no window).
void Close(GameObject* window, std::function<void()> closed);
// What a closed window leaves: the window at scale 0 and off, the backdrop off.
void Hide(GameObject* backdrop, GameObject* window);

}  // namespace zv::PopupWindow
