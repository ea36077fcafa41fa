#pragma once
#include <cstddef>
#include <istream>
#include <string>

namespace zv {

// `in` to its end in `out`, at most `limit` bytes: false past them (`tooLarge`; a device that never
// ends would fill the memory) or on a read error.
bool ReadAtMost(std::istream& in, std::size_t limit, std::string& out, bool& tooLarge);

}  // namespace zv
