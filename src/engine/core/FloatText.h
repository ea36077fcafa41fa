#pragma once
// The shortest text that reads back as the same float ("0.1" for 0.1f), as std::to_chars writes
// it: fixed or scientific, whichever is shorter, fixed on a tie.
#include <string>

namespace zv {

std::string ShortestFloat(float v);
// The same built from printf, for standard libraries without a float to_chars (libc++ 13, the
// browser build's); ShortestFloat uses it there.
std::string ShortestFloatByPrintf(float v);

}  // namespace zv
