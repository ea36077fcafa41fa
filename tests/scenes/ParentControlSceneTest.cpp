// The parental gate in the main menu: its questions, a right answer that opens the settings, a wrong
// one that asks again, presses during a press, and the ways out that open nothing.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/Headless.h"
#include "support/TraceQuery.h"

namespace {
using nlohmann::json;
using zvtest::Near;
using zvtest::T;

const std::string kVopros = "ParentControl/Okno/Panel/Vopros";
const std::string kOkno = "SettingsController/Okno";
constexpr double kShown = 2.5;  // the settings button is in by then

std::string Button(int i) { return "ParentControl/Okno/Panel/Otvet" + std::to_string(i); }

struct Question {
  double t;
  int a, b;
  char op;
  std::vector<int> labels;  // in button order
};

// Every question the gate asked, with the three labels set with it.
std::vector<Question> Questions(const zvtest::Run& run) {
  static const std::regex form(R"(^(\d+)([-+])(\d+)=<#FFCB31FF>\?</color>$)");
  std::vector<Question> out;
  for (const json& e : run.Events("text", "obj", kVopros)) {
    std::smatch m;
    const std::string text = e["text"];
    if (!std::regex_match(text, m, form)) continue;
    Question q{T(e), std::stoi(m[1]), std::stoi(m[3]), m[2].str()[0], {}};
    for (int i = 0; i < 3; ++i) {
      auto label = zvtest::FirstAfter(run, "text", q.t, [&](const json& j) { return j["obj"] == Button(i) + "/Label"; });
      if (label && Near(T(*label), q.t, 1e-6)) q.labels.push_back(std::stoi(label->at("text").get<std::string>()));
    }
    out.push_back(q);
  }
  return out;
}

int Answer(const Question& q) { return q.op == '-' ? q.a - q.b : q.a + q.b; }

int RightButton(const Question& q) {
  for (int i = 0; i < 3; ++i)
    if (q.labels[i] == Answer(q)) return i;
  return -1;
}

zvtest::Run RunGate(int seed, const std::string& script, double until = 12, const std::string& lang = "English") {
  return zvtest::RunHeadless({"--seed", std::to_string(seed), "--lang", lang, "--until", std::to_string(until)},
                             zvtest::TapLine(kShown, "Settings") + script);
}

// Over many seeds and wrong answers, every question is a subtraction from 16-19 for an answer of 12
// to 14 or an addition from 12 up for 15 to 19, with three different labels from 11 to 19, one right.
TEST(ParentControlScene, QuestionsAreAlwaysOfTheirForms) {
  std::set<int> answers;
  int questions = 0;
  for (int seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Presses 1.4 s apart on one button: wrong ones ask again, a right one ends the run's questions.
    std::string script;
    for (int k = 0; k < 8; ++k) script += zvtest::TapLine(kShown + 1 + 1.4 * k, Button(seed % 3));
    zvtest::Run run = RunGate(seed, script, kShown + 13);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    for (const Question& q : Questions(run)) {
      ++questions;
      const int otvet = Answer(q);
      answers.insert(otvet);
      ASSERT_EQ(q.labels.size(), 3u);
      ASSERT_GE(otvet, 12);
      ASSERT_LE(otvet, 19);
      if (otvet < 15) {
        EXPECT_EQ(q.op, '-');
        EXPECT_GE(q.a, 16);
        EXPECT_LE(q.a, 19);
      } else {
        EXPECT_EQ(q.op, '+');
        EXPECT_GE(q.a, 12);
        EXPECT_LE(q.a, otvet - 1);
      }
      EXPECT_GE(q.b, 1);
      std::set<int> distinct(q.labels.begin(), q.labels.end());
      EXPECT_EQ(distinct.size(), 3u);
      int right = 0;
      for (int l : q.labels) {
        EXPECT_GE(l, 11);
        EXPECT_LE(l, 19);
        right += l == otvet;
      }
      EXPECT_EQ(right, 1);
    }
  }
  EXPECT_GE(questions, 60);
  EXPECT_EQ(answers, (std::set<int>{12, 13, 14, 15, 16, 17, 18, 19})) << "every answer comes up";
}

// A right answer: the chosen number, then green 0.5 s later, the settings window 1.1 s after the
// press and the gate's "skrit" after it; the window opens in the colours of the current choices.
TEST(ParentControlScene, RightAnswerOpensTheSettingsAfterOnePointOneSeconds) {
  for (const char* lang : {"English", "Russian"}) {
    SCOPED_TRACE(lang);
    const int seed = 5;
    zvtest::Run probe = RunGate(seed, "", 4, lang);
    auto qs = Questions(probe);
    ASSERT_EQ(qs.size(), 1u);
    const int right = RightButton(qs[0]);
    ASSERT_GE(right, 0);
    const double press = 4.0;
    zvtest::Run run = RunGate(seed, zvtest::TapLine(press, Button(right)), 8, lang);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(zvtest::Sounds(run, "ParentControl", "oneshot", "Sound/Effects/pop").size(), 1u);
    EXPECT_EQ(zvtest::Sounds(run, "ParentControl", "play", "Sound/Effects/gate_press").size(), 1u);
    const std::string eq = std::to_string(qs[0].a) + qs[0].op + std::to_string(qs[0].b) + "=";
    const std::string answer = std::to_string(Answer(qs[0]));
    auto texts = run.Events("text", "obj", kVopros);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1]["text"], eq + answer);
    EXPECT_TRUE(Near(T(texts[1]), press));
    EXPECT_EQ(texts[2]["text"], eq + "<#8BC53FFF>" + answer + "</color>");
    EXPECT_TRUE(Near(T(texts[2]), press + 0.5));
    auto opened = run.Events("active", "obj", kOkno);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(Near(T(opened[0]), press + 1.1));
    auto skrit = zvtest::Where(run, "trigger", [](const json& j) { return j["name"] == "skrit"; });
    ASSERT_EQ(skrit.size(), 1u);
    EXPECT_TRUE(Near(T(skrit[0]), press + 1.1));
    // The window opened before the gate began to close, in the same frame.
    std::size_t openAt = 0, skritAt = 0;
    for (std::size_t i = 0; i < run.trace.size(); ++i) {
      if (run.trace[i] == opened[0]) openAt = i;
      if (run.trace[i] == skrit[0]) skritAt = i;
    }
    EXPECT_LT(openAt, skritAt);
    auto grow = zvtest::FirstAfter(run, "tween", press, [&](const json& j) { return j["obj"] == kOkno; });
    ASSERT_TRUE(grow);
    EXPECT_EQ((*grow)["ease"], "outBack");
    EXPECT_EQ((*grow)["dur"], 0.8);
    const bool english = std::string(lang) == "English";
    constexpr zvtest::Rgba kActive{1, 0xCB / 255.f, 0x31 / 255.f, 1}, kWhite{1, 1, 1, 1};
    auto colour = [&](const std::string& o) { return zvtest::ColorAt(run, kOkno + "/" + o + "/Label", press + 1.2); };
    EXPECT_EQ(colour("Music"), kActive) << "music is on";
    EXPECT_EQ(colour("English"), english ? kActive : kWhite);
    EXPECT_EQ(colour("Russian"), english ? kWhite : kActive);
    auto version = run.Events("text", "obj", kOkno + "/Version");
    ASSERT_EQ(version.size(), 1u) << "the window shows the app's version with the credits";
    EXPECT_EQ(version[0]["text"], std::string("Zoravik ") + ZV_VERSION);
    auto credits = run.Events("text", "obj", kOkno + "/Credits");
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_NE(credits[0]["text"].get<std::string>().find("CC BY 4.0"), std::string::npos);
    auto gone = run.Events("active", "obj", "ParentControl/Okno");
    ASSERT_EQ(gone.size(), 2u);
    EXPECT_EQ(gone[1]["active"], false) << "the hide animation takes the gate away";
  }
}

// A wrong answer shows red, flattens the line and the buttons, asks again while they are flat, and
// takes the next press 1.3 s after the first; a press 0.3 s after the first is ignored.
TEST(ParentControlScene, WrongAnswerAsksAgainAndPressesDuringAPressAreIgnored) {
  const int seed = 9;
  zvtest::Run probe = RunGate(seed, "", 4);
  auto qs = Questions(probe);
  ASSERT_EQ(qs.size(), 1u);
  const int wrong = (RightButton(qs[0]) + 1) % 3;
  const double press = 4.0;
  // Presses at +0.3 (ignored), +1.25 (still ignored) and +1.3 (taken).
  std::string script = zvtest::TapLine(press, Button(wrong)) + zvtest::TapLine(press + 0.3, Button(0)) +
                       zvtest::TapLine(press + 1.25, Button(1)) + zvtest::TapLine(press + 1.32, Button(2));
  zvtest::Run run = RunGate(seed, script, 7);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  auto presses = zvtest::Sounds(run, "ParentControl", "play", "Sound/Effects/gate_press");
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_TRUE(Near(T(presses[0]), press));
  EXPECT_TRUE(Near(T(presses[1]), press + 1.32));
  const std::string eq = std::to_string(qs[0].a) + qs[0].op + std::to_string(qs[0].b) + "=";
  auto red = zvtest::FirstAfter(run, "text", press, [&](const json& j) { return j["obj"] == kVopros && j["text"] != eq + std::to_string(qs[0].labels[wrong]); });
  ASSERT_TRUE(red);
  EXPECT_EQ((*red)["text"], eq + "<color=red>" + std::to_string(qs[0].labels[wrong]) + "</color>");
  EXPECT_TRUE(Near(T(*red), press + 0.5));
  auto flat = zvtest::Where(run, "tween", [&](const json& j) { return Near(T(j), press + 1.1) && j["prop"] == "scale"; });
  ASSERT_EQ(flat.size(), 4u) << "the line and the three buttons";
  EXPECT_EQ(flat[0]["obj"], kVopros);
  EXPECT_EQ(flat[0]["to"], json::array({1, 0, 1}));
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(flat[i]["to"], json::array({0, 1, 1}));
    EXPECT_EQ(flat[i]["loops"], 2);
  }
  auto again = Questions(run);
  ASSERT_GE(again.size(), 2u);
  EXPECT_TRUE(Near(again[1].t, press + 1.2)) << "the new question comes while they are flat";
  EXPECT_TRUE(run.Events("active", "obj", kOkno).empty());
}

// Back, a tap beside the window or its close button never open the settings; a tap beside it
// closes the gate and reaches nothing beneath.
TEST(ParentControlScene, WaysOutOpenNothing) {
  struct Case {
    const char* what;
    std::string script;
    bool closes;
  } cases[] = {
      {"back", "3.5 key back\n", true},
      {"outside", "3.5 tap @-7.2,3\n", true},
      {"outside over a game button", "3.5 tap Games/NaidiBukvu\n", true},
      {"close", zvtest::TapLine(3.5, "ParentControl/Okno/Panel/Close"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zvtest::Run run = RunGate(3, c.script, 8);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(run.Events("active", "obj", kOkno).empty());
    EXPECT_TRUE(run.Events("scene").size() == 1u) << "nothing beneath the gate was pressed";
    EXPECT_TRUE(zvtest::Sounds(run, "ParentControl", "play").empty());
    auto skrit = zvtest::Where(run, "trigger", [](const json& j) { return j["name"] == "skrit"; });
    EXPECT_EQ(skrit.size(), c.closes ? 1u : 0u);
  }
}

}  // namespace

namespace {
// Back from a game, the new menu's gate is the live one: the settings button opens it again.
TEST(ParentControlScene, OpensAgainInTheMenuAfterAGame) {
  zvtest::Run run = zvtest::RunHeadless({"--seed", "3", "--lang", "English", "--until", "10"},
                                        "2.5 tap Games/NaidiBukvu\n6 key back\n9 tap Settings\n");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.Events("scene").size(), 3u);
  auto shown = run.Events("active", "obj", "ParentControl/Okno");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(Near(T(shown[0]), 9));
  EXPECT_EQ(Questions(run).size(), 1u);
}
}  // namespace
