// The picture readers of the asset index on any bytes, as a PNG, an SVG and a JPEG: the size from
// the header and an SVG's weight, checked before anything would decode or size a picture from them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/AssetIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string root = "/tmp/zv-fuzz-picture-" + std::to_string(getpid());
  static const bool made = std::filesystem::create_directories(root + "/resources") || true;
  (void)made;
  for (const char* name : {"a.png", "b.svg", "c.jpg"})
    std::ofstream(root + "/resources/" + name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  zv::AssetIndex index(root, [](const std::string&) {});
  for (const char* path : {"a", "b", "c"}) {
    if (auto s = index.Sprite(path)) {
      // What the index takes is within the bounds that drawing relies on.
      if (s->width < 0 || s->height < 0 || s->width > zv::AssetIndex::kMaxPictureSide ||
          s->height > zv::AssetIndex::kMaxPictureSide)
        std::abort();
    }
  }
  return 0;
}
