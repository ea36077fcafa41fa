// Decoding clips once, in the background for long ones, and letting go of those no one holds.
#include "engine/sdl/ClipSamples.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/sdl/Mixer.h"
#include "support/EngineFixture.h"

namespace {
using zv::AudioClip;
using zv::ClipCache;

std::shared_ptr<AudioClip> ClipOf(const std::string& file, int rate, long long frames) {
  auto c = std::make_shared<AudioClip>();
  c->name = file;
  c->file = file;
  c->sampleRate = rate;
  c->frames = frames;
  c->channels = 1;
  c->length = static_cast<float>(static_cast<double>(frames) / rate);
  return c;
}

const std::string kChirp = std::string(ZV_TEST_DATA) + "/sdl/chirp_8000hz_40000frames.ogg";

// Waits (a little) for a background decode to finish.
long long WaitReady(const zv::ClipSamples& s) {
  for (int i = 0; i < 400 && s.ready.load() < s.frames; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return s.ready.load();
}

// A clip is decoded once: asking again gives the same samples, until a sweep finds no one holds it.
TEST(ClipCacheTest, DecodesOnceAndSweepsWhatNoOneHolds) {
  ClipCache cache;
  auto tone = ClipOf(std::string(ZV_TEST_DATA) + "/audio/tone_22050hz_16537frames.ogg", 22050, 16537);
  auto a = cache.Get(tone);
  ASSERT_TRUE(a);
  EXPECT_EQ(a.get(), cache.Get(tone).get());
  EXPECT_EQ(WaitReady(*a), 16537);

  cache.Sweep({tone.get()});
  EXPECT_EQ(cache.Get(tone).get(), a.get()) << "held: kept";
  cache.Sweep({});
  EXPECT_EQ(cache.size(), 0u);
  auto b = cache.Get(tone);
  EXPECT_NE(b.get(), a.get()) << "decoded again after it was let go";
}

// A clip is there the moment it is asked for, with its length, and decodes in the background to
// exactly what a whole decode gives.
TEST(ClipCacheTest, BackgroundDecodeGivesTheWholeClip) {
  ClipCache cache;
  auto clip = ClipOf(kChirp, 8000, 40000);
  auto progressive = cache.Get(clip);
  ASSERT_TRUE(progressive);
  EXPECT_EQ(progressive->frames, 40000);
  EXPECT_EQ(progressive->rate, 8000);
  std::string error;
  auto whole = zv::DecodeClipFile(kChirp, error);
  ASSERT_TRUE(whole) << error;
  EXPECT_EQ(WaitReady(*progressive), 40000);
  EXPECT_EQ(progressive->data, whole->data);
}

// A long clip is streamed: each play gets a ring of its own, not the whole clip, and a looping
// stream plays, round and round, what the whole decode plays looping (the mixer never outruns it).
TEST(ClipCacheTest, LongClipStreamsAndLoopsLikeTheWholeClip) {
  const std::string file = std::string(ZV_TEST_DATA) + "/sdl/tones_8000hz_104000frames.ogg";
  ClipCache cache;
  auto clip = ClipOf(file, 8000, 104000);
  auto a = cache.Get(clip), b = cache.Get(clip);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get()) << "a stream per play";
  EXPECT_TRUE(a->stream());
  EXPECT_EQ(a->data.size(), static_cast<std::size_t>(ClipCache::kRingSeconds * 8000));
  b.reset();
  std::string error;
  auto whole = zv::DecodeClipFile(file, error);
  ASSERT_TRUE(whole) << error;

  zv::Mixer sm(48000), wm(48000);
  sm.Play(1, a, 1, 1, true, 0);
  wm.Play(1, whole, 1, 1, true, 0);
  const int block = 480;
  std::vector<float> x(2 * block), y(2 * block);
  const int blocks = 2 * 104000 * 6 / block + 200;  // twice round the clip and a bit
  for (int k = 0; k < blocks; ++k) {
    // As a sound card would: no faster than the decoder can keep the ring ahead.
    long long need = static_cast<long long>((k + 1) * block / 6) + 2;
    for (int i = 0; i < 2000 && a->ready.load() < need; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sm.Render(x.data(), block);
    wm.Render(y.data(), block);
    for (int i = 0; i < 2 * block; ++i) ASSERT_NEAR(x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)], 1e-4) << "block " << k;
  }
}

// A file that is not a clip gives nothing, reported once with its name, and asking again is quiet.
TEST(ClipCacheTest, BrokenFileIsReportedOnce) {
  zvtest::TempDir tmp;
  std::string bad = tmp.File("broken.ogg");
  zvtest::WriteFile(bad, "not a sound");
  std::vector<std::string> log;
  ClipCache cache([&](const std::string& s) { log.push_back(s); });
  auto clip = ClipOf(bad, 8000, 100);
  EXPECT_FALSE(cache.Get(clip));
  EXPECT_FALSE(cache.Get(clip));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("broken.ogg"), std::string::npos);
}

// WAV files in both accepted encodings decode to their samples, stereo kept as two channels.
TEST(ClipCacheTest, DecodesWavPcmAndFloat) {
  zvtest::TempDir tmp;
  auto write = [&](const std::string& name, int format, int bits, const std::vector<float>& v) {
    std::ofstream f(tmp.File(name), std::ios::binary);
    auto u32 = [&](std::uint32_t x) { f.write(reinterpret_cast<const char*>(&x), 4); };
    auto u16 = [&](std::uint16_t x) { f.write(reinterpret_cast<const char*>(&x), 2); };
    std::uint32_t bytes = static_cast<std::uint32_t>(v.size()) * bits / 8;
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(static_cast<std::uint16_t>(format));
    u16(2);
    u32(11025);
    u32(11025 * 2 * bits / 8);
    u16(static_cast<std::uint16_t>(2 * bits / 8));
    u16(static_cast<std::uint16_t>(bits));
    f.write("data", 4);
    u32(bytes);
    for (float s : v) {
      if (bits == 16) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 32767)));
      else f.write(reinterpret_cast<const char*>(&s), 4);
    }
    return tmp.File(name);
  };
  std::vector<float> v{0.5f, -0.5f, 0.25f, -0.25f, 1.f, -1.f};
  for (auto [name, format, bits] : {std::tuple{"pcm.wav", 1, 16}, std::tuple{"float.wav", 3, 32}}) {
    SCOPED_TRACE(name);
    std::string error;
    auto s = zv::DecodeClipFile(write(name, format, bits, v), error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->rate, 11025);
    EXPECT_EQ(s->channels, 2);
    EXPECT_EQ(s->frames, 3);
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(s->At(static_cast<long long>(i / 2), static_cast<int>(i % 2)), v[i], 1e-4);
  }
}

}  // namespace
