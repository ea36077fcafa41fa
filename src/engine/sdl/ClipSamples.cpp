#include "engine/sdl/ClipSamples.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <fstream>

namespace zv {
namespace {

std::uint32_t Le32(const unsigned char* p) {
  return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}
std::uint16_t Le16(const unsigned char* p) { return std::uint16_t(p[1] << 8 | p[0]); }

std::int16_t ToInt16(float v) {
  v = std::clamp(v, -1.f, 1.f);
  return static_cast<std::int16_t>(std::lround(v * 32767.f));
}

bool EndsWithOgg(const std::string& file) {
  if (file.size() < 4) return false;
  std::string ext = file.substr(file.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".ogg";
}

// 16-bit PCM or 32-bit float, the two encodings the asset index accepts.
std::shared_ptr<ClipSamples> DecodeWav(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read";
    return nullptr;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a WAV file";
    return nullptr;
  }
  unsigned format = 0, channels = 0, bits = 0, blockAlign = 0;
  std::uint32_t rate = 0;
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const unsigned char* ch = bytes.data() + at;
    std::uint32_t len = Le32(ch + 4);
    std::size_t body = at + 8;
    if (std::memcmp(ch, "fmt ", 4) == 0) {
      if (len < 16 || body + 16 > bytes.size()) break;
      const unsigned char* f = bytes.data() + body;
      format = Le16(f);
      channels = Le16(f + 2);
      rate = Le32(f + 4);
      blockAlign = Le16(f + 12);
      bits = Le16(f + 14);
      if (format == 0xFFFE && len >= 40 && body + 40 <= bytes.size()) format = Le16(f + 24);
      haveFormat = true;
    } else if (std::memcmp(ch, "data", 4) == 0) {
      if (!haveFormat) break;
      bool pcm16 = format == 1 && bits == 16;
      bool float32 = format == 3 && bits == 32;
      if (!pcm16 && !float32) {
        error = "unsupported encoding; expected 16-bit PCM or 32-bit float";
        return nullptr;
      }
      if (channels == 0 || rate == 0 || blockAlign != channels * bits / 8) break;
      // A writer that stopped early leaves a size larger than the file: take what is there.
      std::size_t avail = std::min<std::size_t>(len, bytes.size() - body);
      auto s = std::make_shared<ClipSamples>();
      s->rate = static_cast<int>(rate);
      s->channels = static_cast<int>(channels);
      s->frames = static_cast<long long>(avail / blockAlign);
      s->data.resize(static_cast<std::size_t>(s->frames) * channels);
      const unsigned char* p = bytes.data() + body;
      for (std::size_t i = 0; i < s->data.size(); ++i) {
        if (pcm16) {
          s->data[i] = static_cast<std::int16_t>(Le16(p + i * 2));
        } else {
          std::uint32_t u = Le32(p + i * 4);
          float v;
          std::memcpy(&v, &u, 4);
          s->data[i] = ToInt16(std::isfinite(v) ? v : 0.f);
        }
      }
      s->ready = s->frames;
      return s;
    }
    at = body + len + (len & 1);
  }
  error = "no usable fmt and data chunks";
  return nullptr;
}

// Decodes from the file's current position into s until `until` frames are ready (or the stream ends).
// Returns false at the end of the stream.
bool DecodeOggSome(OggVorbis_File& vf, ClipSamples& s, long long until) {
  long long have = s.ready.load(std::memory_order_relaxed);
  char buf[16384];
  while (have < until) {
    int section = 0;
    long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
    if (n == OV_HOLE) continue;  // a gap in the data: skip it, as players do
    if (n <= 0) {
      // The stream ended early (or broke): the rest stays silent, so that the clip keeps the length
      // the engine was told. The buffer was zeroed when it was made.
      s.ready.store(s.frames, std::memory_order_release);
      return false;
    }
    long long got = n / (2 * s.channels);
    got = std::min(got, s.frames - have);
    std::memcpy(s.data.data() + have * s.channels, buf, static_cast<std::size_t>(got) * s.channels * 2);
    have += got;
    s.ready.store(have, std::memory_order_release);
    if (have >= s.frames) return false;
  }
  return true;
}

struct OggFile {
  OggVorbis_File vf{};
  bool open = false;
  ~OggFile() {
    if (open) ov_clear(&vf);
  }
};

// Keeps a stream's ring filled ahead of the mixer, going round the clip at its end, until the last
// voice that plays it lets it go (or the cache stops it).
void FeedStream(std::stop_token stop, std::unique_ptr<OggFile> f, std::weak_ptr<ClipSamples> weak) {
  char buf[16384];
  while (!stop.stop_requested()) {
    auto s = weak.lock();
    if (!s) return;
    long long ready = s->ready.load(std::memory_order_relaxed);
    long long room = s->ring - (ready - s->consumed.load(std::memory_order_acquire));
    if (room < static_cast<long long>(sizeof buf) / (2 * s->channels)) {
      s.reset();
      // A ring holds seconds: looking again in 20 ms is plenty, and a stop ends the wait at once.
      std::mutex m;
      std::condition_variable_any cv;
      std::unique_lock lock(m);
      cv.wait_for(lock, stop, std::chrono::milliseconds(20), [] { return false; });
      continue;
    }
    int section = 0;
    long n = ov_read(&f->vf, buf, sizeof buf, 0, 2, 1, &section);
    if (n == OV_HOLE) continue;
    long long got = n > 0 ? n / (2 * s->channels) : 0;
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
        if (got < rest) continue;
      }
      if (ov_pcm_seek(&f->vf, 0) != 0) return;
      if (n <= 0) continue;
    }
    for (long long i = 0; i < got; ++i)
      std::memcpy(&s->data[static_cast<std::size_t>(((ready + i) % s->ring) * s->channels)], buf + i * 2 * s->channels,
                  static_cast<std::size_t>(2 * s->channels));
    s->ready.store(ready + got, std::memory_order_release);
  }
}

std::shared_ptr<ClipSamples> OpenOgg(const std::string& file, OggFile& f, std::string& error, bool stream = false) {
  int r = ov_fopen(file.c_str(), &f.vf);
  if (r != 0) {
    error = r == OV_ENOTVORBIS ? "not an Ogg Vorbis file" : "cannot read as Ogg Vorbis";
    return nullptr;
  }
  f.open = true;
  vorbis_info* info = ov_info(&f.vf, -1);
  ogg_int64_t frames = ov_pcm_total(&f.vf, -1);
  if (!info || info->rate <= 0 || info->channels <= 0 || frames < 0) {
    error = "cannot find the stream's length";
    return nullptr;
  }
  auto s = std::make_shared<ClipSamples>();
  s->rate = static_cast<int>(info->rate);
  s->channels = info->channels;
  s->frames = frames;
  if (stream) s->ring = static_cast<long long>(ClipCache::kRingSeconds * s->rate);
  s->data.assign(static_cast<std::size_t>(stream ? s->ring : frames) * info->channels, 0);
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
  if (!EndsWithOgg(file)) return DecodeWav(file, error);
  OggFile f;
  auto s = OpenOgg(file, f, error);
  if (!s) return nullptr;
  DecodeOggSome(f.vf, *s, s->frames);
  return s;
}

ClipCache::~ClipCache() {
  std::lock_guard lock(mutex_);
  for (auto& d : decoders_) d.thread.request_stop();
  decoders_.clear();  // joins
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
  if (!EndsWithOgg(clip->file)) {
    s = DecodeWav(clip->file, error);
  } else {
    // Opened here, so that a broken file is known at once; decoded on a thread of its own, so that
    // no frame waits for it. The mixer starts the clip as its first samples come in (within a
    // millisecond or two: decoding runs at a hundred times real time and more).
    auto f = std::make_unique<OggFile>();
    s = OpenOgg(clip->file, *f, error, static_cast<double>(clip->frames) > kStreamSeconds * clip->sampleRate);
    if (s && s->stream()) {
      // A stream belongs to the voice that plays it: not kept in the cache.
      decoders_.push_back({s, std::jthread(FeedStream, std::move(f), std::weak_ptr<ClipSamples>(s))});
      return s;
    }
    if (s) {
      decoders_.push_back({s, std::jthread([f = std::move(f), s](std::stop_token stop) {
                             long long chunk = std::max<long long>(1, static_cast<long long>(kFirstChunkSeconds * s->rate));
                             while (!stop.stop_requested()) {
                               long long next = s->ready.load(std::memory_order_relaxed) + chunk;
                               if (!DecodeOggSome(f->vf, *s, std::min(next, s->frames))) break;
                               chunk = s->rate;
                             }
                           })});
    }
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
