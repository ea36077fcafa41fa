#pragma once
// The game clock and the shared random generator.
#include <cstdint>

namespace zv {

namespace Time {
// Seconds since the app started, as of the start of this frame (0 in the first frame).
double time();
// This frame's duration, and the physics step (0.02 s).
float deltaTime();
float fixedDeltaTime();
std::uint64_t frameCount();
}  // namespace Time

// One generator for the whole app; the app never seeds it, tests do from the command line.
namespace Random {
// Lower bound included, upper bound excluded; returns minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// Both bounds included.
float Range(float minInclusive, float maxInclusive);
}  // namespace Random

}  // namespace zv
