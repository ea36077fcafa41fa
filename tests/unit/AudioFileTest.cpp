// The one reader of sound files: headers probed without reading samples, samples read in pieces,
// and every kind of bad header refused with a reason instead of a crash or a made-up length.
#include "engine/core/AudioFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/EngineFixture.h"

namespace {
using zv::AudioFile;
using zv::AudioFormat;

std::string U32(std::uint32_t x) { return std::string(reinterpret_cast<const char*>(&x), 4); }
std::string U16(std::uint16_t x) { return std::string(reinterpret_cast<const char*>(&x), 2); }

// A fmt chunk body: format, channels, rate, bytes per second, block align, bits.
std::string Fmt(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t align, std::uint16_t bits) {
  return U16(format) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits);
}
std::string Chunk(const std::string& id, const std::string& body) { return id + U32(static_cast<std::uint32_t>(body.size())) + body; }
std::string Riff(const std::string& chunks) { return "RIFF" + U32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }
// The test tone with its identification header's rate and channels replaced, the page's checksum
// made again (the Ogg reader checks it): a file whose header lies as libvorbis lets it.
std::string OggSaying(std::uint32_t rate, unsigned char channels) {
  std::string ogg = zvtest::ReadFile(std::string(ZV_TEST_DATA) + "/audio/tone_22050hz_16537frames.ogg");
  // The first page: 27 bytes of header, the segment table, then "\x01vorbis", version, channels, rate.
  const std::size_t body = 27 + static_cast<unsigned char>(ogg[26]);
  ogg[body + 11] = static_cast<char>(channels);
  for (int i = 0; i < 4; ++i) ogg[body + 12 + i] = static_cast<char>(rate >> (8 * i) & 0xFF);
  std::size_t pageSize = body;
  for (int i = 0; i < static_cast<unsigned char>(ogg[26]); ++i) pageSize += static_cast<unsigned char>(ogg[27 + i]);
  for (int i = 22; i < 26; ++i) ogg[i] = 0;
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < pageSize; ++i) {
    crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(ogg[i])) << 24;
    for (int b = 0; b < 8; ++b) crc = crc & 0x80000000u ? crc << 1 ^ 0x04c11db7u : crc << 1;
  }
  for (int i = 0; i < 4; ++i) ogg[22 + i] = static_cast<char>(crc >> (8 * i) & 0xFF);
  return ogg;
}

const std::string kFour = U16(1000) + U16(static_cast<std::uint16_t>(-1000)) + U16(16384) + U16(0);  // four mono frames

// Each bad file is refused: null, and a reason that says what is wrong.
TEST(AudioFileTest, BadHeadersAreRefusedWithAReason) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty.wav", "", "not a WAV file"},
      {"truncated-riff.wav", "RIFF" + U32(100) + "WA", "not a WAV file"},
      {"not-wave.wav", "RIFF" + U32(4) + "AVI ", "not a WAV file"},
      {"no-chunks.wav", Riff(""), "no data chunk"},
      {"short-fmt.wav", Riff(Chunk("fmt ", U16(1) + U16(1) + U32(8000)) + Chunk("data", kFour)), "bad fmt chunk"},
      {"fmt-past-the-end.wav", Riff("fmt " + U32(16) + U16(1) + U16(1)), "bad fmt chunk"},
      {"chunk-past-the-end.wav", Riff("LIST" + U32(0x7fffffff) + "abcd"), "no data chunk"},
      {"zero-channels.wav", Riff(Chunk("fmt ", Fmt(1, 0, 8000, 2, 16)) + Chunk("data", kFour)), "bad fmt chunk"},
      {"zero-rate.wav", Riff(Chunk("fmt ", Fmt(1, 1, 0, 2, 16)) + Chunk("data", kFour)), "bad fmt chunk"},
      {"wrong-block-align.wav", Riff(Chunk("fmt ", Fmt(1, 2, 8000, 2, 16)) + Chunk("data", kFour)), "bad fmt chunk"},
      {"data-first.wav", Riff(Chunk("data", kFour) + Chunk("fmt ", Fmt(1, 1, 8000, 2, 16))), "data chunk before fmt"},
      {"24-bit.wav", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 3, 24)) + Chunk("data", "abcdef")), "24 bits"},
      {"picture.wav", "\x89PNG\r\n\x1a\n" + std::string(40, '\0'), "not a WAV file"},
      {"text.ogg", "not a sound at all", "Ogg Vorbis"},
      {"riff.ogg", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 2, 16)) + Chunk("data", kFour)), "Ogg Vorbis"},
      {"missing.wav", "", "cannot read"},
      // Headers that lie about the rate or the channels: nothing is sized from them.
      {"rate-ffffffff.wav", Riff(Chunk("fmt ", Fmt(1, 1, 0xFFFFFFFFu, 2, 16)) + Chunk("data", kFour)),
       "bad fmt chunk: the rate 4294967295 Hz is outside 1000..384000"},
      {"rate-2-31.wav", Riff(Chunk("fmt ", Fmt(1, 1, 0x80000000u, 2, 16)) + Chunk("data", kFour)),
       "bad fmt chunk: the rate 2147483648 Hz is outside 1000..384000"},
      {"rate-100.wav", Riff(Chunk("fmt ", Fmt(1, 1, 100, 2, 16)) + Chunk("data", kFour)), "the rate 100 Hz"},
      {"nine-channels.wav", Riff(Chunk("fmt ", Fmt(1, 9, 8000, 18, 16)) + Chunk("data", std::string(36, '\0'))),
       "bad fmt chunk: 9 channels, expected 1 to 8"},
      {"rate-2-31.ogg", OggSaying(0x80000000u, 1), "bad identification header: the rate 2147483648 Hz is outside 1000..384000"},
      {"rate-ffffffff.ogg", OggSaying(0xFFFFFFFFu, 1), "bad identification header: the rate 4294967295 Hz is outside 1000..384000"},
      {"rate-500.ogg", OggSaying(500, 1), "bad identification header: the rate 500 Hz is outside 1000..384000"},
      {"channels-200.ogg", OggSaying(22050, 200), "bad identification header: 200 channels, expected 1 to 8"},
  };
  zvtest::TempDir tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = tmp.File(c.name);
    if (std::string(c.name) != "missing.wav") zvtest::WriteFile(file, c.bytes);
    std::string error;
    EXPECT_EQ(AudioFile::Open(file, error), nullptr);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    AudioFormat f;
    error.clear();
    EXPECT_FALSE(AudioFile::Probe(file, f, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// An Ogg file cut short is refused (cut within its headers) or read up to the cut and no further.
TEST(AudioFileTest, CutOggEndsWhereItIsCut) {
  zvtest::TempDir tmp;
  std::string whole = zvtest::ReadFile(std::string(ZV_TEST_DATA) + "/audio/tone_22050hz_16537frames.ogg");
  for (std::size_t keep : {std::size_t{0}, std::size_t{30}, whole.size() / 2, whole.size() * 9 / 10}) {
    SCOPED_TRACE(keep);
    std::string file = tmp.File("cut.ogg");
    zvtest::WriteFile(file, whole.substr(0, keep));
    std::string error;
    auto f = AudioFile::Open(file, error);
    if (!f) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    std::vector<std::int16_t> buf(4096);
    long long total = 0;
    for (long n; (n = f->Read(buf.data(), 4096)) > 0;) total += n;
    EXPECT_LT(total, 16537);
  }
}

// The header gives the exact length; reading gives exactly that many frames, and again after a rewind.
TEST(AudioFileTest, ReadsTheFramesTheHeaderPromises) {
  zvtest::TempDir tmp;
  struct Case {
    std::string file;
    long long frames;
    int rate, channels;
  } cases[] = {
      {std::string(ZV_TEST_DATA) + "/audio/tone_22050hz_16537frames.ogg", 16537, 22050, 1},
      {tmp.File("pcm.wav"), 4, 8000, 1},
      // A writer that stopped early: the data chunk claims more than the file holds.
      {tmp.File("short-data.wav"), 4, 8000, 1},
      {tmp.File("stereo-float.WAV"), 2, 11025, 2},
  };
  zvtest::WriteFile(cases[1].file, Riff(Chunk("LIST", "abc") + std::string(1, '\0') + Chunk("fmt ", Fmt(1, 1, 8000, 2, 16)) + Chunk("data", kFour)));
  zvtest::WriteFile(cases[2].file, Riff(Chunk("fmt ", Fmt(1, 1, 8000, 2, 16))) + "data" + U32(1000) + kFour);
  float v[] = {0.5f, -0.5f, 1.5f, -1.f};
  zvtest::WriteFile(cases[3].file, Riff(Chunk("fmt ", Fmt(3, 2, 11025, 8, 32)) +
                                        Chunk("data", std::string(reinterpret_cast<const char*>(v), sizeof v))));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error;
    AudioFormat probed;
    ASSERT_TRUE(AudioFile::Probe(c.file, probed, error)) << error;
    EXPECT_EQ(probed.frames, c.frames);
    EXPECT_EQ(probed.rate, c.rate);
    EXPECT_EQ(probed.channels, c.channels);
    auto f = AudioFile::Open(c.file, error);
    ASSERT_NE(f, nullptr) << error;
    std::vector<std::int16_t> first, buf(3 * c.channels);
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<std::int16_t> all;
      for (long n; (n = f->Read(buf.data(), 3)) > 0;) all.insert(all.end(), buf.begin(), buf.begin() + n * c.channels);
      EXPECT_EQ(static_cast<long long>(all.size()), c.frames * c.channels);
      if (pass == 0) first = all;
      else EXPECT_EQ(all, first) << "the same samples after a rewind";
      ASSERT_TRUE(f->Rewind());
    }
    if (c.channels == 2) {
      EXPECT_EQ(first, (std::vector<std::int16_t>{16384, -16384, 32767, -32767})) << "floats clamped to 16 bits";
    }
    if (c.frames == 4) {
      EXPECT_EQ(first, (std::vector<std::int16_t>{1000, -1000, 16384, 0}));
    }
  }
}

}  // namespace
