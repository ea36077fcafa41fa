// The mixer, driven without a device: rendered buffers are checked sample by sample.
#include "engine/sdl/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/sdl/ClipSamples.h"
#include "engine/sdl/Limiter.h"

namespace {
using zv::ClipKind;
using zv::ClipSamples;
using zv::Limiter;
using zv::Mixer;

constexpr int kRate = 48000;

// A mono clip holding one value throughout: the output then shows directly who is playing.
std::shared_ptr<const ClipSamples> Constant(float v, long long frames, int rate = kRate) {
  return ClipSamples::FromFloats(rate, 1, std::vector<float>(static_cast<std::size_t>(frames), v));
}

std::shared_ptr<const ClipSamples> Sine(double hz, long long frames, int rate, float amp) {
  std::vector<float> v(static_cast<std::size_t>(frames));
  for (long long i = 0; i < frames; ++i)
    v[static_cast<std::size_t>(i)] = amp * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate));
  return ClipSamples::FromFloats(rate, 1, v);
}

// The left channel of n rendered frames.
std::vector<float> Render(Mixer& m, int n) {
  std::vector<float> buf(static_cast<std::size_t>(2 * n));
  m.Render(buf.data(), n);
  std::vector<float> left(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) left[static_cast<std::size_t>(i)] = buf[static_cast<std::size_t>(2 * i)];
  return left;
}

// 16-bit storage rounds; values compare within one step of it.
constexpr float kQ = 1.5f / 32768;

// Play makes a clip the source's own and cuts the one it played before, after a short release;
// another source's clip plays on.
TEST(MixerTest, PlayCutsTheSourcesPreviousClipOnly) {
  Mixer m(kRate);
  m.Play(1, Constant(0.5f, kRate), 1, 1, false, 0);
  m.Play(2, Constant(0.125f, kRate), 1, 1, false, 0);
  Render(m, 1000);
  m.Play(1, Constant(-0.25f, kRate), 1, 1, false, 0);
  auto out = Render(m, 2000);
  // Within the release the old clip fades: never louder than at the cut, and gone after it.
  for (int i = 1; i < m.releaseFrames(); ++i) EXPECT_LE(out[static_cast<std::size_t>(i)], out[static_cast<std::size_t>(i - 1)] + kQ);
  for (std::size_t i = static_cast<std::size_t>(m.releaseFrames()) + 1; i < out.size(); ++i)
    ASSERT_NEAR(out[i], -0.25f + 0.125f, kQ) << "frame " << i;
}

// One-shots play over the source's own clip and over each other; a later Play leaves them be.
TEST(MixerTest, OneShotsOverlapTheClipAndEachOther) {
  Mixer m(kRate);
  m.Play(1, Constant(0.25f, kRate), 1, 1, false, 0);
  m.OneShot(1, Constant(0.125f, 1000), 1, 1);
  m.OneShot(1, Constant(0.0625f, 500), 1, 1);
  auto a = Render(m, 1200);
  EXPECT_NEAR(a[100], 0.25f + 0.125f + 0.0625f, kQ);
  EXPECT_NEAR(a[700], 0.25f + 0.125f, kQ);
  EXPECT_NEAR(a[1100], 0.25f, kQ);

  m.OneShot(1, Constant(0.125f, 5000), 1, 1);
  m.Play(1, Constant(0.5f, kRate), 1, 1, false, 0);
  auto b = Render(m, 1000);
  EXPECT_NEAR(b[900], 0.5f + 0.125f, kQ) << "the new clip and the one-shot, without the old clip";
}

// A clip lasts its frames divided by its step, whatever its rate and pitch: at pitch 1.1 it is over
// in 1/1.1 of its length.
TEST(MixerTest, PitchResamplesToTheExactLength) {
  struct Case {
    int clipRate;
    long long frames;
    float pitch;
  } cases[] = {{22050, 16537, 1}, {22050, 16537, 1.1f}, {48000, 24000, 1.1f}, {44100, 44100, 0.5f}, {8000, 4000, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clipRate << " Hz, " << c.frames << " frames, pitch " << c.pitch);
    Mixer m(kRate);
    m.Play(7, Constant(0.5f, c.frames, c.clipRate), 1, c.pitch, false, 0);
    double seconds = static_cast<double>(c.frames) / c.clipRate / c.pitch;
    int expected = static_cast<int>(std::ceil(seconds * kRate - 1e-6));
    auto out = Render(m, expected + 2000);
    int sounding = static_cast<int>(std::count_if(out.begin(), out.end(), [](float v) { return v != 0; }));
    EXPECT_NEAR(sounding, expected, 1);
    EXPECT_NEAR(out[static_cast<std::size_t>(expected / 2)], 0.5f, kQ);
    EXPECT_EQ(out[static_cast<std::size_t>(expected + 1)], 0.f);
    EXPECT_FALSE(m.Playing(7));
  }
}

// A fade made of per-frame volume changes (as the engine's tween sends them) is a smooth line with
// no jump larger than one frame's change, and ends exactly at its target.
TEST(MixerTest, FadeGlidesAndEndsAtItsTarget) {
  Mixer m(kRate);
  const float level = 0.5f;
  m.Play(3, Constant(level, 10 * kRate), 1, 1, false, 0);
  const int frame = kRate / 60, steps = 30;
  const float target = 0.2f;
  std::vector<float> env;
  for (int s = 1; s <= steps; ++s) {
    m.SetVolume(3, 1 + (target - 1) * static_cast<float>(s) / steps);
    auto out = Render(m, frame);
    env.insert(env.end(), out.begin(), out.end());
  }
  auto tail = Render(m, 2 * frame);
  env.insert(env.end(), tail.begin(), tail.end());
  const float perFrame = level * (1 - target) / steps;
  for (std::size_t i = 1; i < env.size(); ++i) {
    ASSERT_LE(env[i], env[i - 1] + kQ) << "the fade went up at " << i;
    ASSERT_LE(env[i - 1] - env[i], perFrame / static_cast<float>(m.rampFrames()) * 1.01f + kQ) << "a step at " << i;
  }
  EXPECT_FLOAT_EQ(env.back(), level * target);
  EXPECT_FLOAT_EQ(env[env.size() - static_cast<std::size_t>(frame)], level * target);
}

// A looping clip of whole cycles runs on past its end with no seam: the largest change from one
// sample to the next stays that of the sine itself.
TEST(MixerTest, LoopRunsOnWithoutAClick) {
  const int clipRate = 44100;
  const double hz = 441;  // 100 samples a cycle: 4400 frames hold 44 whole cycles
  const float amp = 0.8f;
  Mixer m(kRate);
  m.Play(4, Sine(hz, 4400, clipRate, amp), 1, 1, true, 0);
  auto out = Render(m, kRate / 2);  // about five times round the loop
  const float sineStep = amp * static_cast<float>(2 * std::numbers::pi * hz / kRate);
  float worst = 0;
  for (std::size_t i = 1; i < out.size(); ++i) worst = std::max(worst, std::fabs(out[i] - out[i - 1]));
  EXPECT_LE(worst, sineStep * 1.02f + 2 * kQ);
  float loudest = 0;
  for (std::size_t i = out.size() - 500; i < out.size(); ++i) loudest = std::max(loudest, std::fabs(out[i]));
  EXPECT_GT(loudest, amp * 0.95f) << "still playing at the end";
  EXPECT_TRUE(m.Playing(4));
}

// A loop at volume 0 holds its place until it is faded in again; a clip with an end still ends on time.
TEST(MixerTest, SilentLoopHoldsItsPlaceAndSilentClipEndsOnTime) {
  Mixer m(kRate);
  const long long n = kRate;
  std::vector<float> rising(static_cast<std::size_t>(n));
  for (long long i = 0; i < n; ++i) rising[static_cast<std::size_t>(i)] = 0.9f * static_cast<float>(i) / n;
  m.Play(8, ClipSamples::FromFloats(kRate, 1, rising), 0, 1, true, 0);
  m.Play(9, Constant(0.5f, kRate / 10), 0, 1, false, 0);
  Render(m, kRate / 2);
  EXPECT_FALSE(m.Playing(9));
  EXPECT_TRUE(m.Playing(8));
  m.SetVolume(8, 1);
  auto out = Render(m, m.rampFrames() + 10);
  // Half a second of silence moved it on by nothing: after the fade-in it plays from the clip's start.
  const int k = m.rampFrames() + 5;
  EXPECT_NEAR(out[static_cast<std::size_t>(k)], 0.9f * static_cast<float>(k) / n, 2 * kQ);
}

// Play after a delay starts to the sample, and a volume given while it waits is its volume.
TEST(MixerTest, DelayedPlayStartsOnTheSample) {
  Mixer m(kRate);
  m.Play(5, Constant(0.5f, kRate), 1, 1, false, 0.1);
  m.SetVolume(5, 0.5f);
  auto out = Render(m, 6000);
  for (int i = 0; i < 4800; ++i) ASSERT_EQ(out[static_cast<std::size_t>(i)], 0.f) << i;
  EXPECT_NEAR(out[4800], 0.25f, kQ);
  // Stopped while still waiting, it never sounds.
  m.Play(6, Constant(0.5f, kRate), 1, 1, false, 0.05);
  m.Stop(6);
  auto later = Render(m, 4000);
  EXPECT_NEAR(later[3999], 0.25f, kQ);
  EXPECT_FALSE(m.Playing(6));
}

// Stop ends the clip and the one-shots of that source with a short release; pause holds the place.
TEST(MixerTest, StopReleasesAndPauseHolds) {
  Mixer m(kRate);
  m.Play(8, Constant(0.25f, kRate), 1, 1, false, 0);
  m.OneShot(8, Constant(0.25f, kRate), 1, 1);
  Render(m, 100);
  m.Stop(8);
  auto out = Render(m, 1000);
  EXPECT_GT(out[0], 0.f);
  EXPECT_EQ(out[static_cast<std::size_t>(m.releaseFrames()) + 1], 0.f);
  EXPECT_EQ(m.voiceCount(), 0u);

  // A clip of rising values shows where it stands.
  std::vector<float> ramp(4000);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 8000;
  m.Play(9, ClipSamples::FromFloats(kRate, 1, ramp), 1, 1, false, 0);
  Render(m, 1000);
  m.SetPaused(9, true);
  EXPECT_EQ(Render(m, 500)[499], 0.f);
  m.SetPaused(9, false);
  EXPECT_NEAR(Render(m, 1)[0], 1000.f / 8000, kQ);
}

// A clip still being decoded plays up to its decoded edge, waits there (without moving on or making
// up samples) and goes on as decoding catches up: its sound is the whole clip, only later.
TEST(MixerTest, ClipBeingDecodedWaitsAtTheDecodedEdge) {
  std::vector<float> ramp(3000);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i + 1) / 4000;
  auto clip = ClipSamples::FromFloats(kRate, 1, ramp);
  clip->ready = 1000;
  Mixer m(kRate);
  m.Play(1, clip, 1, 1, false, 0);
  auto a = Render(m, 1500);
  EXPECT_NEAR(a[998], 999.f / 4000, kQ);
  for (int i = 1000; i < 1500; ++i) ASSERT_EQ(a[static_cast<std::size_t>(i)], 0.f) << i;
  clip->ready = 3000;
  auto b = Render(m, 2500);
  // It goes on from the frame where it stopped: nothing skipped, nothing repeated.
  for (int i = 0; i < 1990; ++i) ASSERT_NEAR(b[static_cast<std::size_t>(i)], static_cast<float>(1000 + i) / 4000, kQ) << i;
  EXPECT_EQ(b[2100], 0.f);
}

// A clip decoded from a file plays for exactly its length in output frames.
TEST(MixerTest, DecodedFilePlaysItsExactLength) {
  std::string error;
  auto clip = zv::DecodeClipFile(std::string(ZV_TEST_DATA) + "/audio/tone_22050hz_16537frames.ogg", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->frames, 16537);
  EXPECT_EQ(clip->rate, 22050);
  Mixer m(kRate);
  m.Play(1, clip, 1, 1, false, 0);
  auto out = Render(m, 40000);
  // 16537 / 22050 s at 48 kHz is exactly 36000 frames; the last non-zero sample is the last frame.
  int last = -1;
  for (int i = 0; i < 40000; ++i)
    if (out[static_cast<std::size_t>(i)] != 0) last = i;
  EXPECT_NEAR(last, 35999, 2);
  EXPECT_FALSE(m.Playing(1));
}

// What the device gets: the mix, then the limiter; both channels, interleaved, in blocks of the
// device's size.
std::vector<float> Output(Mixer& m, Limiter& lim, int n) {
  std::vector<float> buf(static_cast<std::size_t>(2 * n));
  for (int at = 0; at < n; at += 1024) {
    int k = std::min(1024, n - at);
    m.Render(buf.data() + 2 * at, k);
    lim.Process(buf.data() + 2 * at, k);
  }
  return buf;
}

float Peak(const std::vector<float>& v, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  float p = 0;
  for (std::size_t i = from; i < std::min(to, v.size()); ++i) p = std::max(p, std::fabs(v[i]));
  return p;
}

// 32 loud clips started in one frame (the applause, a burst of taps): the sum would be 29 times full
// scale; the output never reaches it, and is not squashed below the ceiling either.
TEST(MixerTest, ThirtyTwoLoudClipsNeverPassFullScale) {
  for (bool inPhase : {true, false}) {
    SCOPED_TRACE(inPhase ? "in phase" : "spread");
    Mixer m(kRate);
    Limiter lim(kRate);
    for (int s = 0; s < 32; ++s)
      m.OneShot(static_cast<std::uint64_t>(s + 1), Sine(inPhase ? 440 : 300 + 37 * s, kRate, kRate, 0.9f), 1, 1,
                s % 2 ? ClipKind::Effect : ClipKind::Speech);
    auto out = Output(m, lim, kRate + lim.latency() + 100);
    EXPECT_LE(Peak(out), Limiter::kCeiling);
    EXPECT_GT(Peak(out), 0.9f * Limiter::kCeiling) << "the limiter takes what is over, not more";
    EXPECT_LT(Peak(out, 2 * static_cast<std::size_t>(kRate + lim.latency())), 1e-6f) << "silent after the clips";
  }
}

// A clip alone, below the ceiling, passes sample for sample (only the look-ahead late), at its level;
// so does a quiet clip after a loud burst, once the limiter has come back up.
TEST(MixerTest, AClipAlonePassesUnchanged) {
  for (ClipKind kind : {ClipKind::Effect, ClipKind::Speech, ClipKind::Music}) {
    Mixer m(kRate);
    Limiter lim(kRate);
    auto clip = Sine(523, kRate / 2, kRate, 0.9f);
    m.Play(1, clip, 1, 1, false, 0, kind);
    auto out = Output(m, lim, kRate / 2 + lim.latency());
    float worst = 0;
    for (int i = 0; i < kRate / 2; ++i)
      worst = std::max(worst, std::fabs(out[2 * static_cast<std::size_t>(i + lim.latency())] - clip->At(i, 0)));
    EXPECT_LT(worst, 1e-6f) << static_cast<int>(kind);
  }
  Mixer m(kRate);
  Limiter lim(kRate);
  for (int s = 0; s < 8; ++s) m.OneShot(static_cast<std::uint64_t>(s + 1), Constant(0.9f, 2400), 1, 1);
  Output(m, lim, 2400 + lim.latency());
  m.Play(20, Constant(0.5f, 2 * kRate), 1, 1, false, 0);
  auto out = Output(m, lim, 3 * kRate / 2);
  EXPECT_NEAR(out[2 * (3 * kRate / 2 - 1)], 0.5f, 0.005f) << "back up to the clip's own level";
}

// n frames rendered in the device's blocks, the left channel.
std::vector<float> RenderBlocks(Mixer& m, int n) {
  std::vector<float> out;
  for (int at = 0; at < n; at += 1024) {
    auto b = Render(m, std::min(1024, n - at));
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// Under a spoken clip the effects and the music go down to the duck level, quickly, and come back
// slowly once it ends; the speech itself is not touched.
TEST(MixerTest, SpeechDucksEffectsAndMusic) {
  for (ClipKind under : {ClipKind::Effect, ClipKind::Music}) {
    Mixer m(kRate);
    m.Play(1, Constant(0.25f, 3 * kRate), 1, 1, true, 0, under);
    auto before = Render(m, kRate / 10);
    EXPECT_NEAR(before.back(), 0.25f, kQ);
    m.Play(2, Constant(0.5f, kRate / 2), 1, 1, false, 0, ClipKind::Speech);
    auto during = Render(m, kRate / 2);
    const int down = static_cast<int>(Mixer::kDuckDownSeconds * kRate);
    EXPECT_NEAR(during[static_cast<std::size_t>(down + 10)], 0.5f + 0.25f * Mixer::kDuckLevel, 2 * kQ);
    EXPECT_NEAR(during.back(), 0.5f + 0.25f * Mixer::kDuckLevel, 2 * kQ);
    for (std::size_t i = 1; i < static_cast<std::size_t>(down); ++i)
      EXPECT_LE(during[i], during[i - 1] + kQ) << "it glides down, at " << i;
    auto after = RenderBlocks(m, kRate);
    const int up = static_cast<int>(Mixer::kDuckUpSeconds * kRate);
    EXPECT_LT(after[static_cast<std::size_t>(up / 2)], 0.25f - 0.01f) << "still coming back";
    EXPECT_NEAR(after[static_cast<std::size_t>(up + 1024)], 0.25f, kQ);
  }
  // Speech over speech, and effects with nobody speaking, are not ducked.
  Mixer m(kRate);
  m.Play(1, Constant(0.25f, kRate), 1, 1, false, 0, ClipKind::Speech);
  m.OneShot(2, Constant(0.25f, kRate), 1, 1, ClipKind::Speech);
  EXPECT_NEAR(Render(m, kRate / 2).back(), 0.5f, 2 * kQ);
  Mixer e(kRate);
  e.Play(1, Constant(0.25f, kRate), 1, 1, false, 0, ClipKind::Effect);
  e.Play(2, Constant(0.25f, kRate), 1, 1, false, 0.1, ClipKind::Speech);
  auto out = Render(e, kRate / 20);
  EXPECT_NEAR(out.back(), 0.25f, kQ) << "a word still waiting for its delay ducks nothing yet";
}

// The kind of a clip by its path: words, letters, phrases and verses speak; music is music; the
// rest is effects.
TEST(MixerTest, KindsOfClipsByTheirPaths) {
  struct Case {
    const char* path;
    ClipKind kind;
  } cases[] = {
      {"Sound/apple", ClipKind::Speech},          {"Sound/ice cream", ClipKind::Speech},
      {"sound/Letters/B", ClipKind::Speech},      {"Sound/en/praise_1", ClipKind::Speech},
      {"Sound/ru/verse_R", ClipKind::Speech},     {"Sound/LetterScenes/G/word", ClipKind::Speech},
      {"Sound/LetterScenes/H/crunch", ClipKind::Effect}, {"Sound/Effects/applause", ClipKind::Effect},
      {"Sound/Effects/word_pop", ClipKind::Effect}, {"Music/standard", ClipKind::Music},
      {"", ClipKind::Effect},
  };
  for (const Case& c : cases) EXPECT_EQ(zv::KindOfClip(c.path), c.kind) << c.path;
}

}  // namespace

namespace {

// A clip whose rate is not a positive number (a header that lied, as the reader now refuses) would
// step backwards or nowhere: it is not played, and nothing is read outside its samples.
TEST(MixerTest, AClipOfABadRateIsNotPlayed) {
  for (int rate : {INT_MIN, -1, 0}) {
    SCOPED_TRACE(rate);
    Mixer m(kRate);
    m.Play(1, Constant(0.5f, 100, rate), 1, 1, true, 0);
    m.OneShot(2, Constant(0.5f, 100, rate), 1, 1);
    EXPECT_EQ(m.voiceCount(), 0u);
    for (float v : Render(m, 4800)) ASSERT_EQ(v, 0.f);
  }
}

}  // namespace
