/*
 * Holds ShortestFloatByPrintf and ShortestFloat to the exact characters std::to_chars writes for
 * the same float, on chosen edge values, then generated ones for the printf form, then a few for
 * ShortestFloat.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "engine/core/FloatText.h"

namespace zv {
namespace {

// to_chars adds no terminating null, so the string's end comes from the returned pointer.
std::string ToChars(float v) {
  char b[64];
  auto r = std::to_chars(b, b + sizeof b, v);
  return std::string(b, r.ptr);
}

TEST(FloatText, PrintfFormWritesWhatToCharsWrites) {
  // Includes the largest finite float, the smallest normal and subnormal ones, and negative zero,
  // whose sign must survive as "-0".
  const float cases[] = {0.1f, 0.9f, 1.f, -1.5f, 100.f, 1e6f, 1234567.f, 123456792.f, 1e10f, 3.4028235e38f,
                         1e-5f, 0.0001f, 0.00012345f, 1.17549435e-38f, 1e-45f, 2.5f, 0.3333333f, -0.f, 0.f,
                         16777216.f, 0.02f, 60.f, 1280.f, 0.001f,
                         std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  for (float v : cases) EXPECT_EQ(ShortestFloatByPrintf(v), ToChars(v)) << ToChars(v);
}

TEST(FloatText, PrintfFormAgreesOverTheWholeRange) {
  // Random bit patterns cover every exponent; game-like values cover the usual ones.
  std::mt19937 rng(7);
  // With no bounds given, the range is 0 to the type's maximum, so any 32-bit pattern can come up.
  std::uniform_int_distribution<std::uint32_t> bits;
  std::uniform_real_distribution<float> game(-2000.f, 2000.f);
  int differ = 0;
  for (int i = 0; i < 200000; ++i) {
    float v = i % 2 ? std::bit_cast<float>(bits(rng)) : game(rng);
    if (v != v) continue;  // NaN payloads print alike but are not values the game writes
    // The increment runs on each mismatch, but only the first five are printed; the total is
    // checked after the loop.
    if (ShortestFloatByPrintf(v) != ToChars(v) && ++differ <= 5) ADD_FAILURE() << ToChars(v) << " vs " << ShortestFloatByPrintf(v);
  }
  EXPECT_EQ(differ, 0);
}

TEST(FloatText, ShortestFloatIsToCharsHere) {
  for (float v : {0.1f, 12.5f, 1e-7f}) EXPECT_EQ(ShortestFloat(v), ToChars(v));
}

}  // namespace
}  // namespace zv
