/*
 * Opens a sound file by its extension and serves it as interleaved 16-bit samples, whether it
 * holds PCM, 32-bit float or Ogg Vorbis. AudioFile::Open picks one of two readers, whose own Open
 * parses the header, passes its numbers through CheckFormat and only then fills format_. Read then
 * moves forward through the samples and Rewind goes back to the first one, both relying on what a
 * successful Open left behind. Probe takes the same route but keeps just the format, so no samples
 * are handed out.
 */
#include "engine/core/AudioFile.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/core/Text.h"

namespace zv {
namespace {

// Assembled byte by byte, so the result does not depend on the host's byte order: 44 AC 00 00
// gives 0xAC44, 44100. The casts come before the shifts so that a high top byte is not shifted
// into the sign bit of an int.
std::uint32_t Le32(const unsigned char* p) {
  return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}
std::uint16_t Le16(const unsigned char* p) { return std::uint16_t(p[1] << 8 | p[0]); }

// NaN and infinities become silence, and the rest is clamped before scaling so the cast cannot
// overflow. The scale is symmetric: 1.0 gives 32767 and -1.0 gives -32767, so -32768 is not
// produced.
std::int16_t ToInt16(float v) {
  v = std::clamp(std::isfinite(v) ? v : 0.f, -1.f, 1.f);
  return static_cast<std::int16_t>(std::lround(v * 32767.f));
}

// What a header may say before anything is sized from it: a rate or a channel count past these is a
// file that lies (a rate of 2^31 read as a signed number is negative), not a sound to play.
constexpr long kMinRate = 1000, kMaxRate = 384000;
constexpr long kMaxChannels = 8;
constexpr double kMaxSeconds = 4 * 3600.0;

// Empty when the header's numbers are within bounds, else what is wrong.
std::string CheckFormat(long long rate, long long channels, long long frames) {
  // The rate must be checked first, because the length check below divides by it.
  if (rate < kMinRate || rate > kMaxRate)
    return "the rate " + std::to_string(rate) + " Hz is outside " + std::to_string(kMinRate) + ".." + std::to_string(kMaxRate);
  if (channels < 1 || channels > kMaxChannels)
    return std::to_string(channels) + " channels, expected 1 to " + std::to_string(kMaxChannels);
  // Exactly four hours still passes: at 48000 Hz that is 691200000 frames.
  if (frames < 0 || static_cast<double>(frames) / static_cast<double>(rate) > kMaxSeconds)
    return "a length of " + std::to_string(frames) + " frames, more than " + std::to_string(static_cast<int>(kMaxSeconds / 3600)) +
           " hours";
  return "";
}

bool EndsWithOgg(const std::string& file) {
  if (file.size() < 4) return false;
  return AsciiLower(file.substr(file.size() - 4)) == ".ogg";
}

// Between calls in_ stands at the next unread frame and left_ holds the data bytes from there on;
// Read and Rewind must change the two together.
class WavFile : public AudioFile {
 public:
  WavFile() : AudioFile(Codec::Wav) {}

  // Walks the chunks to the data; frames, rate and channels from the fmt chunk.
  bool Open(const std::string& file, std::string& error) {
    in_.open(file, std::ios::binary);
    if (!in_) {
      error = "cannot read";
      return false;
    }
    in_.seekg(0, std::ios::end);
    const std::uint64_t size = static_cast<std::uint64_t>(in_.tellg());
    in_.seekg(0);
    unsigned char h[12];
    if (!in_.read(reinterpret_cast<char*>(h), 12) || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0) {
      error = "not a WAV file";
      return false;
    }
    bool haveFormat = false;
    unsigned format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    for (;;) {
      unsigned char ch[8];
      if (!in_.read(reinterpret_cast<char*>(ch), 8)) {
        error = "no data chunk";
        return false;
      }
      const std::uint32_t len = Le32(ch + 4);
      if (std::memcmp(ch, "fmt ", 4) == 0) {
        // Zeroed because a fmt chunk may be as short as 16 bytes, and only the bytes it has are
        // read.
        unsigned char f[40] = {};
        if (len < 16 || !in_.read(reinterpret_cast<char*>(f), std::min<std::uint32_t>(len, 40))) {
          error = "bad fmt chunk";
          return false;
        }
        format = Le16(f);
        channels = Le16(f + 2);
        rate = Le32(f + 4);
        blockAlign_ = Le16(f + 12);
        bits = Le16(f + 14);
        if (format == 0xFFFE && len >= 40) format = Le16(f + 24);  // extensible: the sub-format's code
        haveFormat = true;
        if (len > 40) in_.seekg(len - 40, std::ios::cur);
        // RIFF pads chunks of odd length to an even offset; without this step the next chunk
        // header would be read one byte early.
        if (len & 1) in_.seekg(1, std::ios::cur);
      } else if (std::memcmp(ch, "data", 4) == 0) {
        if (!haveFormat) {
          error = "data chunk before fmt chunk";
          return false;
        }
        pcm16_ = format == 1 && bits == 16;
        bool float32 = format == 3 && bits == 32;
        if (!pcm16_ && !float32) {
          error = "unsupported encoding (format " + std::to_string(format) + ", " + std::to_string(bits) +
                  " bits); expected 16-bit PCM or 32-bit float";
          return false;
        }
        // Stereo 16-bit must give 2 * 16 / 8 = 4. Passing this also means blockAlign_ is not zero,
        // which the divisions below and in Read depend on.
        if (channels == 0 || rate == 0 || blockAlign_ != channels * bits / 8) {
          error = "bad fmt chunk";
          return false;
        }
        // A writer that stopped early leaves a size larger than the file: count what is there.
        dataStart_ = static_cast<std::uint64_t>(in_.tellg());
        dataBytes_ = std::min<std::uint64_t>(len, size > dataStart_ ? size - dataStart_ : 0);
        left_ = dataBytes_;
        // Rounds down to whole frames: 402 bytes at 4 bytes a frame count as 100, and Read leaves
        // the last 2 bytes alone.
        format_.frames = static_cast<long long>(dataBytes_ / blockAlign_);
        if (std::string bad = CheckFormat(rate, channels, format_.frames); !bad.empty()) {
          error = "bad fmt chunk: " + bad;
          return false;
        }
        format_.rate = static_cast<int>(rate);
        format_.channels = static_cast<int>(channels);
        return true;
      } else {
        // Widened before the pad byte is added, so a length near 2^32 does not wrap. A skip past
        // the end of the file makes the next header read fail, which ends the loop.
        in_.seekg(static_cast<std::streamoff>(len) + (len & 1), std::ios::cur);
      }
    }
  }

  long Read(std::int16_t* out, long frames) override {
    if (frames <= 0) return 0;
    // Near the end fewer frames come back than were asked for, then 0; -1 is kept for a failed
    // read.
    std::uint64_t want = std::min<std::uint64_t>(static_cast<std::uint64_t>(frames), left_ / blockAlign_);
    if (want == 0) return 0;
    buf_.resize(static_cast<std::size_t>(want * blockAlign_));
    if (!in_.read(reinterpret_cast<char*>(buf_.data()), static_cast<std::streamsize>(buf_.size()))) return -1;
    left_ -= buf_.size();
    const std::size_t samples = static_cast<std::size_t>(want) * static_cast<std::size_t>(format_.channels);
    for (std::size_t i = 0; i < samples; ++i) {
      if (pcm16_) {
        out[i] = static_cast<std::int16_t>(Le16(buf_.data() + i * 2));
      } else {
        std::uint32_t u = Le32(buf_.data() + i * 4);
        float v;
        std::memcpy(&v, &u, 4);
        out[i] = ToInt16(v);
      }
    }
    return static_cast<long>(want);
  }

  bool Rewind() override {
    // A failed read leaves the stream's fail bit set, and seekg would then do nothing.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(dataStart_));
    left_ = dataBytes_;
    return static_cast<bool>(in_);
  }

 private:
  std::ifstream in_;
  unsigned blockAlign_ = 0;
  bool pcm16_ = false;
  std::uint64_t dataStart_ = 0, dataBytes_ = 0, left_ = 0;
  std::vector<unsigned char> buf_;
};

class VorbisFile : public AudioFile {
 public:
  VorbisFile() : AudioFile(Codec::Vorbis) {}
  ~VorbisFile() override {
    // Only a handle that ov_fopen accepted may be cleared here.
    if (open_) ov_clear(&vf_);
  }

  bool Open(const std::string& file, std::string& error) {
    int r = ov_fopen(file.c_str(), &vf_);
    if (r != 0) {
      error = r == OV_ENOTVORBIS ? "not an Ogg Vorbis file"
                                 : "cannot read as Ogg Vorbis (error " + std::to_string(r) + ")";
      return false;
    }
    // Set before the checks below, so that a file they refuse is still released by the destructor.
    open_ = true;
    vorbis_info* info = ov_info(&vf_, -1);
    ogg_int64_t frames = ov_pcm_total(&vf_, -1);
    if (!info || frames < 0) {
      error = "cannot find the stream's length";
      return false;
    }
    if (std::string bad = CheckFormat(info->rate, info->channels, frames); !bad.empty()) {
      error = "bad identification header: " + bad;
      return false;
    }
    format_.frames = frames;
    format_.rate = static_cast<int>(info->rate);
    format_.channels = info->channels;
    return true;
  }

  long Read(std::int16_t* out, long frames) override {
    const int bytesPerFrame = 2 * format_.channels;
    for (;;) {
      int section = 0;
      // The size is an int in bytes, hence the cap: 2^20 frames of 8 channels make 16777216 bytes,
      // which fits. The last numbers ask for little-endian, 2-byte, signed samples. One call may
      // return far less than asked, so a short count does not mean the end; 0 does.
      long n = ov_read(&vf_, reinterpret_cast<char*>(out), static_cast<int>(std::min<long>(frames, 1 << 20) * bytesPerFrame), 0, 2, 1,
                       &section);
      if (n == OV_HOLE) continue;  // a gap in the data: skip it, as players do
      if (n < 0) return -1;
      return n / bytesPerFrame;
    }
  }

  bool Rewind() override { return ov_pcm_seek(&vf_, 0) == 0; }

 private:
  OggVorbis_File vf_{};
  bool open_ = false;
};

}  // namespace

AudioFile::~AudioFile() = default;

// The extension alone decides: whatever does not end in .ogg, in any letter case, is tried as WAV
// and refused by its header if it is something else. On failure the half-opened reader is
// destroyed and the caller gets null with `error` set.
std::unique_ptr<AudioFile> AudioFile::Open(const std::string& file, std::string& error) {
  if (EndsWithOgg(file)) {
    auto f = std::make_unique<VorbisFile>();
    if (!f->Open(file, error)) return nullptr;
    return f;
  }
  auto f = std::make_unique<WavFile>();
  if (!f->Open(file, error)) return nullptr;
  return f;
}

bool AudioFile::Probe(const std::string& file, AudioFormat& out, std::string& error) {
  auto f = Open(file, error);
  if (!f) return false;
  // Copied out because the reader, and the file it holds open, go away on return.
  out = f->format();
  return true;
}

}  // namespace zv
