#pragma once
// The one rule for an address handed to the operating system to open, that every backend keeps and
// the trace follows: http, https and mailto only, with no spaces, control characters or quotes and
// no leading '-', so that nothing but an address reaches the system's opener.
#include <string>

#include "engine/core/Text.h"

namespace zv {

inline bool OpenableAddress(const std::string& url) {
  if (url.empty() || url.size() > 8192 || url[0] == '-') return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\') return false;
  const std::string lower = AsciiLower(url.substr(0, 8));
  return lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0 || lower.rfind("mailto:", 0) == 0;
}

}  // namespace zv
