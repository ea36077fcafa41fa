#include "engine/sdl/ClipSamples.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <chrono>
#include <iterator>

#include "engine/core/AudioFile.h"

namespace zv {
namespace {

std::int16_t ToInt16(float v) {
  v = std::clamp(v, -1.f, 1.f);
  return static_cast<std::int16_t>(std::lround(v * 32767.f));
}

// Decodes from the file's current position into s until `until` frames are ready (or the file ends).
// Returns false at the end of the file.
bool DecodeSome(AudioFile& f, ClipSamples& s, long long until) {
  long long have = s.ready.load(std::memory_order_relaxed);
  while (have < until) {
    long n = f.Read(s.data.data() + have * s.channels, static_cast<long>(std::min<long long>(until - have, 1 << 16)));
    if (n <= 0) {
      // The file ended early (or broke): the rest stays silent, so that the clip keeps the length
      // the engine was told. The buffer was zeroed when it was made.
      s.ready.store(s.frames, std::memory_order_release);
      return false;
    }
    have += n;
    s.ready.store(have, std::memory_order_release);
    if (have >= s.frames) return false;
  }
  return true;
}

// Keeps a stream's ring filled ahead of the mixer, going round the clip at its end, until the last
// voice that plays it lets it go (or the cache stops it): one buffer's worth a call.
background::Next FeedStream(AudioFile& f, const std::weak_ptr<ClipSamples>& weak) {
  using background::Next;
  std::int16_t buf[8192];
  auto s = weak.lock();
  if (!s) return Next::Done;
  const long bufFrames = static_cast<long>(std::size(buf)) / s->channels;
  long long ready = s->ready.load(std::memory_order_relaxed);
  long long room = s->ring - (ready - s->consumed.load(std::memory_order_acquire));
  // A ring holds seconds: looking again in 20 ms is plenty.
  if (room < bufFrames) return Next::Idle;
  long n = f.Read(buf, bufFrames);
  long long got = n > 0 ? n : 0;
  // Up to the clip's exact end, then round again from its start.
  long long inClip = ready % s->frames;
  got = std::min(got, s->frames - inClip);
  if (n <= 0 || inClip + got >= s->frames) {
    if (n <= 0) {
      // Ended early: the clip's remaining frames are silence, as with a whole decode.
      long long rest = s->frames - inClip;
      got = std::min(rest, room);
      for (long long i = 0; i < got; ++i)
        for (int c = 0; c < s->channels; ++c) s->data[static_cast<std::size_t>(((ready + i) % s->ring) * s->channels + c)] = 0;
      s->ready.store(ready + got, std::memory_order_release);
      if (got < rest) return Next::More;
    }
    if (!f.Rewind()) return Next::Done;
    if (n <= 0) return Next::More;
  }
  for (long long i = 0; i < got; ++i)
    std::memcpy(&s->data[static_cast<std::size_t>(((ready + i) % s->ring) * s->channels)], buf + i * s->channels,
                static_cast<std::size_t>(2 * s->channels));
  s->ready.store(ready + got, std::memory_order_release);
  return Next::More;
}

// The samples' buffer for a file: the whole clip, or a stream's ring.
std::shared_ptr<ClipSamples> SamplesFor(const AudioFormat& format, bool stream) {
  auto s = std::make_shared<ClipSamples>();
  s->rate = format.rate;
  s->channels = format.channels;
  s->frames = format.frames;
  if (stream) s->ring = static_cast<long long>(ClipCache::kRingSeconds * s->rate);
  s->data.assign(static_cast<std::size_t>(stream ? s->ring : s->frames) * static_cast<std::size_t>(s->channels), 0);
  return s;
}

}  // namespace

std::shared_ptr<ClipSamples> ClipSamples::FromFloats(int rate, int channels, const std::vector<float>& v) {
  auto s = std::make_shared<ClipSamples>();
  s->rate = rate;
  s->channels = channels;
  s->frames = static_cast<long long>(v.size()) / channels;
  s->data.resize(static_cast<std::size_t>(s->frames) * channels);
  for (std::size_t i = 0; i < s->data.size(); ++i) s->data[i] = ToInt16(v[i]);
  s->ready = s->frames;
  return s;
}

std::shared_ptr<ClipSamples> DecodeClipFile(const std::string& file, std::string& error) {
  auto f = AudioFile::Open(file, error);
  if (!f) return nullptr;
  auto s = SamplesFor(f->format(), false);
  DecodeSome(*f, *s, s->frames);
  return s;
}

ClipCache::~ClipCache() {
  std::lock_guard lock(mutex_);
  for (auto& d : decoders_) d.job.Stop();
  decoders_.clear();
}

std::shared_ptr<const ClipSamples> ClipCache::Get(const ClipRef& clip) {
  if (!clip) return nullptr;
  std::lock_guard lock(mutex_);
  if (auto it = entries_.find(clip.get()); it != entries_.end()) {
    if (it->second.clip.lock() == clip) return it->second.samples;
    entries_.erase(it);  // an earlier clip at the same address
  }
  std::string error;
  std::shared_ptr<ClipSamples> s;
  auto f = AudioFile::Open(clip->file, error);
  if (f && f->codec() == AudioFile::Codec::Wav) {
    // Read whole at once: a WAV is short and costs no decoding.
    s = SamplesFor(f->format(), false);
    DecodeSome(*f, *s, s->frames);
  } else if (f) {
    // Opened here, so that a broken file is known at once; decoded on a thread of its own, so that
    // no frame waits for it. The mixer starts the clip as its first samples come in (within a
    // millisecond or two: decoding runs at a hundred times real time and more).
    s = SamplesFor(f->format(), static_cast<double>(clip->frames) > kStreamSeconds * clip->sampleRate);
    if (s->stream()) {
      // A stream belongs to the voice that plays it: not kept in the cache.
      std::shared_ptr<AudioFile> file = std::move(f);
      decoders_.push_back({s, background::RunRepeating("zv-stream", [file, weak = std::weak_ptr<ClipSamples>(s)](
                                                                         const std::atomic<bool>&) {
                             return FeedStream(*file, weak);
                           })});
      return s;
    }
    std::shared_ptr<AudioFile> file = std::move(f);
    long long chunk = std::max<long long>(1, static_cast<long long>(kFirstChunkSeconds * s->rate));
    decoders_.push_back({s, background::RunRepeating("zv-decode", [file, s, chunk](const std::atomic<bool>&) mutable {
                           long long next = s->ready.load(std::memory_order_relaxed) + chunk;
                           chunk = s->rate;
                           return DecodeSome(*file, *s, std::min(next, s->frames)) ? background::Next::More
                                                                                    : background::Next::Done;
                         })});
  }
  if (!s && log_) log_(clip->file + ": " + error);
  entries_[clip.get()] = Entry{clip, s};
  return s;
}

void ClipCache::Sweep(const std::unordered_set<const AudioClip*>& held) {
  std::lock_guard lock(mutex_);
  auto decoding = [](const ClipSamples& s) { return s.ready.load(std::memory_order_acquire) < s.frames; };
  // Finished decoders are joined here rather than kept for the whole run; so are those of streams
  // no voice plays any more (they end within a few milliseconds of seeing it).
  std::erase_if(decoders_, [&](const Decoder& d) {
    auto s = d.samples.lock();
    return !s || (!s->stream() && !decoding(*s));
  });
  for (auto it = entries_.begin(); it != entries_.end();) {
    const Entry& e = it->second;
    bool keep = !e.clip.expired() && (held.count(it->first) || (e.samples && decoding(*e.samples)));
    if (keep) ++it;
    else it = entries_.erase(it);
  }
}

std::size_t ClipCache::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace zv
