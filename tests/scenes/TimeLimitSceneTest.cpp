// The day's play time limit: once the time is up, the round in progress and its game play on to the
// end, and only then comes the rest screen, with the music faded away; a way out of a game or a letter
// scene leads there too. The grown-ups' gate on the rest screen lets play go on for the rest of the day.
#include <gtest/gtest.h>

#include <array>
#include <optional>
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
constexpr double kLimit = 15 * 60;         // the limit set, in seconds of play
constexpr double kPastTheLimit = kLimit + 20;  // the last round's answer comes this late
constexpr double kCardsReady = 2.3;        // Find the letter's cards take taps this long into a round

// The settings with the day's limit, in a folder of their own for each run, so that no run's play
// time (kept in the learning record beside them) carries over into the next.
struct Prefs {
  int minutes;
};

struct Played {
  zvtest::Run run;
  int seconds = 0;  // play time the record kept for the run's day, as the run ended
};

Played PlayAndRecord(const Prefs& prefs, const std::string& script, double until, std::vector<std::string> extra = {}) {
  zvtest::TempDir dir;
  const std::string file = dir.File("settings.json");
  zvtest::WriteFile(file, R"({"format":1,"values":{"TimeLimitMinutes":{"int":)" + std::to_string(prefs.minutes) + "}}}");
  std::vector<std::string> args{"--seed", kSeed, "--lang", "English", "--prefs", file, "--until", std::to_string(until)};
  args.insert(args.end(), extra.begin(), extra.end());
  Played out{zvtest::RunHeadless(args, script)};
  const std::string record = zvtest::ReadFile(dir.File("progress.json"));
  if (!record.empty()) {
    const json values = json::parse(record)["values"];
    for (auto& [k, v] : values.items())
      if (k.rfind("Played.", 0) == 0) out.seconds += v["int"].get<int>();
  }
  return out;
}

zvtest::Run Play(const Prefs& prefs, const std::string& script, double until, std::vector<std::string> extra = {}) {
  return PlayAndRecord(prefs, script, until, std::move(extra)).run;
}

std::vector<std::pair<double, std::string>> Scenes(const zvtest::Run& run) {
  std::vector<std::pair<double, std::string>> out;
  for (const json& e : run.Events("scene")) out.emplace_back(T(e), e["name"].get<std::string>());
  return out;
}

std::optional<double> SceneAt(const zvtest::Run& run, const std::string& name, double from = 0) {
  for (auto& [t, n] : Scenes(run))
    if (n == name && t >= from - 1e-6) return t;
  return std::nullopt;
}

// The card of the current round whose letter begins the picture's word, for each round so far:
// (the moment the picture came, the card).
std::vector<std::pair<double, int>> Rounds(const zvtest::Run& run) {
  std::vector<std::pair<double, int>> out;
  std::array<std::string, 4> letters;
  for (const json& j : run.trace) {
    if (j["ev"] == "text") {
      for (int c = 0; c < 4; ++c)
        if (j["obj"] == "Cards/Card" + std::to_string(c) + "/Letter") letters[static_cast<std::size_t>(c)] = j["text"];
    } else if (j["ev"] == "sprite" && j["obj"] == "PicturePlace/Kartinka" && j["sprite"].is_string()) {
      std::string first = j["sprite"].get<std::string>().substr(0, 1);
      first[0] = static_cast<char>(first[0] - 'a' + 'A');
      int right = -1;
      for (int c = 0; c < 4; ++c)
        if (letters[static_cast<std::size_t>(c)] == first) right = c;
      out.emplace_back(T(j), right);
    }
  }
  return out;
}

// The script that passes the rest screen's gate: the grown-ups' button at `t`, its right answer 1.5 s later.
std::string PassTheGate(const Prefs& prefs, const std::string& before, double t) {
  const std::string b = zvtest::GateAnswerButton(Play(prefs, before + TapLine(t, "Vzroslye"), t + 1));
  if (!b.empty()) return TapLine(t, "Vzroslye") + TapLine(t + 1.5, b);
  ADD_FAILURE() << "no button shows the gate's answer";
  return "";
}

// Find the letter from the menu with 15 minutes a day: nine rounds quickly, then the tenth answered
// only after the time is up. The game goes on to its balloons; the rest screen comes after them, the
// music dying away; the gate there brings the menu back, and a game opens again.
TEST(TimeLimitScene, RestComesAfterTheGameEndsAndTheGateLetsPlayGoOn) {
  const Prefs prefs{15};
  std::string script = TapLine(2.0, "Games/NaidiBukvu");
  double lastTap = 2.0;
  for (int r = 0; r < 10; ++r) {
    zvtest::Run run = Play(prefs, script, lastTap + 25);
    auto rounds = Rounds(run);
    ASSERT_GT(rounds.size(), static_cast<std::size_t>(r)) << "round " << r + 1 << " never came";
    ASSERT_GE(rounds[static_cast<std::size_t>(r)].second, 0);
    lastTap = rounds[static_cast<std::size_t>(r)].first + kCardsReady;
    if (r == 9) lastTap = std::max(lastTap, kPastTheLimit);
    script += TapLine(lastTap, "Cards/Card" + std::to_string(rounds[static_cast<std::size_t>(r)].second));
  }
  zvtest::Run run = Play(prefs, script, lastTap + 20);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;

  // In the game the whole time until its end: no scene came between the game's start and the balloons.
  const std::optional<double> game = SceneAt(run, "NaidiBukvu");
  ASSERT_TRUE(game);
  ASSERT_LT(*game, kLimit);
  const auto balloons = zvtest::Where(run, "spawn", [](const json& e) { return e["obj"] == "Sharik"; });
  ASSERT_FALSE(balloons.empty()) << "the game ended with its balloons";
  const double firstBalloon = T(balloons.front());
  EXPECT_GT(firstBalloon, lastTap);
  const std::optional<double> rest = SceneAt(run, "Otdix");
  ASSERT_TRUE(rest) << "the rest screen came";
  for (auto& [t, n] : Scenes(run))
    if (t > *game + 1e-6 && t < *rest - 1e-6) ADD_FAILURE() << "scene " << n << " at " << t;
  EXPECT_GT(*rest, firstBalloon + 5) << "the balloons rose for a while first";
  EXPECT_LT(*rest, firstBalloon + 8);

  // The music dies away as the rest screen comes.
  bool faded = false;
  for (const json& v : run.Events("volume"))
    faded |= v["src"] == "FonMusic/Standard" && T(v) >= *rest - 1e-6 && v["to"].get<double>() == 0 && v["dur"].get<double>() >= 2;
  EXPECT_TRUE(faded);
  // And the screen says why, in the current language.
  EXPECT_TRUE(zvtest::FirstAfter(run, "sound", *rest, [](const json& e) {
    return e["src"] == "Controller" && zvtest::ClipOf(e) == "Sound/en/time_to_rest";
  }));

  // Nothing on the rest screen leads back to play but the gate: a tap where the game's cards were
  // and Back change nothing. Nor does the time there count as play.
  const double t0 = *rest + 1;
  std::string stay = script + TapLine(t0, "@0,-2.5") + std::to_string(t0 + 0.5) + " key back\n";
  Played justThere = PlayAndRecord(prefs, stay, t0 + 0.5), waited = PlayAndRecord(prefs, stay, t0 + 60);
  EXPECT_EQ(Scenes(waited.run).back().second, "Otdix");
  EXPECT_GE(justThere.seconds, kLimit);
  EXPECT_NEAR(waited.seconds, justThere.seconds, 1);

  // The gate passed: the menu, and a game opens as it did before the limit.
  const std::string pass = PassTheGate(prefs, stay, t0 + 2);
  const double menuBy = t0 + 2 + 1.5 + 1.2;
  zvtest::Run on = Play(prefs, stay + pass + TapLine(menuBy + 2, "Games/NaidiKartinku"), menuBy + 5);
  const std::optional<double> menu = SceneAt(on, "_Main", *rest);
  ASSERT_TRUE(menu) << "the gate's right answer brings the menu";
  EXPECT_LT(*menu, menuBy);
  EXPECT_TRUE(SceneAt(on, "NaidiKartinku", *menu));
  EXPECT_EQ(Scenes(on).back().second, "NaidiKartinku");
  EXPECT_FALSE(on.Events("pref", "key", "IgraemDalshe").empty());
}

// Once the time is up, every way out of a game or a letter scene leads to rest; with no limit, where
// it always led.
TEST(TimeLimitScene, WaysOutLeadToRestOnceTheTimeIsUp) {
  struct Case {
    const char* what;
    const char* scene;
    std::string input;  // at kPastTheLimit
    int minutes;
    const char* leadsTo;
  };
  const Case cases[] = {
      {"Back in a game", "NaidiKartinki", "key back", 15, "Otdix"},
      {"home in a letter scene", "B", "tap Intro/Home", 15, "Otdix"},
      {"next in a letter scene", "B", "tap Intro/Next", 30, "C"},
      {"Back in a game, no limit", "NaidiKartinki", "key back", 0, "_Main"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Prefs prefs{c.minutes};
    zvtest::Run run = Play(prefs, std::to_string(kPastTheLimit) + " " + c.input + "\n", kPastTheLimit + 3, {"--scene", c.scene});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto scenes = Scenes(run);
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes.back().second, c.leadsTo);
  }
}

}  // namespace
