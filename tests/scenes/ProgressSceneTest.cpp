// The settings window's progress page: the letters coloured by the levels of the learning record, a
// tapped letter's numbers per game, the week's play time, and "start again", which forgets the record
// only once it is confirmed.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/Headless.h"
#include "support/TraceQuery.h"

namespace {
using nlohmann::json;
using zvtest::T;
using zvtest::TapLine;

constexpr const char* kSeed = "5";
const std::string kSetka = "Progress/Okno/Setka/";
constexpr double kOpen = 6.5;       // the settings window is open by then
constexpr double kPage = kOpen + 1.5;  // and the progress page

// A record with a few letters: A known well, B learning with numbers in two games, the rest not met.
const std::map<std::string, int> kRecord = {
    {"RecordFormat", 1},       {"Level.A", 4},           {"Level.B", 2},          {"NaidiBukvu.B.asked", 5},
    {"NaidiBukvu.B.rightFirst", 3}, {"NaidiBukvu.B.wrong", 2}, {"SostavSlovo.B.asked", 1}, {"SostavSlovo.B.rightFirst", 1},
};

struct Folder {
  zvtest::TempDir dir;
  std::string prefs = dir.File("settings.json");
  std::string record = dir.File("progress.json");
  Folder() {
    json values = json::object();
    for (auto& [k, v] : kRecord) values[k] = {{"int", v}};
    zvtest::WriteFile(record, json{{"format", 1}, {"values", values}}.dump());
  }
};

zvtest::Run Open(const Folder& f, const std::string& script, double until) {
  return zvtest::RunHeadless({"--seed", kSeed, "--lang", "English", "--prefs", f.prefs, "--until", std::to_string(until)},
                             script);
}

// Opens the settings window through the gate, then the progress page.
std::string OpenThePage(const Folder& f) {
  const std::string b = zvtest::GateAnswerButton(Open(f, TapLine(2.5, "Settings"), 3));
  if (!b.empty()) return TapLine(2.5, "Settings") + TapLine(4, b) + TapLine(kOpen, "SettingsController/Okno/Progress");
  ADD_FAILURE() << "no button shows the gate's answer";
  return "";
}

// The tiles' colours for each level, as the scene gives them.
std::vector<zvtest::Rgba> LevelColours() {
  std::ifstream in(std::string(ZV_SOURCE_ASSETS) + "/scenes/_Main.json");
  const json scene = json::parse(in);
  std::vector<zvtest::Rgba> out;
  for (auto& o : scene["objects"])
    for (auto& c : o.value("components", json::array()))
      if (c["type"] == "ProgressController")
        for (auto& hex : c["cveta"]) {
          const std::string h = hex;
          auto byte = [&](int i) { return static_cast<float>(std::stoi(h.substr(1 + 2 * i, 2), nullptr, 16)) / 255.f; };
          out.push_back({byte(0), byte(1), byte(2), 1});
        }
  return out;
}

// The level whose colour code last gave the letter's tile at or before t; -1 for none.
int LevelShown(const zvtest::Run& run, char letter, double t) {
  const auto c = zvtest::ColorAt(run, kSetka + letter, t);
  if (!c) return -1;
  const auto colours = LevelColours();
  for (std::size_t i = 0; i < colours.size(); ++i) {
    bool same = true;
    for (int k = 0; k < 4; ++k) same &= std::abs((*c)[static_cast<std::size_t>(k)] - colours[i][static_cast<std::size_t>(k)]) < 1e-4f;
    if (same) return static_cast<int>(i);
  }
  return -2;
}

std::string LastText(const zvtest::Run& run, const std::string& obj, double t) {
  std::string out;
  for (const json& e : run.Events("text", "obj", obj))
    if (T(e) <= t + 1e-6) out = e["text"];
  return out;
}

TEST(ProgressScene, LettersShowTheirLevelsAndATapTheirNumbers) {
  Folder f;
  ASSERT_EQ(LevelColours().size(), 5u);
  const std::string open = OpenThePage(f);
  zvtest::Run run = Open(f, open + TapLine(kPage, kSetka + "B"), kPage + 1);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  const double shown = kPage - 0.1;
  EXPECT_EQ(LevelShown(run, 'A', shown), 4);
  EXPECT_EQ(LevelShown(run, 'B', shown), 2);
  for (char l = 'C'; l <= 'Z'; ++l) EXPECT_EQ(LevelShown(run, l, shown), 0) << l;

  // Before a tap the page says what a tap does; after it, B's level and its numbers, game by game.
  EXPECT_EQ(LastText(run, "Progress/Okno/Bukva", shown), "Tap a letter to see its numbers");
  const double after = kPage + 0.5;
  EXPECT_EQ(LastText(run, "Progress/Okno/Bukva", after), "B — learning");
  EXPECT_EQ(LastText(run, "Progress/Okno/Tablica/Igry", after),
            "Find the letter\nFind the picture\nPictures to letters\nCompose the word\nColouring book");
  EXPECT_EQ(LastText(run, "Progress/Okno/Tablica/Zadano", after), "5\n0\n0\n1\n0");
  EXPECT_EQ(LastText(run, "Progress/Okno/Tablica/Verno", after), "3\n0\n0\n1\n0");
  EXPECT_EQ(LastText(run, "Progress/Okno/Tablica/Oshibki", after), "2\n0\n0\n0\n0");
}

// "Start again" asks first: "no" keeps everything; "yes" forgets the record, on the page and in its
// file, so that the next start shows every letter not met yet.
TEST(ProgressScene, StartAgainForgetsTheRecordOnlyOnceConfirmed) {
  Folder f;
  const std::string open = OpenThePage(f) + TapLine(kPage, "Progress/Okno/Zanovo");
  const double answer = kPage + 0.5;

  // The question comes in the button's place and goes with "no", the record untouched.
  zvtest::Run no = Open(f, open + TapLine(answer, "Progress/Okno/Vopros/Net"), answer + 1);
  ASSERT_EQ(no.exitCode, 0) << no.stderrText;
  auto asked = zvtest::Where(no, "active", [](const json& e) { return e["obj"] == "Progress/Okno/Vopros"; });
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_TRUE(asked[0]["active"].get<bool>());
  EXPECT_FALSE(asked[1]["active"].get<bool>());
  EXPECT_EQ(LevelShown(no, 'A', answer + 1), 4);
  EXPECT_EQ(json::parse(zvtest::ReadFile(f.record))["values"]["Level.A"]["int"], 4);

  // "Yes": every letter not met yet, the file keeps nothing of the letters, and the next start shows
  // the same.
  zvtest::Run yes = Open(f, open + TapLine(answer, "Progress/Okno/Vopros/Da"), answer + 1);
  ASSERT_EQ(yes.exitCode, 0) << yes.stderrText;
  EXPECT_EQ(LevelShown(yes, 'A', answer - 0.1), 4);
  for (char l = 'A'; l <= 'Z'; ++l) EXPECT_EQ(LevelShown(yes, l, answer + 0.5), 0) << l;
  const json kept = json::parse(zvtest::ReadFile(f.record));
  for (auto& [k, v] : kept["values"].items()) EXPECT_EQ(k.find('.'), std::string::npos) << k;

  zvtest::Run again = Open(f, OpenThePage(f), kPage + 0.5);
  EXPECT_EQ(LevelShown(again, 'A', kPage), 0);
  EXPECT_EQ(LevelShown(again, 'B', kPage), 0);
}

}  // namespace
