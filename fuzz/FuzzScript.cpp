// The input script reader on any bytes; every command it takes holds numbers in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = zv::ParseInputScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
  for (const auto& c : parsed.commands)
    if (!std::isfinite(c.time) || c.time < 0 || !std::isfinite(c.point.x) || !std::isfinite(c.point.y) ||
        !std::isfinite(c.point2.x) || !std::isfinite(c.point2.y) || c.finger < 0 || c.width < 0 || c.height < 0)
      std::abort();
  return 0;
}
