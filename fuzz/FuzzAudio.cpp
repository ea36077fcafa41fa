// The sound file reader on any bytes, as a WAV and as an Ogg Vorbis file: the header, then a few
// blocks of samples.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/AudioFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string base = "/tmp/zv-fuzz-audio-" + std::to_string(getpid());
  for (const char* ext : {".wav", ".ogg"}) {
    const std::string file = base + ext;
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    zv::AudioFormat format;
    std::string error;
    zv::AudioFile::Probe(file, format, error);
    if (auto f = zv::AudioFile::Open(file, error)) {
      std::vector<std::int16_t> buf(4096 * 8);
      const long frames = static_cast<long>(buf.size()) / std::max(1, f->format().channels);
      for (int i = 0; i < 4 && f->Read(buf.data(), frames) > 0; ++i) {
      }
    }
  }
  return 0;
}
