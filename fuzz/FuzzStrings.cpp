// The readers of strings.json and config.json on any bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/core/FileCheck.h"
#include "engine/core/LocalizationTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  zv::CheckConfigText(text);
  // The phrase table reads a file: the input goes to one of this process's own.
  static const std::string file = "/tmp/zv-fuzz-strings-" + std::to_string(getpid()) + ".json";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  zv::LocalizationTable table;
  table.Load(file, nullptr);
  table.Text("Exit", "English");
  return 0;
}
