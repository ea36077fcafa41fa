#pragma once
// Keys and screen; pointer input reaches components as PointerEvents (Component.h).
#include "platform/Math.h"

namespace zv {

enum class Key { Back };

namespace Input {
// True in the frame in which the key went down.
bool GetKeyDown(Key k);
// Takes this frame's press for the caller: GetKeyDown is false for it for the rest of the frame.
void UseKeyDown(Key k);
}  // namespace Input

namespace Screen {
int width();
int height();
bool fullScreen();
// Asks for a windowed (or full-screen) resolution; the backend applies it.
void SetResolution(int width, int height, bool fullScreen);
}  // namespace Screen

}  // namespace zv
