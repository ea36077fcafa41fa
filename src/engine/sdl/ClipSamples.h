#pragma once
// The decoded samples of one clip, and the cache that decodes each clip once.
// Samples are 16-bit at the clip's own rate and channel count: half the memory of floats, and the
// mixer resamples anyway. Ogg clips are decoded in the background; `ready` says how far.
// A long clip (music) is not held whole: each voice that plays it gets a stream of its own, a ring
// of a few seconds that a decoder keeps filled ahead of the mixer, round the clip again and again.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Background.h"
#include "platform/Assets.h"

namespace zv {

struct ClipSamples {
  int rate = 0;
  int channels = 0;
  long long frames = 0;             // the clip's exact length, known before decoding
  // frames * channels, interleaved, allocated in full up front; or, for a stream, ring * channels.
  std::vector<std::int16_t> data;
  // Frames decoded so far; the mixer reads only below it. Equals `frames` once decoding is done.
  // For a stream it counts on past the end, round the clip: frame k is the clip's frame k % frames.
  std::atomic<long long> ready{0};
  // Streams only: the ring's size in frames, and the frame below which the mixer needs nothing more.
  long long ring = 0;
  mutable std::atomic<long long> consumed{0};

  bool stream() const { return ring > 0; }
  float At(long long frame, int channel) const {
    long long f = ring > 0 ? frame % ring : frame;
    return static_cast<float>(data[static_cast<std::size_t>(f * channels + channel)]) * (1.f / 32768.f);
  }
  // For tests and generated sounds: samples from -1..1 floats, interleaved.
  static std::shared_ptr<ClipSamples> FromFloats(int rate, int channels, const std::vector<float>& interleaved);
};

// Decodes an Ogg Vorbis or WAV file whole; null (with `error`) when it cannot.
std::shared_ptr<ClipSamples> DecodeClipFile(const std::string& file, std::string& error);

class ClipCache {
 public:
  using LogFn = std::function<void(const std::string&)>;
  explicit ClipCache(LogFn log = nullptr) : log_(std::move(log)) {}
  ~ClipCache();
  ClipCache(const ClipCache&) = delete;
  ClipCache& operator=(const ClipCache&) = delete;

  // The samples of `clip`, decoding it on first use. Null when the file cannot be decoded (reported once
  // through the log function).
  std::shared_ptr<const ClipSamples> Get(const ClipRef& clip);
  // Drops the samples of every clip not in `held`; voices that play them keep their own reference.
  void Sweep(const std::unordered_set<const AudioClip*>& held);
  std::size_t size() const;
  // Ogg clips are decoded in the background, a small first piece and then a second at a time.
  static constexpr double kFirstChunkSeconds = 0.1;
  // Clips longer than this are streamed, through rings of kRingSeconds.
  static constexpr double kStreamSeconds = 12;
  static constexpr double kRingSeconds = 3;

 private:
  struct Entry {
    std::weak_ptr<const AudioClip> clip;
    std::shared_ptr<ClipSamples> samples;  // null: the file could not be decoded
  };
  LogFn log_;
  mutable std::mutex mutex_;
  std::unordered_map<const AudioClip*, Entry> entries_;
  struct Decoder {
    std::weak_ptr<ClipSamples> samples;  // weak: a stream's decoder ends when its voice lets it go
    background::Repeating job;
  };
  std::vector<Decoder> decoders_;
};

}  // namespace zv
