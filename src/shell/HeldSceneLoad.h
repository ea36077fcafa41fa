#pragma once
// The held scene load that the scene loaders share: the scene is prepared in the background and
// shown once it is ready and `minimum()` seconds (read when it is ready) have passed since the request.
#include <functional>
#include <string>

#include "platform/Coroutine.h"

namespace zv {

// Run it as a timed sequence of the component that asks (StartCoroutine), which it ends with.
// `onFailed` runs when the scene cannot be shown (unknown, no file, or a file with faults).
Task HeldSceneLoad(std::string sceneName, std::function<float()> minimum, std::function<void()> onFailed = {});

}  // namespace zv
