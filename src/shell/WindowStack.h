#pragma once
// The windows open over a scene, the last opened on top, as the device's Back key sees them: Back
// closes the topmost window and goes no further in that frame, as a phone's Back does. A window
// comes in as it opens and leaves as it starts to close; a window whose component is gone counts
// for nothing.
#include <functional>

#include "platform/Component.h"

namespace zv::WindowStack {

// `owner` opened a window that `close` closes (as its own close button does). Opening again moves
// it to the top.
void Opened(Component* owner, std::function<void()> close);
// `owner`'s window is closing or closed.
void Closed(Component* owner);
bool IsOpen(const Component* owner);
// When Back went down in this frame and a window is open: the topmost closes and the press is used
// up for everyone else in the frame (true). Otherwise nothing (false).
bool Back();

}  // namespace zv::WindowStack
