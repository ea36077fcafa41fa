#pragma once
// ASCII letter case. Asset paths, file extensions, colour names, addresses and language codes are
// compared without regard to case, the same way whatever the C library's locale.
#include <cstddef>
#include <string>

namespace zv {

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string AsciiLower(std::string s) {
  for (char& c : s) c = AsciiLower(c);
  return s;
}

// At most `maxBytes` of a UTF-8 text for a message, cut where a character starts (so that the
// message stays UTF-8), with "..." when something was cut.
inline std::string Utf8Excerpt(const std::string& s, std::size_t maxBytes = 40) {
  if (s.size() <= maxBytes) return s;
  std::size_t n = maxBytes;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n) + "...";
}

}  // namespace zv
