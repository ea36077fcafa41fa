#pragma once
// ASCII letter case. Asset paths, file extensions, colour names, addresses and language codes are
// compared without regard to case, the same way whatever the C library's locale.
#include <string>

namespace zv {

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string AsciiLower(std::string s) {
  for (char& c : s) c = AsciiLower(c);
  return s;
}

}  // namespace zv
