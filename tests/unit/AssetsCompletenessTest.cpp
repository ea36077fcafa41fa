// The committed assets against what the program asks for: every name it loads exists, and every clip is
// one a child can hear from its first moment, without silence or distortion.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "catalogue/ImenaKartinok.h"
#include "engine/core/AssetIndex.h"
#include "engine/core/LocalizationTable.h"

namespace {
namespace fs = std::filesystem;
using Kind = zv::AssetIndex::Kind;

const std::string kAssets = ZV_SOURCE_ASSETS;

zv::AssetIndex& Index() {
  static zv::AssetIndex index(kAssets, [](const std::string& line) { ADD_FAILURE() << line; });
  return index;
}

nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

std::vector<std::string> PhraseNames() {
  std::vector<std::string> names;
  const nlohmann::json table = ReadJson(fs::path(kAssets) / "strings" / "strings.json");
  for (auto& [name, _] : table["phrases"].items()) names.push_back(name);
  return names;
}

// Every picture name has its sprite and its spoken word, found the way the games ask for them (the word
// also by the capitals that Compose the word uses).
TEST(AssetsCompleteness, EveryPictureHasItsSpriteAndWord) {
  const auto& names = zv::ImenaKartinok::NachalnyiPoryadok();
  ASSERT_EQ(names.size(), 146u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_NE(Index().Sprite(name), nullptr);
    EXPECT_NE(Index().Clip("Sound/" + name), nullptr);
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(Index().Clip("Sound/" + upper), nullptr);
  }
}

// Each letter A to Z has its spoken name, and each letter scene its verse, with letter and word moments
// that fall inside the verse in the order they are said.
TEST(AssetsCompleteness, EveryLetterHasItsNameAndVerse) {
  const nlohmann::json verses = ReadJson(fs::path(kAssets) / "strings" / "verses.json")["verses"];
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string l(1, letter);
    SCOPED_TRACE(l);
    EXPECT_NE(Index().Clip("Sound/Letters/" + l), nullptr);
    ASSERT_TRUE(verses.contains(l));
    const auto& v = verses[l];
    auto verse = Index().Clip(v["clip"].get<std::string>());
    ASSERT_NE(verse, nullptr);
    EXPECT_NE(Index().Clip(v["bukvaClip"].get<std::string>()), nullptr);
    EXPECT_NE(Index().Clip(v["slovoClip"].get<std::string>()), nullptr);
    const double bukva = v["bukvaDelay"].get<double>(), slovo = v["slovoDelay"].get<double>();
    EXPECT_LE(0.0, bukva);
    EXPECT_LT(bukva, slovo);
    EXPECT_LT(slovo, verse->length);
  }
}

// Every phrase of the table has an entry in both languages, and a phrase that speaks has its clip in both.
TEST(AssetsCompleteness, EveryPhraseSpeaksBothLanguages) {
  zv::LocalizationTable table;
  ASSERT_TRUE(table.Load(kAssets + "/strings/strings.json", [](const std::string& e) { ADD_FAILURE() << e; }));
  for (const std::string& phrase : PhraseNames()) {
    SCOPED_TRACE(phrase);
    const bool speaks = !table.ClipPath(phrase, "English").empty() || !table.ClipPath(phrase, "Russian").empty();
    for (const char* language : {"English", "Russian"}) {
      SCOPED_TRACE(language);
      EXPECT_FALSE(table.Text(phrase, language).empty() && table.ClipPath(phrase, language).empty());
      if (speaks) {
        EXPECT_NE(Index().Clip(table.ClipPath(phrase, language)), nullptr);
      }
    }
  }
}

// Every clip, sprite and spoken phrase that a scene or a prefab names exists.
TEST(AssetsCompleteness, EverythingScenesNameExists) {
  zv::LocalizationTable table;
  ASSERT_TRUE(table.Load(kAssets + "/strings/strings.json", {}));
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(kAssets) / "scenes"))
    if (e.path().extension() == ".json" && e.path().filename() != "list.json") files.push_back(e.path());
  for (const auto& e : fs::recursive_directory_iterator(fs::path(kAssets) / "resources"))
    if (e.path().string().ends_with(".prefab.json")) files.push_back(e.path());
  ASSERT_FALSE(files.empty());
  int named = 0;
  for (const fs::path& file : files) {
    std::function<void(const nlohmann::json&, const std::string&, const std::string&)> walk =
        [&](const nlohmann::json& j, const std::string& field, const std::string& where) {
          if (j.is_object()) {
            for (auto& [k, v] : j.items()) walk(v, k, where + "." + k);
          } else if (j.is_array()) {
            for (std::size_t i = 0; i < j.size(); ++i) walk(j[i], field, where + "[" + std::to_string(i) + "]");
          } else if (j.is_string()) {
            const std::string s = j.get<std::string>();
            SCOPED_TRACE(file.filename().string() + where + ": " + s);
            if (s.starts_with("Sound/") || s.starts_with("Music/")) {
              ++named;
              EXPECT_NE(Index().Clip(s), nullptr);
            } else if (field == "sprite" || s.starts_with("UI/")) {
              ++named;
              EXPECT_NE(Index().Sprite(s), nullptr);
            } else if (field.ends_with("Clipi") && s.find('/') == std::string::npos) {
              // A list of phrase names whose clips are played in the current language.
              ++named;
              for (const char* language : {"English", "Russian"})
                EXPECT_NE(Index().Clip(table.ClipPath(s, language)), nullptr) << language;
            }
          }
        };
    walk(ReadJson(file), "", "");
  }
  EXPECT_GT(named, 0);
}

struct ClipFault {
  bool decodes = false;
  double seconds = 0, rms = 0, lead = 0;
  long clipped = 0;
};

// Decodes a whole Ogg Vorbis file to 16-bit samples, as the mixer does, and measures it.
ClipFault Measure(const std::string& file) {
  ClipFault m;
  OggVorbis_File vf;
  if (ov_fopen(file.c_str(), &vf) != 0) return m;
  const vorbis_info* info = ov_info(&vf, -1);
  const int channels = info->channels;
  const long rate = info->rate;
  char buf[16384];
  int section = 0;
  long long frames = 0, firstSound = -1;
  double sum = 0;
  for (;;) {
    long got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
    if (got < 0) {
      ov_clear(&vf);
      return m;
    }
    if (got == 0) break;
    const auto* s = reinterpret_cast<const std::int16_t*>(buf);
    const long n = got / 2;
    for (long i = 0; i < n; ++i) {
      const int v = s[i];
      sum += double(v) * v;
      if (v >= 32767 || v <= -32767) ++m.clipped;
      // -48 dBFS: what the pipeline's cut counts as sound.
      if (firstSound < 0 && std::abs(v) > 130) firstSound = frames + i / channels;
    }
    frames += n / channels;
  }
  ov_clear(&vf);
  m.decodes = frames > 0;
  m.seconds = double(frames) / rate;
  m.rms = frames ? std::sqrt(sum / (double(frames) * channels)) / 32768.0 : 0;
  m.lead = firstSound < 0 ? m.seconds : double(firstSound) / rate;
  return m;
}

// Every clip decodes, is not silent, sounds within 50 ms of its start, and has no clipped samples.
TEST(AssetsCompleteness, EveryClipIsCleanFromItsStart) {
  int clips = 0;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(kAssets) / "resources")) {
    if (e.path().extension() != ".ogg") continue;
    ++clips;
    SCOPED_TRACE(fs::relative(e.path(), fs::path(kAssets) / "resources").string());
    const ClipFault m = Measure(e.path().string());
    ASSERT_TRUE(m.decodes);
    EXPECT_GT(m.rms, 0.003);  // -50 dBFS
    EXPECT_LT(m.lead, 0.05);
    EXPECT_EQ(m.clipped, 0);
  }
  EXPECT_GT(clips, 146 + 26);
}

}  // namespace
