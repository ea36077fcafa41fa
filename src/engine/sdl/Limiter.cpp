#include "engine/sdl/Limiter.h"

#include <algorithm>
#include <cmath>

namespace zv {

Limiter::Limiter(int rate)
    : look_(std::max(1, static_cast<int>(std::lround(kLookAheadSeconds * static_cast<float>(rate > 0 ? rate : 48000))))),
      release_(1.f - std::exp(-1.f / (kReleaseSeconds * static_cast<float>(rate > 0 ? rate : 48000)))),
      delay_(2 * static_cast<std::size_t>(look_), 0.f),
      box_(static_cast<std::size_t>(look_), 1.f),
      boxSum_(look_) {}

// For each frame in: the gain its peak needs (1 when it is below the ceiling). The least need over
// the look-ahead window, held and let go slowly, then averaged over the window: a frame that needs a
// gain g is given out when every value the mean took in was at most g, so it leaves at g or below.
void Limiter::Process(float* stereo, int frames) {
  const std::size_t look = static_cast<std::size_t>(look_);
  for (int i = 0; i < frames; ++i) {
    float l = stereo[2 * i], r = stereo[2 * i + 1];
    float peak = std::max(std::fabs(l), std::fabs(r));
    float need = peak > kCeiling ? kCeiling / peak : 1.f;
    // The sliding minimum over the last look_ + 1 frames in.
    while (!min_.empty() && min_.back().second >= need) min_.pop_back();
    min_.emplace_back(n_, need);
    while (min_.front().first <= n_ - look_ - 1) min_.pop_front();
    float least = min_.front().second;
    held_ = std::min(least, held_ + (1.f - held_) * release_);
    boxSum_ += static_cast<double>(held_) - static_cast<double>(box_[boxAt_]);
    box_[boxAt_] = held_;
    boxAt_ = (boxAt_ + 1) % look;
    float g = static_cast<float>(boxSum_ / static_cast<double>(look_));
    // Out goes the frame that came in look_ frames ago; in its place the new one waits.
    float ol = delay_[2 * at_], orr = delay_[2 * at_ + 1];
    delay_[2 * at_] = l;
    delay_[2 * at_ + 1] = r;
    at_ = (at_ + 1) % look;
    ++n_;
    gain_ = std::min(g, 1.f);
    // The mean's rounding must not let a peak through.
    stereo[2 * i] = std::clamp(ol * gain_, -kCeiling, kCeiling);
    stereo[2 * i + 1] = std::clamp(orr * gain_, -kCeiling, kCeiling);
  }
}

}  // namespace zv
