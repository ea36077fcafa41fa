// Every way out of the app (the store page, the support mail) passes the grown-ups' gate first, and
// Back closes the topmost window before anything else hears it.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/Headless.h"
#include "support/TraceQuery.h"

namespace {
using nlohmann::json;
using zvtest::Near;
using zvtest::T;

const std::string kPanel = "ParentControl/Okno/Panel";
constexpr int kSeed = 7;
constexpr double kJudged = 1.1;  // from the answer's press to the requester hearing of it

struct Answers {
  std::string right, wrong;
};

// The buttons of the gate's last question in a run: one with the right answer, one with a wrong one.
std::optional<Answers> LastQuestion(const zvtest::Run& run) {
  static const std::regex form(R"(^(\d+)([-+])(\d+)=<#FFCB31FF>\?</color>$)");
  int answer = -1;
  for (const json& e : run.Events("text", "obj", kPanel + "/Vopros")) {
    std::smatch m;
    const std::string text = e["text"];
    if (std::regex_match(text, m, form))
      answer = m[2] == "-" ? std::stoi(m[1]) - std::stoi(m[3]) : std::stoi(m[1]) + std::stoi(m[3]);
  }
  if (answer < 0) return std::nullopt;
  Answers a;
  for (int i = 0; i < 3; ++i) {
    const std::string b = kPanel + "/Otvet" + std::to_string(i);
    auto l = run.Events("text", "obj", b + "/Label");
    if (l.empty()) return std::nullopt;
    (l.back()["text"] == std::to_string(answer) ? a.right : a.wrong) = b;
  }
  if (a.right.empty() || a.wrong.empty()) return std::nullopt;
  return a;
}

struct WayOut {
  const char* name;
  std::vector<std::string> args;
  std::string toTheGate;  // the script that brings the gate up
  double gateAt;          // when it is up
  std::string afterPass;  // what the grown-up does once through (at the answer + 2.5 s)
  const char* url;        // the address's start
  bool rates;             // a rating is recorded with it
};

std::vector<WayOut> WaysOut() {
  return {
      {"the menu's star dialog", {"--lang", "English"}, "2.5 tap Rate\n3.0 dialog positive\n", 3.0, "", "https://", false},
      {"the rate window of N", {"--scene", "N", "--network", "on", "--lang", "English"},
       zvtest::TapLine(1.0, "Intro/Next") + zvtest::TapLine(3.0, "Ocenit/Okno/Rate"), 3.0, "", "https://", true},
      {"the settings' support mail", {"--lang", "Russian"}, zvtest::TapLine(2.5, "Settings"), 2.5,
       "SettingsController/Okno/Support", "mailto:", false},
      {"the settings' store page", {"--lang", "English"}, zvtest::TapLine(2.5, "Settings"), 2.5,
       "SettingsController/Okno/RateApp", "https://", false},
  };
}

zvtest::Run Play(const WayOut& w, const std::string& script, double until) {
  std::vector<std::string> args = w.args;
  args.insert(args.end(), {"--seed", std::to_string(kSeed), "--until", std::to_string(until)});
  return zvtest::RunHeadless(args, script);
}

// The address reaches the system only after a right answer; a wrong answer, the close button,
// Back and a tap beside the gate open nothing and record nothing.
TEST(WaysOutScene, EveryAddressWaitsForARightAnswer) {
  for (const WayOut& w : WaysOut()) {
    SCOPED_TRACE(w.name);
    zvtest::Run probe = Play(w, w.toTheGate, w.gateAt + 0.2);
    ASSERT_EQ(probe.exitCode, 0) << probe.stderrText;
    EXPECT_TRUE(probe.Events("url").empty()) << "the address went out before the gate";
    auto shown = zvtest::Where(probe, "trigger", [](const json& j) { return j["name"] == "pokazat"; });
    ASSERT_EQ(shown.size(), 1u) << "the gate came up";
    EXPECT_TRUE(Near(T(shown[0]), w.gateAt));
    std::optional<Answers> a = LastQuestion(probe);
    ASSERT_TRUE(a);
    const double press = w.gateAt + 1.0;
    struct Try {
      const char* what;
      std::string line;
      bool opens;
    } tries[] = {
        {"right", zvtest::TapLine(press, a->right), true},
        {"wrong", zvtest::TapLine(press, a->wrong), false},
        {"close", zvtest::TapLine(press, kPanel + "/Close"), false},
        {"back", std::to_string(press) + " key back\n", false},
        {"beside", zvtest::TapLine(press, "@-7.5,4.2"), false},
    };
    for (const Try& t : tries) {
      SCOPED_TRACE(t.what);
      std::string after = w.afterPass.empty() ? "" : zvtest::TapLine(press + 3.5, w.afterPass);
      zvtest::Run run = Play(w, w.toTheGate + t.line + after, press + 5);
      ASSERT_EQ(run.exitCode, 0) << run.stderrText;
      auto urls = run.Events("url");
      auto rated = run.Events("pref", "key", "UjeOcenili");
      if (!t.opens) {
        EXPECT_TRUE(urls.empty()) << urls.front().dump();
        EXPECT_TRUE(rated.empty());
        continue;
      }
      ASSERT_EQ(urls.size(), 1u);
      EXPECT_EQ(urls[0]["url"].get<std::string>().rfind(w.url, 0), 0u) << urls[0].dump();
      EXPECT_TRUE(Near(T(urls[0]), w.afterPass.empty() ? press + kJudged : press + 3.5)) << T(urls[0]);
      EXPECT_EQ(rated.size(), w.rates ? 1u : 0u);
      if (w.rates) {
        EXPECT_TRUE(Near(T(rated[0]), T(urls[0])));
      }
    }
  }
}

// While the gate stands over the rate window, the window's own buttons beneath cannot be pressed.
TEST(WaysOutScene, TheGateCoversTheRateWindow) {
  std::string script = zvtest::TapLine(1.0, "Intro/Next") + zvtest::TapLine(3.0, "Ocenit/Okno/Rate") +
                       zvtest::TapLine(4.0, "Ocenit/Okno/Close") + zvtest::TapLine(4.5, "Ocenit/Okno/Rate");
  zvtest::Run run = zvtest::RunHeadless(
      {"--scene", "N", "--network", "on", "--seed", std::to_string(kSeed), "--until", "6"}, script);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  auto shrink = zvtest::Where(run, "tween", [](const json& j) {
    return j["obj"] == "Ocenit/Okno" && j["to"] == json::array({0, 0, 0});
  });
  EXPECT_TRUE(shrink.empty()) << "the rate window's close button was pressed through the gate";
  auto skrit = zvtest::Where(run, "trigger", [](const json& j) { return j["name"] == "skrit"; });
  ASSERT_EQ(skrit.size(), 1u) << "the tap on the gate's backdrop closed the gate only";
  EXPECT_TRUE(Near(T(skrit[0]), 4.0));
  EXPECT_TRUE(run.Events("url").empty());
}

struct BackCase {
  const char* name;
  std::vector<std::string> args;
  std::string script;  // opens the windows, then presses Back at 10, 11, 12 and 13
  std::vector<std::string> closes;  // what each press closes, in turn ("" for nothing)
  double toastAt;                   // the menu's toast (< 0: none)
};

// Which window a Back press at t closed: the gate (its trigger "skrit") or a window shrinking away.
std::string ClosedAt(const zvtest::Run& run, double t) {
  std::string what;
  for (const json& j : run.Events("trigger"))
    if (j["name"] == "skrit" && Near(T(j), t)) what += "gate";
  for (const json& j : run.Events("tween"))
    if (j["prop"] == "scale" && j["to"] == json::array({0, 0, 0}) && Near(T(j), t)) what += j["obj"].get<std::string>();
  return what;
}

// Back closes the topmost window, then the one beneath, and only then does the menu show its toast
// (a letter scene, without windows, does nothing on Back).
TEST(WaysOutScene, BackClosesEachWindowInTurn) {
  // The settings open behind a right answer; the probe finds it.
  zvtest::Run probe = zvtest::RunHeadless({"--seed", std::to_string(kSeed), "--lang", "English", "--until", "2.7"},
                                          zvtest::TapLine(2.5, "Settings"));
  std::optional<Answers> a = LastQuestion(probe);
  ASSERT_TRUE(a);
  const std::string backs = "10 key back\n11 key back\n12 key back\n13 key back\n";
  BackCase cases[] = {
      {"the gate over the menu",
       {"--lang", "English"},
       "2.5 tap Rate\n3.0 dialog positive\n" + backs,
       {"gate", "", "", ""},
       11},
      {"the settings",
       {"--lang", "English"},
       zvtest::TapLine(2.5, "Settings") + zvtest::TapLine(4.0, a->right) + backs,
       {"SettingsController/Okno", "", "", ""},
       11},
      {"the gate over the rate window of N",
       {"--scene", "N", "--network", "on", "--lang", "English"},
       zvtest::TapLine(1.0, "Intro/Next") + zvtest::TapLine(3.0, "Ocenit/Okno/Rate") + backs,
       {"gate", "Ocenit/Okno", "", ""},
       -1},
  };
  for (const BackCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--seed", std::to_string(kSeed), "--until", "13.5"});
    zvtest::Run run = zvtest::RunHeadless(args, c.script);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    for (std::size_t i = 0; i < c.closes.size(); ++i)
      EXPECT_EQ(ClosedAt(run, 10.0 + static_cast<double>(i)), c.closes[i]) << "press " << i;
    auto toasts = run.Events("toast");
    if (c.toastAt < 0) {
      EXPECT_TRUE(toasts.empty());
    } else {
      ASSERT_GE(toasts.size(), 1u);
      EXPECT_TRUE(Near(T(toasts[0]), c.toastAt)) << T(toasts[0]);
    }
    // The third press in the menu is the second within 2 s of the toast: it quits, as it should.
    auto quits = run.Events("quit");
    if (c.toastAt < 0) {
      EXPECT_TRUE(quits.empty());
    } else if (!quits.empty()) {
      EXPECT_TRUE(Near(T(quits[0]), c.toastAt + 1));
    }
    EXPECT_TRUE(run.Events("url").empty());
    EXPECT_EQ(run.Events("scene").size(), 1u) << "Back left the scene";
  }
}

}  // namespace
