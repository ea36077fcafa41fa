#pragma once
// Keeps the mixed output below full scale without clipping it: a peak limiter that looks a few
// milliseconds ahead. The output runs that much late; where a sum would pass the ceiling, the gain
// has already gone down smoothly over the look-ahead to just what the peak needs, and it comes
// back up slowly afterwards (a fast release would follow the waveform and distort it). A sound
// that stays below the ceiling passes sample for sample, only late. Stereo frames, one gain for both
// channels, so that the picture does not move. Not thread-safe: the owner locks.
#include <deque>
#include <vector>

namespace zv {

class Limiter {
 public:
  static constexpr float kCeiling = 0.966f;       // -0.3 dBFS: room for the conversion to 16 bits
  static constexpr float kLookAheadSeconds = 0.005f;
  static constexpr float kReleaseSeconds = 0.25f;  // the time constant of the way back up

  explicit Limiter(int rate);
  // In place: `frames` interleaved stereo frames in, the same number out, `latency()` frames late.
  void Process(float* stereo, int frames);
  int latency() const { return look_; }
  // The gain applied to the last frame given out.
  float gain() const { return gain_; }

 private:
  int look_;
  float release_;                 // per frame, towards 1
  std::vector<float> delay_;      // the last `look_` frames in, interleaved
  std::size_t at_ = 0;            // where the oldest of them is
  std::vector<float> need_;       // per frame in the delay line: the gain its peak needs (ring)
  std::deque<std::pair<long long, float>> min_;  // the least need in the window, ascending need
  long long n_ = 0;               // frames taken in so far
  float held_ = 1;                // the least need, released slowly upwards
  std::vector<float> box_;        // the last `look_` held values, for their running mean
  double boxSum_ = 0;
  std::size_t boxAt_ = 0;
  float gain_ = 1;
};

}  // namespace zv
