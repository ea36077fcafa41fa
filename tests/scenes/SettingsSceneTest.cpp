// The settings window behind the gate: the language, the music, the support mail and the store
// page, and the backdrop that keeps every touch from the menu while the window is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/Headless.h"
#include "support/TraceQuery.h"

namespace {
using nlohmann::json;
using zvtest::Near;
using zvtest::T;

const std::string kOkno = "SettingsController/Okno";
constexpr zvtest::Rgba kActive{1, 0xCB / 255.f, 0x31 / 255.f, 1}, kWhite{1, 1, 1, 1};
constexpr int kSeed = 5;
constexpr double kOpen = 6.5;  // the window is open and grown by then

// The script that passes the gate with its right answer: the settings button at 2.5, the answer at 4.
std::string PassTheGate(const std::string& lang) {
  const std::string b = zvtest::GateAnswerButton(zvtest::RunHeadless(
      {"--seed", std::to_string(kSeed), "--lang", lang, "--until", "3"}, zvtest::TapLine(2.5, "Settings")));
  if (!b.empty()) return zvtest::TapLine(2.5, "Settings") + zvtest::TapLine(4, b);
  ADD_FAILURE() << "no button shows the answer";
  return "";
}

zvtest::Run RunSettings(const std::string& lang, const std::string& script, double until,
                        std::vector<std::string> extra = {}) {
  std::vector<std::string> args{"--seed", std::to_string(kSeed), "--until", std::to_string(until)};
  if (!lang.empty()) args.insert(args.end(), {"--lang", lang});
  args.insert(args.end(), extra.begin(), extra.end());
  return zvtest::RunHeadless(args, PassTheGate(lang.empty() ? "English" : lang) + script);
}

std::vector<json> From(const std::vector<json>& events, double t) {
  std::vector<json> out;
  for (auto& e : events)
    if (T(e) >= t - 1e-6) out.push_back(e);
  return out;
}

std::string Phrase(const std::string& name, const std::string& lang) {
  std::ifstream in(std::string(ZV_SOURCE_ASSETS) + "/strings/strings.json");
  return json::parse(in)["phrases"][name][lang].get<std::string>();
}

// Choosing the language that is current changes nothing and re-translates nothing.
TEST(SettingsScene, CurrentLanguageChangesNothing) {
  for (const char* lang : {"English", "Russian"}) {
    SCOPED_TRACE(lang);
    zvtest::Run run = RunSettings(lang, zvtest::TapLine(kOpen, kOkno + "/" + lang), 8);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_EQ(run.Events("active", "obj", kOkno).size(), 1u) << "the window opened";
    EXPECT_TRUE(run.Events("lang").empty());
    EXPECT_TRUE(From(run.Events("text"), kOpen).empty());
    EXPECT_TRUE(From(run.Events("color"), kOpen).empty());
    EXPECT_TRUE(From(run.Events("pref"), kOpen).empty());
  }
}

// The other language re-translates the window's texts at once and the phrases spoken and shown
// from then on (the Back toast, the next game's instruction), and is still chosen after a restart.
TEST(SettingsScene, OtherLanguageRetranslatesAndSurvivesARestart) {
  zvtest::TempDir dir;
  const std::string prefs = dir.File("settings.json");
  const std::string script = zvtest::TapLine(kOpen, kOkno + "/Russian") + zvtest::TapLine(7.5, kOkno + "/Close") +
                             "9.0 key back\n" + zvtest::TapLine(9.5, "Games/NaidiBukvu");
  zvtest::Run run = RunSettings("", script, 14, {"--prefs", prefs});
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  auto lang = run.Events("lang");
  ASSERT_EQ(lang.size(), 1u);
  EXPECT_EQ(lang[0]["language"], "Russian");
  EXPECT_TRUE(Near(T(lang[0]), kOpen));
  auto title = From(run.Events("text", "obj", kOkno + "/Title"), kOpen);
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0]["text"], Phrase("Settings", "Russian"));
  EXPECT_TRUE(Near(T(title[0]), kOpen));
  EXPECT_EQ(From(run.Events("text", "obj", kOkno + "/Support/Label"), kOpen).at(0)["text"], Phrase("Support", "Russian"));
  // The limit's label, written by code, follows too.
  EXPECT_EQ(From(run.Events("text", "obj", kOkno + "/PlayTime/Label"), kOpen).at(0)["text"],
            Phrase("PlayTimeLimit", "Russian") + "\n" + Phrase("NoLimit", "Russian"));
  EXPECT_EQ(zvtest::ColorAt(run, kOkno + "/Russian/Label", kOpen + 0.1), kActive);
  EXPECT_EQ(zvtest::ColorAt(run, kOkno + "/English/Label", kOpen + 0.1), kWhite);
  auto toast = run.Events("toast");
  ASSERT_EQ(toast.size(), 1u);
  EXPECT_EQ(toast[0]["text"], Phrase("Exit", "Russian"));
  auto instruction = zvtest::FirstAfter(run, "sound", 9.5, [](const json& j) { return zvtest::ClipOf(j).rfind("Sound/", 0) == 0; });
  ASSERT_TRUE(instruction) << "the game started and spoke";
  EXPECT_EQ(zvtest::ClipOf(*instruction).rfind("Sound/ru/", 0), 0u) << zvtest::ClipOf(*instruction);

  zvtest::Run again = zvtest::RunHeadless({"--until", "1", "--prefs", prefs}, "0.5 key back\n");
  ASSERT_EQ(again.exitCode, 0) << again.stderrText;
  ASSERT_EQ(again.Events("toast").size(), 1u);
  EXPECT_EQ(again.Events("toast")[0]["text"], Phrase("Exit", "Russian"));
}

// Two presses on the music button: off (white, "MusicOn" 0, the track fades out), then on again
// (the active colour, "MusicOn" 1, the track fades in): the first state again.
TEST(SettingsScene, TwoMusicPressesRestoreTheFirstState) {
  const std::string music = kOkno + "/Music";
  zvtest::Run run = RunSettings("English", zvtest::TapLine(kOpen, music) + zvtest::TapLine(8.0, music), 10);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  EXPECT_EQ(zvtest::ColorAt(run, music + "/Label", kOpen - 0.1), kActive);
  EXPECT_EQ(zvtest::ColorAt(run, music + "/Label", kOpen + 0.1), kWhite);
  EXPECT_EQ(zvtest::ColorAt(run, music + "/Label", 8.1), kActive);
  auto prefs = zvtest::Where(run, "pref", [](const json& j) { return j["key"] == "MusicOn"; });
  ASSERT_EQ(prefs.size(), 2u);
  EXPECT_EQ(prefs[0]["value"], 0);
  EXPECT_TRUE(Near(T(prefs[0]), kOpen));
  EXPECT_EQ(prefs[1]["value"], 1);
  EXPECT_TRUE(Near(T(prefs[1]), 8.0));
  auto fades = From(run.Events("volume"), kOpen);
  ASSERT_EQ(fades.size(), 2u);
  EXPECT_EQ(fades[0]["src"], fades[1]["src"]);
  EXPECT_EQ(fades[0]["to"], 0);
  EXPECT_GT(fades[1]["to"].get<double>(), 0);
}

// The day's play time limit steps through off, 15, 30, 60 minutes and off again, its label saying
// the choice (in the active colour while a limit is on) and the store keeping it; "practise hard
// letters" switches on and off like the music. Both start off.
TEST(SettingsScene, PlayTimeLimitStepsAndHardLettersSwitch) {
  const std::string limit = kOkno + "/PlayTime", hard = kOkno + "/HardLetters";
  std::string script;
  for (int i = 0; i < 4; ++i) script += zvtest::TapLine(kOpen + i, limit);
  script += zvtest::TapLine(kOpen + 4, hard) + zvtest::TapLine(kOpen + 5, hard);
  zvtest::Run run = RunSettings("English", script, kOpen + 6);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;

  const std::string head = Phrase("PlayTimeLimit", "English") + "\n";
  const struct {
    double at;
    std::string label;
    zvtest::Rgba colour;
  } steps[] = {{kOpen - 0.1, head + Phrase("NoLimit", "English"), kWhite},
               {kOpen + 0.1, head + "15 minutes", kActive},
               {kOpen + 1.1, head + "30 minutes", kActive},
               {kOpen + 2.1, head + "60 minutes", kActive},
               {kOpen + 3.1, head + Phrase("NoLimit", "English"), kWhite}};
  for (const auto& s : steps) {
    std::string shown;
    for (const json& e : run.Events("text", "obj", limit + "/Label"))
      if (T(e) <= s.at) shown = e["text"];
    EXPECT_EQ(shown, s.label) << "at " << s.at;
    EXPECT_EQ(zvtest::ColorAt(run, limit + "/Label", s.at), s.colour) << "at " << s.at;
  }
  std::vector<int> stored;
  for (const json& e : run.Events("pref", "key", "TimeLimitMinutes")) stored.push_back(e["value"]);
  EXPECT_EQ(stored, (std::vector<int>{15, 30, 60, 0}));

  EXPECT_EQ(zvtest::ColorAt(run, hard + "/Label", kOpen + 3.9), kWhite);
  EXPECT_EQ(zvtest::ColorAt(run, hard + "/Label", kOpen + 4.1), kActive);
  EXPECT_EQ(zvtest::ColorAt(run, hard + "/Label", kOpen + 5.1), kWhite);
  std::vector<int> practise;
  for (const json& e : run.Events("pref", "key", "PractiseHardLetters")) practise.push_back(e["value"]);
  EXPECT_EQ(practise, (std::vector<int>{1, 0}));
}

// While the window is open the backdrop takes every touch: nothing of the menu beneath is pressed.
// Closing shrinks the window in 0.8 s and then takes it and the backdrop away.
TEST(SettingsScene, BackdropTakesTouchesAndCloseTakesTheWindowAway) {
  const std::string script = zvtest::TapLine(kOpen, "Games/NaidiBukvu") + zvtest::TapLine(kOpen + 0.2, "Exit") +
                             zvtest::TapLine(kOpen + 0.4, "Letters/Block/A") + zvtest::TapLine(kOpen + 0.6, "Rate") +
                             zvtest::TapLine(7.5, kOkno + "/Close");
  zvtest::Run run = RunSettings("English", script, 11);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  EXPECT_EQ(run.Events("scene").size(), 1u);
  EXPECT_TRUE(run.Events("quit").empty());
  EXPECT_TRUE(run.Events("dialog").empty());
  auto shrink = zvtest::FirstAfter(run, "tween", 7.5, [](const json& j) { return j["obj"] == kOkno; });
  ASSERT_TRUE(shrink);
  EXPECT_EQ((*shrink)["to"], json::array({0, 0, 0}));
  EXPECT_EQ((*shrink)["ease"], "inBack");
  EXPECT_EQ((*shrink)["dur"], 0.8);
  for (const char* o : {"SettingsController/Okno", "SettingsController/Fon"}) {
    auto off = zvtest::FirstAfter(run, "active", 7.5, [&](const json& j) { return j["obj"] == o; });
    ASSERT_TRUE(off) << o;
    EXPECT_EQ((*off)["active"], false);
    EXPECT_TRUE(Near(T(*off), 8.3)) << o;
  }
}

// The rate button opens the store page and stores nothing.
TEST(SettingsScene, RateOpensTheStorePage) {
  zvtest::Run run = RunSettings("English", zvtest::TapLine(kOpen, kOkno + "/RateApp"), 8);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  auto urls = run.Events("url");
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0]["url"], "https://play.google.com/store/apps/details?id=org.zoravik.alphabet");
  EXPECT_TRUE(From(run.Events("pref"), kOpen).empty());
}

// Each byte of a text that is not ASCII, as %xx: only for the Cyrillic words below, whose ASCII
// escapes the expected texts write out themselves.
std::string Bytes(const std::string& s) {
  std::string out;
  char buf[4];
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    std::snprintf(buf, sizeof buf, "%%%02x", c);
    out += buf;
  }
  return out;
}

// The support mail, built by hand from its pieces: blanks %20, line breaks %0a, colons %3a, commas
// %2c, each byte of a Cyrillic letter as its escape; the version right after "Zoravik ".
TEST(SettingsScene, SupportMailIsTheAddressBuiltByHand) {
  const std::string dashes(51, '-');
  const std::string v = ZV_VERSION;
  const std::string tail = "%0a-%20BUNDLE%3a%20org.zoravik.alphabet%0a-%20OS%3a%20Linux%2c%20desktop%0a"
                           "-%20ENGINE%3a%20zoravik-engine%20" + v + "%0a" + dashes + "%0a";
  const std::string english = "mailto:support@zoravik.example?subject=Support%20for%3a%20Zoravik%20" + v +
                              "&body=%0a" + dashes + "%0a-%20TECHNICAL%20INFORMATION%20FOR%20SUPPORT%3a" + tail;
  const std::string russian = "mailto:support@zoravik.example?subject=" + Bytes("Поддержка") + "%3a%20Zoravik%20" + v +
                              "&body=%0a" + dashes + "%0a-%20" + Bytes("Техническая") + "%20" + Bytes("информация") +
                              "%20" + Bytes("для") + "%20" + Bytes("поддержки") + "%3a" + tail;
  ASSERT_EQ(Bytes("П"), "%d0%9f");
  ASSERT_EQ(russian.find("subject=%d0%9f"), english.find("subject=S"));
  for (auto [lang, expected] : {std::pair{"English", english}, std::pair{"Russian", russian}}) {
    SCOPED_TRACE(lang);
    zvtest::Run run = RunSettings(lang, zvtest::TapLine(kOpen, kOkno + "/Support"), 8);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto urls = run.Events("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0]["url"].get<std::string>(), expected);
    EXPECT_TRUE(Near(T(urls[0]), kOpen));
    for (auto& l : run.Events("log")) EXPECT_EQ(l["text"].get<std::string>().find("supportMail"), std::string::npos);
  }
}

// A support address that is not one plain address is reported once as the menu starts, and the
// support button then opens nothing, so no setting can add a header, a recipient or a line.
TEST(SettingsScene, BadSupportAddressOpensNothingAndIsReportedOnce) {
  const char* bad[] = {
      "support@zoravik.example?cc=someone@else.example",
      "support@zoravik.example&body=x",
      "support%40zoravik.example",
      "support@zoravik.example\\nBcc: someone@else.example",
      "a@b.example,c@d.example",
      "support zoravik@example.org",
      "support@localhost",
      "",
      "mailto:support@zoravik.example",
  };
  zvtest::TempDir dir;
  int n = 0;
  for (const char* address : bad) {
    SCOPED_TRACE(address);
    // The app's assets with another config.json.
    const std::string root = dir.File("assets" + std::to_string(n++));
    std::filesystem::create_directories(root);
    for (auto& e : std::filesystem::directory_iterator(ZV_SOURCE_ASSETS))
      if (e.path().filename() != "config.json") std::filesystem::create_directory_symlink(e.path(), root / e.path().filename());
    zvtest::WriteFile(root + "/config.json", std::string(R"({"format":1,"settings":{"storePage":"https://example.org/app","supportMail":")") +
                                                 address + "\"}}");
    zvtest::Run run = RunSettings("English", zvtest::TapLine(kOpen, kOkno + "/Support") + zvtest::TapLine(7.5, kOkno + "/Support"), 8,
                                  {"--assets", root});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_EQ(run.Events("active", "obj", kOkno).size(), 1u) << "the window opened";
    EXPECT_TRUE(run.Events("url").empty());
    auto logs = zvtest::Where(run, "log", [](const json& j) { return j["text"].get<std::string>().find("supportMail") != std::string::npos; });
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_LT(T(logs[0]), 0.1) << "reported as the menu starts";
  }
}

}  // namespace
