// The settings store's reader on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/PrefsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zv::ParsePrefs(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
