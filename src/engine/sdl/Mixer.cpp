#include "engine/sdl/Mixer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zv {

ClipKind KindOfClip(const std::string& path) {
  std::string p;
  p.reserve(path.size());
  for (unsigned char c : path) p += static_cast<char>(std::tolower(c));
  auto starts = [&](const char* prefix) { return p.rfind(prefix, 0) == 0; };
  if (starts("music/")) return ClipKind::Music;
  if (starts("sound/en/") || starts("sound/ru/") || starts("sound/letters/")) return ClipKind::Speech;
  if (starts("sound/") && p.find('/', 6) == std::string::npos) return ClipKind::Speech;
  const std::size_t slash = p.rfind('/');
  if (p.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, "word") == 0) return ClipKind::Speech;
  return ClipKind::Effect;
}

Mixer::Mixer(int outputRate)
    : rate_(outputRate > 0 ? outputRate : 48000),
      ramp_(std::max(1, rate_ / 60)),
      release_(std::max(1, rate_ / 500)),
      duckDown_((1 - kDuckLevel) / (kDuckDownSeconds * static_cast<float>(rate_))),
      duckUp_((1 - kDuckLevel) / (kDuckUpSeconds * static_cast<float>(rate_))) {}

double Mixer::Step(const ClipSamples& c, float pitch) const {
  // The engine counts a pitch of 0 or less as 1 for a clip's length; so does the mixer.
  double p = pitch > 0 ? pitch : 1;
  double step = static_cast<double>(c.rate) / rate_ * p;
  // A clip's rate comes from its file: one that is not a positive number would step backwards, before
  // the samples, or nowhere. Such a clip is not played (0).
  return c.rate > 0 && std::isfinite(step) && step > 0 ? step : 0;
}

void Mixer::Release(Voice& v) {
  if (v.delay > 0 || v.paused) {
    // Silent now anyway: gone at the next render.
    v.delay = 0;
    v.paused = false;
    v.releaseLeft = 0;
  } else if (v.releaseLeft < 0) {
    v.releaseLeft = release_;
  }
}

void Mixer::Play(std::uint64_t source, std::shared_ptr<const ClipSamples> clip, float volume, float pitch, bool loop,
                 double delaySeconds, ClipKind kind) {
  for (auto& v : voices_)
    if (v.source == source && !v.oneShot) Release(v);
  if (!clip || clip->frames <= 0 || clip->channels <= 0 || Step(*clip, pitch) <= 0) return;
  Voice v;
  v.source = source;
  v.step = Step(*clip, pitch);
  v.clip = std::move(clip);
  v.loop = loop;
  v.kind = kind;
  v.delay = delaySeconds > 0 ? std::llround(delaySeconds * rate_) : 0;
  v.gain = v.target = std::max(0.f, volume);
  voices_.push_back(std::move(v));
}

void Mixer::OneShot(std::uint64_t source, std::shared_ptr<const ClipSamples> clip, float volume, float pitch,
                    ClipKind kind) {
  if (!clip || clip->frames <= 0 || clip->channels <= 0 || Step(*clip, pitch) <= 0) return;
  Voice v;
  v.source = source;
  v.oneShot = true;
  v.kind = kind;
  v.step = Step(*clip, pitch);
  v.clip = std::move(clip);
  v.gain = v.target = std::max(0.f, volume);
  // A one-shot on a paused source waits with it.
  for (auto& o : voices_)
    if (o.source == source && o.paused) v.paused = true;
  voices_.push_back(std::move(v));
}

void Mixer::Stop(std::uint64_t source) {
  for (auto& v : voices_)
    if (v.source == source) Release(v);
}

void Mixer::SetVolume(std::uint64_t source, float volume) {
  volume = std::max(0.f, volume);
  for (auto& v : voices_) {
    if (v.source != source || v.oneShot || v.releaseLeft >= 0) continue;
    v.target = volume;
    // A voice that has not started yet takes the volume at once.
    if (v.delay > 0) {
      v.gain = volume;
      v.rampLeft = 0;
      continue;
    }
    v.rampLeft = ramp_;
    v.gainStep = (v.target - v.gain) / static_cast<float>(ramp_);
  }
}

void Mixer::SetPaused(std::uint64_t source, bool paused) {
  for (auto& v : voices_)
    if (v.source == source) v.paused = paused;
}

bool Mixer::Playing(std::uint64_t source) const {
  for (auto& v : voices_)
    if (v.source == source && v.releaseLeft < 0) return true;
  return false;
}

std::vector<std::uint64_t> Mixer::Sources() const {
  std::vector<std::uint64_t> s;
  for (auto& v : voices_)
    if (std::find(s.begin(), s.end(), v.source) == s.end()) s.push_back(v.source);
  return s;
}

bool Mixer::Mix(Voice& v, float* out, int frames) {
  // A loop faded right out (the music of another season, waiting for its scene) holds its place:
  // there is nothing to hear, and its decoder can rest. A clip with an end runs on, to end on time.
  if (v.loop && v.delay == 0 && v.rampLeft == 0 && v.releaseLeft < 0 && v.gain == 0 && v.target == 0) return true;
  const ClipSamples& c = *v.clip;
  const long long total = c.frames;
  const bool stereo = c.channels >= 2;
  // A stream counts its frames on round the loop; a whole clip wraps its position.
  const bool stream = c.stream();
  const long long ready = c.ready.load(std::memory_order_acquire);
  for (int i = 0; i < frames; ++i) {
    if (v.delay > 0) {
      --v.delay;
      continue;
    }
    if (!v.loop && v.pos >= static_cast<double>(total)) return false;
    long long i0 = static_cast<long long>(v.pos);
    long long i1 = i0 + 1;
    if (stream) {
      if (!v.loop && i1 >= total) i1 = i0;
    } else if (i1 >= total) {
      i1 = v.loop ? 0 : i0;  // a loop runs on into its start, without a seam
    }
    // Still being decoded: wait here (this happens only if decoding falls behind real time).
    if (std::max(i0, i1) >= ready && (stream || ready < total)) break;
    float f = static_cast<float>(v.pos - static_cast<double>(i0));
    float l = c.At(i0, 0) + (c.At(i1, 0) - c.At(i0, 0)) * f;
    float r = stereo ? c.At(i0, 1) + (c.At(i1, 1) - c.At(i0, 1)) * f : l;

    float g = v.gain;
    if (v.rampLeft > 0) {
      v.gain += v.gainStep;
      if (--v.rampLeft == 0) v.gain = v.target;  // exactly the target, whatever rounding did
    }
    if (v.releaseLeft >= 0) {
      g *= static_cast<float>(v.releaseLeft) / static_cast<float>(release_);
      if (v.releaseLeft-- == 0) return false;
    }
    out[2 * i] += l * g;
    out[2 * i + 1] += r * g;

    v.pos += v.step;
    if (!stream && v.loop && v.pos >= static_cast<double>(total)) v.pos = std::fmod(v.pos, static_cast<double>(total));
  }
  // What the stream's decoder may write over: everything before the frame the next sample needs.
  if (stream) v.clip->consumed.store(static_cast<long long>(v.pos), std::memory_order_release);
  return true;
}

bool Mixer::Speaking(int frames) const {
  for (const Voice& v : voices_)
    if (v.kind == ClipKind::Speech && !v.paused && v.releaseLeft < 0 && v.delay < frames && (v.gain > 0 || v.target > 0) &&
        (v.loop || v.pos < static_cast<double>(v.clip->frames)))
      return true;
  return false;
}

void Mixer::Render(float* out, int frames) {
  std::fill(out, out + 2 * frames, 0.f);
  if (frames <= 0) return;
  under_.assign(2 * static_cast<std::size_t>(frames), 0.f);
  const bool speaking = Speaking(frames);
  for (std::size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    float* into = v.kind == ClipKind::Speech ? out : under_.data();
    if (v.paused || Mix(v, into, frames)) {
      ++i;
    } else {
      voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // The effects and the music glide down under speech and back up after it: quickly down, so that
  // a word's start is clear, slowly up, so that the pause between two words does not pump.
  for (int i = 0; i < frames; ++i) {
    if (speaking) {
      duck_ = std::max(kDuckLevel, duck_ - duckDown_);
    } else {
      duck_ = std::min(1.f, duck_ + duckUp_);
    }
    out[2 * i] += under_[2 * static_cast<std::size_t>(i)] * duck_;
    out[2 * i + 1] += under_[2 * static_cast<std::size_t>(i) + 1] * duck_;
  }
}

}  // namespace zv
