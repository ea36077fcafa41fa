#pragma once
// The one reader of sound files: WAV (16-bit PCM or 32-bit float) and Ogg Vorbis, told apart by the
// name's ending (.ogg, in any case, is Ogg Vorbis). The asset index reads a clip's length from the
// header alone; the mixer's side decodes the samples, whole or piece by piece.
#include <cstdint>
#include <memory>
#include <string>

namespace zv {

struct AudioFormat {
  long long frames = 0;  // the exact length, from the header
  int rate = 0;
  int channels = 0;
};

class AudioFile {
 public:
  enum class Codec { Wav, Vorbis };
  // Reads the header; null, with `error` saying why, when the file is not a sound this reads.
  static std::unique_ptr<AudioFile> Open(const std::string& file, std::string& error);
  // The header alone.
  static bool Probe(const std::string& file, AudioFormat& out, std::string& error);

  virtual ~AudioFile();
  const AudioFormat& format() const { return format_; }
  Codec codec() const { return codec_; }
  // Up to `frames` frames of 16-bit samples into `out`, interleaved. The number read: 0 at the end,
  // -1 where the data breaks off (what was read before stands).
  virtual long Read(std::int16_t* out, long frames) = 0;
  // Back to the first frame; false when the file cannot go back.
  virtual bool Rewind() = 0;

 protected:
  explicit AudioFile(Codec c) : codec_(c) {}
  AudioFormat format_;

 private:
  Codec codec_;
};

}  // namespace zv
