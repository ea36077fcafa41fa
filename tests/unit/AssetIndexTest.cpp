#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/AssetIndex.h"
#include "support/EngineFixture.h"

namespace {
namespace fs = std::filesystem;
using Kind = zv::AssetIndex::Kind;
using zvtest::ReadFile;
using zvtest::WriteFile;

void Be32(std::string& s, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) s += static_cast<char>(v >> (8 * i) & 0xFF);
}
void Le(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
}

std::string Png(std::uint32_t w, std::uint32_t h) {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  Be32(s, 13);
  s += "IHDR";
  Be32(s, w);
  Be32(s, h);
  s += std::string("\x08\x06\x00\x00\x00", 5);
  Be32(s, 0);  // the CRC is not checked by a size reader
  return s;
}

// A JPEG's start, an APP0 segment, then a baseline frame header.
std::string Jpeg(int w, int h) {
  std::string s("\xFF\xD8\xFF\xE0\x00\x06JFIF", 10);
  s += std::string("\xFF\xC0\x00\x0B\x08", 5);
  s += static_cast<char>(h >> 8);
  s += static_cast<char>(h & 0xFF);
  s += static_cast<char>(w >> 8);
  s += static_cast<char>(w & 0xFF);
  s += std::string("\x01\x01\x11\x00\xFF\xD9", 6);
  return s;
}

struct WavSpec {
  int format = 1;  // 1 PCM, 3 float
  int channels = 1;
  int rate = 44100;
  int bits = 16;
  long frames = 0;
  bool extraChunk = false;  // an odd-sized chunk before the data, to be skipped with its pad byte
  bool truncated = false;   // the data chunk claims more than the file holds
};

std::string Wav(const WavSpec& w) {
  const int block = w.channels * w.bits / 8;
  const std::uint32_t data = static_cast<std::uint32_t>(w.frames * block);
  std::string body = "WAVE";
  body += "fmt ";
  Le(body, 16, 4);
  Le(body, w.format, 2);
  Le(body, w.channels, 2);
  Le(body, w.rate, 4);
  Le(body, w.rate * block, 4);
  Le(body, block, 2);
  Le(body, w.bits, 2);
  if (w.extraChunk) {
    body += "LIST";
    Le(body, 5, 4);
    body += std::string("abcde\0", 6);
  }
  body += "data";
  Le(body, w.truncated ? data * 4 : data, 4);
  body += std::string(data, '\x01');
  std::string s = "RIFF";
  Le(s, static_cast<std::uint32_t>(body.size()), 4);
  return s + body;
}

const WavSpec kStereo16{.format = 1, .channels = 2, .rate = 44100, .bits = 16, .frames = 12345};
const WavSpec kFloatMono{.format = 3, .channels = 1, .rate = 8000, .bits = 32, .frames = 1001, .extraChunk = true};
const WavSpec kTruncated{.format = 1, .channels = 1, .rate = 11025, .bits = 16, .frames = 777, .truncated = true};
const WavSpec k24Bit{.format = 1, .channels = 1, .rate = 44100, .bits = 24, .frames = 10};

class AssetIndexTest : public ::testing::Test {
 protected:
  zvtest::TempDir tmp;
  std::string res = tmp.File("resources/");
  std::vector<std::string> log;

  void SetUp() override {
    WriteFile(res + "ice cream.png", Png(300, 200));
    WriteFile(res + "UI/card.svg",
              "<?xml version=\"1.0\"?>\n<!-- <svgfoo width=\"1\"> -->\n<svg xmlns=\"http://www.w3.org/2000/svg\"\n"
              "  viewBox=\"0 0 64 32\" stroke-width=\"9\" width=\"64\" height='32px'>\n<rect/></svg>\n");
    WriteFile(res + "UI/Logo.svg", "<svg viewBox=\"0 0 10 10\"><rect/></svg>");
    WriteFile(res + "UI/Mixed.svg", "<svg width=\"50%\" height=\"12mm\"></svg>");
    WriteFile(res + "UI/photo.JPG", Jpeg(640, 480));
    // One path, two pictures: the PNG is the one used.
    WriteFile(res + "UI/star.svg", "<svg width=\"1\" height=\"1\"></svg>");
    WriteFile(res + "UI/star.png", Png(16, 16));
    WriteFile(res + "UI/broken.png", "GIF89a not a png at all........");
    WriteFile(res + "ui/Extra/bell.png", Png(8, 8));  // a second folder that differs from UI/ only in case
    std::string ogg = ReadFile(std::string(ZV_TEST_DATA) + "/audio/tone_22050hz_16537frames.ogg");
    ASSERT_FALSE(ogg.empty()) << "test data missing";
    WriteFile(res + "Sound/x-ray fish.ogg", ogg);
    WriteFile(res + "Sound/stereo.wav", Wav(kStereo16));
    WriteFile(res + "Sound/en/Float.WAV", Wav(kFloatMono));
    WriteFile(res + "Sound/cut.wav", Wav(kTruncated));
    WriteFile(res + "Sound/deep.wav", Wav(k24Bit));
    WriteFile(res + "Sound/noise.ogg", std::string(4096, 'z'));
    WriteFile(res + "Sound/short.wav", "RIFF");
    WriteFile(res + "Prefabs/Sharik.prefab.json", R"({"format":1,"root":{"name":"Sharik"}})");
    WriteFile(res + "Prefabs/Broken.prefab.json", "{\n  \"format\": 1,\n  \"root\": {\"name\" \"Sharik\"}\n}\n");
    WriteFile(res + "Prefabs/NotAPrefab.json", "{}");
    WriteFile(res + "readme.txt", "not an asset");
  }
  zv::AssetIndex Make() {
    return zv::AssetIndex(tmp.path(), [this](const std::string& s) { log.push_back(s); });
  }
};

// Paths are found without regard to letter case, by kind, relative to resources/ and without extension.
TEST_F(AssetIndexTest, FindsByPathIgnoringCase) {
  struct Case {
    const char* path;
    Kind kind;
    const char* file;  // relative to resources/, "" for none
  } cases[] = {
      {"Sound/X-RAY FISH", Kind::Clip, "Sound/x-ray fish.ogg"},
      {"sound/x-ray fish", Kind::Clip, "Sound/x-ray fish.ogg"},
      {"Sound\\x-ray fish", Kind::Clip, "Sound/x-ray fish.ogg"},
      {"ICE CREAM", Kind::Sprite, "ice cream.png"},
      {"ui/card", Kind::Sprite, "UI/card.svg"},
      {"UI/Photo", Kind::Sprite, "UI/photo.JPG"},
      {"Sound/EN/float", Kind::Clip, "Sound/en/Float.WAV"},
      {"prefabs/sharik", Kind::Prefab, "Prefabs/Sharik.prefab.json"},
      {"UI/star", Kind::Sprite, "UI/star.png"},
      {"UI/extra/BELL", Kind::Sprite, "ui/Extra/bell.png"},
      // The kind matters: a picture is not a clip, and a plain .json is not a prefab.
      {"ice cream", Kind::Clip, ""},
      {"Sound/x-ray fish", Kind::Sprite, ""},
      {"Prefabs/NotAPrefab", Kind::Prefab, ""},
      // Not a resource path: with its extension, without its folder, the folder itself, outside resources/.
      {"Sound/x-ray fish.ogg", Kind::Clip, ""},
      {"x-ray fish", Kind::Clip, ""},
      {"Sound", Kind::Clip, ""},
      {"readme", Kind::Sprite, ""},
      {"", Kind::Sprite, ""},
      {"/ice cream", Kind::Sprite, ""},
      {"UI//card", Kind::Sprite, ""},
      {"UI/../ice cream", Kind::Sprite, ""},
      {"./ice cream", Kind::Sprite, ""},
      {"UI/extra/", Kind::Sprite, ""},
      {"nowhere/deep/down", Kind::Sprite, ""},
  };
  auto index = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string expected = *c.file ? (fs::path(res) / c.file).string() : "";
    EXPECT_EQ(index.Find(c.path, c.kind), expected);
  }
  EXPECT_TRUE(log.empty());
}

// A missing asset is null and says nothing; so is every asset when there is no resources folder.
TEST_F(AssetIndexTest, MissingAssetsAreNullAndSilent) {
  auto index = Make();
  EXPECT_EQ(index.Sprite("no such picture"), nullptr);
  EXPECT_EQ(index.Clip("Sound/no such word"), nullptr);
  EXPECT_EQ(index.Prefab("Prefabs/Nothing"), nullptr);
  EXPECT_EQ(index.Clip("ice cream"), nullptr);
  zvtest::TempDir empty;
  zv::AssetIndex none(empty.File("nowhere"), [this](const std::string& s) { log.push_back(s); });
  EXPECT_EQ(none.Sprite("ice cream"), nullptr);
  EXPECT_EQ(none.root(), empty.File("nowhere"));
  EXPECT_TRUE(log.empty());
}

// A clip's length is exactly frames / sample rate, read from its headers.
TEST_F(AssetIndexTest, ClipLengthIsExact) {
  struct Case {
    const char* path;
    long long frames;
    int rate;
    int channels;
  } cases[] = {
      {"Sound/x-ray fish", 16537, 22050, 1},
      {"Sound/stereo", kStereo16.frames, kStereo16.rate, kStereo16.channels},
      {"Sound/en/float", kFloatMono.frames, kFloatMono.rate, kFloatMono.channels},
      // The frames that are there, not those the header promised.
      {"Sound/cut", kTruncated.frames, kTruncated.rate, kTruncated.channels},
  };
  auto index = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    zv::ClipRef clip = index.Clip(c.path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frames, c.frames);
    EXPECT_EQ(clip->sampleRate, c.rate);
    EXPECT_EQ(clip->channels, c.channels);
    EXPECT_EQ(clip->Length(), static_cast<float>(static_cast<double>(c.frames) / c.rate));
    EXPECT_EQ(clip->name, c.path);
    EXPECT_EQ(clip->file, index.Find(c.path, Kind::Clip));
  }
  EXPECT_TRUE(log.empty()) << log.front();
}

// A sprite carries its pixel size from the file's header; an SVG's only from pixel width and height.
TEST_F(AssetIndexTest, SpriteSizeFromHeader) {
  struct Case {
    const char* path;
    int w, h;
  } cases[] = {
      {"ice cream", 300, 200}, {"UI/card", 64, 32},    {"UI/Logo", 0, 0},
      {"UI/Mixed", 0, 0},      {"UI/photo", 640, 480}, {"UI/star", 16, 16},
  };
  auto index = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    zv::SpriteRef s = index.Sprite(c.path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, c.w);
    EXPECT_EQ(s->height, c.h);
    EXPECT_EQ(s->path, c.path);
  }
  EXPECT_TRUE(log.empty()) << log.front();
}

// Asking again, in any letter case, gives the very same object.
TEST_F(AssetIndexTest, RepeatedLoadsShareOneObject) {
  auto index = Make();
  auto clip = index.Clip("Sound/x-ray fish");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(index.Clip("SOUND/X-Ray Fish"), clip);
  auto sprite = index.Sprite("ice cream");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(index.Sprite("Ice Cream"), sprite);
  auto prefab = index.Prefab("Prefabs/Sharik");
  ASSERT_NE(prefab, nullptr);
  EXPECT_EQ(index.Prefab("prefabs/SHARIK"), prefab);
}

// A file that cannot be read as its kind loads as null and is reported once, naming the file.
TEST_F(AssetIndexTest, UnreadableAssetIsNullAndReportedOnce) {
  struct Case {
    const char* path;
    Kind kind;
    const char* says;
  } cases[] = {
      {"Sound/noise", Kind::Clip, "Ogg Vorbis"},
      {"Sound/short", Kind::Clip, "WAV"},
      {"Sound/deep", Kind::Clip, "24 bits"},
      {"UI/broken", Kind::Sprite, "PNG"},
  };
  auto index = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    log.clear();
    for (int i = 0; i < 3; ++i) {
      if (c.kind == Kind::Clip)
        EXPECT_EQ(index.Clip(c.path), nullptr);
      else
        EXPECT_EQ(index.Sprite(c.path), nullptr);
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(index.Find(c.path, c.kind)), std::string::npos) << log[0];
    EXPECT_NE(log[0].find(c.says), std::string::npos) << log[0];
  }
}

// A prefab is its file parsed as JSON; bad JSON is null, reported once with its line and column.
TEST_F(AssetIndexTest, PrefabIsParsedJson) {
  auto index = Make();
  auto p = index.Prefab("Prefabs/Sharik");
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->data, nullptr);
  auto& doc = *std::static_pointer_cast<const nlohmann::json>(p->data);
  EXPECT_EQ(doc, nlohmann::json::parse(ReadFile(res + "Prefabs/Sharik.prefab.json")));
  EXPECT_EQ(p->file, index.Find("Prefabs/Sharik", Kind::Prefab));

  EXPECT_EQ(index.Prefab("Prefabs/Broken"), nullptr);
  EXPECT_EQ(index.Prefab("Prefabs/broken"), nullptr);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind(index.Find("Prefabs/Broken", Kind::Prefab) + ": line 3, column ", 0), 0u) << log[0];
}

// An SVG of `elements` circles, and a path of `segments` line segments, padded to `bytes`.
std::string Svg(int elements, int segments, std::size_t bytes = 0) {
  std::string s = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50">)";
  for (int i = 0; i < elements; ++i) s += R"(<circle cx="5" cy="5" r="4"/>)";
  s += R"(<path d="M0 0)";
  for (int i = 0; i < segments; ++i) s += " L" + std::to_string(i % 100) + " " + std::to_string(i % 50);
  s += R"("/>)";
  if (s.size() + 20 < bytes) s += "<!--" + std::string(bytes - s.size() - 13, ' ') + "-->";
  return s + "</svg>";
}

// A picture whose header says a size past what can be drawn or unpacked, or an SVG heavier than the
// budget of its rasteriser, is refused from the file before anything is decoded: null, said once
// with the file and the size; at the limits a picture is taken (an SVG past the light one is heavy:
// drawn in the background).
TEST_F(AssetIndexTest, PicturesPastTheLimitsAreRefusedWithTheirSize) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;  // null: taken
    bool heavy = false;
  } cases[] = {
      {"tall.png", Png(1, 2147483647), "the picture is 1 x 2147483647 pixels, larger than 16384 on a side"},
      {"wide.png", Png(0x80000000u, 1), "the picture is 2147483648 x 1 pixels, larger than 16384 on a side"},
      {"bomb.png", Png(20000, 20000), "the picture is 20000 x 20000 pixels, larger than 16384 on a side"},
      {"big.png", Png(8192, 8192), "the picture is 8192 x 8192 pixels, more than 16777216 pixels"},
      {"empty.png", Png(0, 10), "the picture is 0 x 10 pixels: empty"},
      {"huge.jpg", Jpeg(65535, 65535), "the picture is 65535 x 65535 pixels, larger than 16384 on a side"},
      {"thin.svg", R"(<svg width="1" height="2000000000"></svg>)", "the picture is 1 x 2000000000 pixels, larger than 16384 on a side"},
      {"far.svg", R"(<svg width="1e300" height="1"></svg>)", "the picture is 1000000000000 x 1 pixels, larger than 16384 on a side"},
      {"bytes.svg", Svg(1, 1, (1 << 20) + 1), "the picture is too heavy to draw: 1048577 bytes, more than 1048576"},
      {"elements.svg", Svg(1001, 1), "the picture is too heavy to draw: 1003 elements, more than 1000"},
      {"segments.svg", Svg(1, 4100), "the picture is too heavy to draw: about 4104 path segments, more than 4000"},
      {"limits.png", Png(4096, 4096), nullptr},
      {"side.png", Png(16384, 1), nullptr},
      {"light.svg", Svg(50, 500), nullptr, false},
      {"heavy.svg", Svg(50, 3900), nullptr, true},
      {"crowded.svg", Svg(998, 10), nullptr, true},
  };
  for (const Case& c : cases) WriteFile(res + "Big/" + c.name, c.bytes);
  auto index = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    std::string path = std::string("Big/") + c.name;
    path = path.substr(0, path.rfind('.'));
    auto sprite = index.Sprite(path);
    index.Sprite(path);
    if (!c.says) {
      ASSERT_NE(sprite, nullptr) << (log.empty() ? "" : log[0]);
      EXPECT_EQ(sprite->heavy, c.heavy);
      EXPECT_TRUE(log.empty()) << log[0];
      continue;
    }
    EXPECT_EQ(sprite, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{res + "Big/" + c.name + ": " + c.says}));
  }
}

// A path read from a file names an asset inside resources/ or is a fault of the file.
TEST(AssetPath, PathsThatLeaveTheResourcesAreFaults) {
  struct Case {
    const char* path;
    bool ok;
  } cases[] = {
      {"Sound/x-ray fish", true}, {"UI\\card", true},  {"a..b/c", true},       {"..a/b", true},
      {"../scenes/_Main", false}, {"UI/../../x", false}, {"UI\\..\\..\\x", false}, {"/etc/passwd", false},
      {"\\etc\\passwd", false},   {"UI/..", false},      {"..", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string fault = zv::AssetIndex::PathFault(c.path);
    if (c.ok) EXPECT_EQ(fault, "");
    else EXPECT_EQ(fault, std::string("'") + c.path + "' is not a path inside resources/ (no '..', not from '/')");
  }
}

}  // namespace

// Files that come after the first walk (the browser fetches a scene's files late) are found after a
// rescan; what was loaded before stays the same object.
TEST_F(AssetIndexTest, RescanFindsLateFilesAndKeepsLoadedOnes) {
  auto index = Make();
  auto sprite = index.Sprite("ice cream");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(index.Sprite("Late/alligator"), nullptr);
  WriteFile(res + "Late/alligator.png", Png(40, 30));
  EXPECT_EQ(index.Sprite("Late/alligator"), nullptr);  // not walked yet
  index.Rescan();
  auto late = index.Sprite("late/ALLIGATOR");
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->width, 40);
  EXPECT_EQ(index.Sprite("ice cream"), sprite);
  EXPECT_TRUE(log.empty());
}
