/*
 * Gathers a stream block by block in a local string, so the caller's `out` changes only on
 * success.
 */
#include "engine/core/BoundedRead.h"

#include <utility>

namespace zv {

bool ReadAtMost(std::istream& in, std::size_t limit, std::string& out, bool& tooLarge) {
  tooLarge = false;
  std::string text;
  char buf[1 << 16];
  // A short last block fails the read, yet gcount still tells of its bytes.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<std::size_t>(in.gcount()));
    if (text.size() > limit) {
      tooLarge = true;
      return false;
    }
  }
  if (in.bad()) return false;
  out = std::move(text);
  return true;
}

}  // namespace zv
