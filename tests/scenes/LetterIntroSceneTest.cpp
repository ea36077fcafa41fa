// The opening of every letter scene, played through the real scenes: the letter and its word in English,
// the verse alone in Russian, each with its swell timed by its own English clip.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/Headless.h"
#include "support/TraceQuery.h"

namespace {
namespace fs = std::filesystem;
using zvtest::kTraceTol;
using zvtest::T;

const std::string kAssets = ZV_SOURCE_ASSETS;

nlohmann::json Verses() {
  std::ifstream in(fs::path(kAssets) / "strings" / "verses.json");
  return nlohmann::json::parse(in)["verses"];
}

// The letter scenes, A to Z.
std::vector<std::string> LetterScenes() {
  std::vector<std::string> out;
  for (char c = 'A'; c <= 'Z'; ++c) out.emplace_back(1, c);
  return out;
}

std::vector<nlohmann::json> Pulses(const zvtest::Run& run, const std::string& obj) {
  return zvtest::Where(run, "tween", [&](const nlohmann::json& j) { return j["obj"] == obj && j["prop"] == "scale"; });
}

void ExpectPulse(const nlohmann::json& tween, double at, double clipLength) {
  EXPECT_NEAR(T(tween), at, kTraceTol);
  EXPECT_NEAR(tween["dur"].get<double>(), clipLength / 2, 1e-4);
  EXPECT_EQ(tween["loops"], 2);
  EXPECT_EQ(tween["to"], nlohmann::json::array({1.1, 1.1, 1.1}));
}

// English: the letter at 0.2 s, the word 0.3 s after the letter's clip ended, each swelling for its
// clip's length; no verse.
TEST(LetterIntro, EnglishSaysTheLetterThenTheWord) {
  const auto verses = Verses();
  for (const std::string& l : LetterScenes()) {
    SCOPED_TRACE(l);
    const auto& v = verses[l];
    zvtest::Run run = zvtest::RunHeadless({"--scene", l, "--lang", "English", "--until", "6"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto said = zvtest::Sounds(run, "Intro", "", "");
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0]["how"], "oneshot");
    EXPECT_EQ(zvtest::ClipOf(said[0]), v["bukvaClip"]);
    EXPECT_NEAR(T(said[0]), 0.2, kTraceTol);
    const double bukvaLen = said[0]["len"].get<double>();
    EXPECT_EQ(said[1]["how"], "oneshot");
    EXPECT_EQ(zvtest::ClipOf(said[1]), v["slovoClip"]);
    EXPECT_NEAR(T(said[1]), 0.2 + bukvaLen + 0.3, kTraceTol);
    auto bukva = Pulses(run, "Intro/Bukva"), slovo = Pulses(run, "Intro/Slovo");
    ASSERT_EQ(bukva.size(), 1u);
    ASSERT_EQ(slovo.size(), 1u);
    ExpectPulse(bukva[0], 0.2, bukvaLen);
    ExpectPulse(slovo[0], T(said[1]), said[1]["len"].get<double>());
  }
}

// Russian: only the verse, from 0.2 s; the letter swells bukvaDelay and the word slovoDelay after it
// began, each for the length of its English clip.
TEST(LetterIntro, RussianPlaysOnlyTheVerseWithItsTwoSwells) {
  const auto verses = Verses();
  for (const std::string& l : LetterScenes()) {
    SCOPED_TRACE(l);
    const auto& v = verses[l];
    zvtest::Run en = zvtest::RunHeadless({"--scene", l, "--lang", "English", "--until", "4"});
    auto enSaid = zvtest::Sounds(en, "Intro", "oneshot", "");
    ASSERT_EQ(enSaid.size(), 2u);
    zvtest::Run run = zvtest::RunHeadless({"--scene", l, "--lang", "Russian", "--until", "8"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto said = zvtest::Sounds(run, "Intro", "", "");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0]["how"], "play");
    EXPECT_EQ(zvtest::ClipOf(said[0]), v["clip"]);
    EXPECT_NEAR(T(said[0]), 0.2, kTraceTol);
    auto bukva = Pulses(run, "Intro/Bukva"), slovo = Pulses(run, "Intro/Slovo");
    ASSERT_EQ(bukva.size(), 1u);
    ASSERT_EQ(slovo.size(), 1u);
    ExpectPulse(bukva[0], 0.2 + v["bukvaDelay"].get<double>(), enSaid[0]["len"].get<double>());
    ExpectPulse(slovo[0], 0.2 + v["slovoDelay"].get<double>(), enSaid[1]["len"].get<double>());
  }
}

// A touch on the letter while its clip still sounds says it again over the first, and swells again;
// a touch on the word says the word.
TEST(LetterIntro, TouchesRepeatTheLetterAndTheWordOverlapping) {
  zvtest::Run run = zvtest::RunHeadless({"--scene", "A", "--until", "5"},
                                        zvtest::TapLine(3.0, "Intro/Bukva") + zvtest::TapLine(3.1, "Intro/Bukva") +
                                            zvtest::TapLine(4.0, "Intro/Slovo"));
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  auto said = zvtest::Sounds(run, "Intro", "", "");
  ASSERT_EQ(said.size(), 5u);
  EXPECT_EQ(zvtest::ClipOf(said[2]), "Sound/Letters/A");
  EXPECT_EQ(zvtest::ClipOf(said[3]), "Sound/Letters/A");
  EXPECT_NEAR(T(said[3]), 3.1, kTraceTol);
  EXPECT_LT(T(said[3]) - T(said[2]), said[2]["len"].get<double>()) << "the second starts while the first sounds";
  EXPECT_EQ(said[3]["how"], "oneshot");
  EXPECT_EQ(zvtest::ClipOf(said[4]), "Sound/LetterScenes/A/word");
  EXPECT_EQ(zvtest::CountIn(Pulses(run, "Intro/Bukva"), 3.0, 3.2), 2);
  EXPECT_EQ(zvtest::CountIn(Pulses(run, "Intro/Slovo"), 4.0, 4.1), 1);
  EXPECT_TRUE(zvtest::Where(run, "sound", [](const auto& j) { return j["how"] == "stop"; }).empty());
}

}  // namespace
