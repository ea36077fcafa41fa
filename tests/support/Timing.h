#pragma once
namespace zvtest {
// Seconds in a frame at the default 60 fps: the tolerance of timing checks.
inline constexpr double kFrame = 1.0 / 60.0;
}  // namespace zvtest
