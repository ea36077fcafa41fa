// Find the letter, played through its real scene with scripted taps, judged on the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/ImenaKartinok.h"
#include "games/NaidiBukvu/NaidiBukvuController.h"
#include "support/EngineFixture.h"
#include "support/Headless.h"
#include "support/TraceQuery.h"

namespace {
using nlohmann::json;
using zvtest::CountIn;
using zvtest::FirstFrom;
using zvtest::kFrame;
using zvtest::Near;
using zvtest::RgbaIs;
using zvtest::T;
using zvtest::TapLine;
using zvtest::Where;

// Trace times have three decimals; a wait may end up to one frame late.
constexpr double kTol = zvtest::kTraceTol;
constexpr const char* kSeed = "5";
const std::string kController = "Controller";
const std::string kPicture = "PicturePlace/Kartinka";

std::string Letter(int card) { return "Cards/Card" + std::to_string(card) + "/Letter"; }
std::string Card(int card) { return "Cards/Card" + std::to_string(card); }

std::string Upper(const std::string& word) {
  std::string s(1, word[0]);
  if (s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

std::vector<json> Colors(const zvtest::Run& run, int card) {
  return Where(run, "color", [&](const json& j) { return j["obj"] == Letter(card); });
}

constexpr zvtest::Rgba kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr zvtest::Rgba kGreen{0, 1, 0, 1};
constexpr zvtest::Rgba kRed{1, 0, 0, 1};
constexpr zvtest::Rgba kWhite{1, 1, 1, 1};

// The clips that the phrases give in a language, as the phrase table says.
std::set<std::string> PhraseClips(const std::vector<std::string>& phrases, const std::string& language) {
  json table = json::parse(zvtest::ReadFile(std::string(ZV_SOURCE_ASSETS) + "/strings/strings.json"));
  std::set<std::string> out;
  for (const std::string& p : phrases) out.insert(table["phrases"][p][language]["clip"].get<std::string>());
  return out;
}
const std::set<std::string>& Praises() {
  static const std::set<std::string> s = PhraseClips({"Praise1", "Praise2", "Praise3", "Praise4", "Praise5"}, "English");
  return s;
}
const std::set<std::string>& WrongPhrases() {
  static const std::set<std::string> s = PhraseClips({"Wrong1", "Wrong2", "Wrong3"}, "English");
  return s;
}

std::vector<json> Plays(const zvtest::Run& run, const std::set<std::string>& clips) {
  return Where(run, "sound", [&](const json& j) {
    return j["src"] == kController && j["how"] == "play" && j["clip"].is_string() && clips.count(j["clip"].get<std::string>());
  });
}

// One round as the trace shows it: the picture's sprite, and what the cards say at that moment.
struct Round {
  double t = 0;
  std::string word;
  std::array<std::string, 4> letters;
  int right = -1;
};

std::vector<Round> Rounds(const zvtest::Run& run) {
  std::vector<Round> out;
  std::array<std::string, 4> now;
  for (const json& j : run.trace) {
    if (j["ev"] == "text") {
      for (int c = 0; c < 4; ++c)
        if (j["obj"] == Letter(c)) now[static_cast<std::size_t>(c)] = j["text"].get<std::string>();
    } else if (j["ev"] == "sprite" && j["obj"] == kPicture && j["sprite"].is_string()) {
      Round r;
      r.t = T(j);
      r.word = j["sprite"].get<std::string>();
      r.letters = now;
      for (int c = 0; c < 4; ++c)
        if (now[static_cast<std::size_t>(c)] == Upper(r.word)) r.right = c;
      out.push_back(r);
    }
  }
  return out;
}

// Cards take taps once the last one has risen and popped: 2.2 s into a round.
constexpr double kCardsReady = 2.3;

zvtest::Run Play(const std::string& script, double until, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {"--scene", "NaidiBukvu", "--seed", kSeed, "--until", std::to_string(until)};
  args.insert(args.end(), extra.begin(), extra.end());
  return zvtest::RunHeadless(args, script);
}

// Plays the whole game: each run shows the next round, whose right card the next tap then takes.
struct WholeGame {
  std::string script;
  std::vector<double> tapTimes;
  std::vector<int> tapCards;
  zvtest::Run run;
};

const WholeGame& PlayedToTheEnd() {
  static const WholeGame game = [] {
    WholeGame g;
    for (int r = 0; r < 10; ++r) {
      const double until = (g.tapTimes.empty() ? 0 : g.tapTimes.back()) + 25;
      zvtest::Run run = Play(g.script, until);
      std::vector<Round> rounds = Rounds(run);
      if (static_cast<int>(rounds.size()) <= r || rounds[static_cast<std::size_t>(r)].right < 0) break;
      const Round& round = rounds[static_cast<std::size_t>(r)];
      g.tapTimes.push_back(round.t + kCardsReady);
      g.tapCards.push_back(round.right);
      g.script += TapLine(round.t + kCardsReady, Card(round.right));
    }
    g.run = Play(g.script, g.tapTimes.back() + 30);
    return g;
  }();
  return game;
}

// Every star not yet earned shows as a dim slot where it will grow: the slots are there, switched on,
// at the stars' places from the start, and nothing of the game hides, moves or recolours them while the
// first star grows in over its slot.
TEST(NaidiBukvuScene, UnearnedStarsShowTheirEmptySlots) {
  zvtest::Run first = Play("", 0.5);
  std::vector<Round> rounds = Rounds(first);
  ASSERT_FALSE(rounds.empty());
  ASSERT_GE(rounds[0].right, 0);
  const double tap = rounds[0].t + kCardsReady;
  zvtest::Run run = Play(TapLine(tap, Card(rounds[0].right)), tap + 8, {"--trace-objects"});
  auto lists = run.Events("objects");
  ASSERT_EQ(lists.size(), 1u);
  std::map<std::string, json> byPath;
  for (const json& o : lists[0]["list"]) byPath[o["path"].get<std::string>()] = o;
  for (int i = 0; i < 10; ++i) {
    const std::string slot = "Stars/Slot" + std::to_string(i), star = "Stars/Star" + std::to_string(i);
    SCOPED_TRACE(slot);
    ASSERT_TRUE(byPath.count(slot) && byPath.count(star));
    EXPECT_EQ(byPath[slot]["active"], true);
    EXPECT_EQ(byPath[slot]["pos"], byPath[star]["pos"]);
    const json& comps = byPath[slot]["components"];
    EXPECT_NE(std::find(comps.begin(), comps.end(), "SpriteRenderer"), comps.end());
  }
  auto grown = Where(run, "tween", [](const json& j) { return j["obj"] == "Stars/Star0" && j["prop"] == "scale"; });
  ASSERT_EQ(grown.size(), 1u) << "the first right answer grows the first star";
  for (const char* ev : {"active", "tween", "color", "sprite", "destroy"})
    EXPECT_TRUE(Where(run, ev, [](const json& j) {
                  return j["obj"].get<std::string>().rfind("Stars/Slot", 0) == 0;
                }).empty())
        << ev << " on a slot";
}

class NaidiBukvuStarSlots : public zvtest::EngineFixture {};

// A slot is drawn: a star sprite of the star's size, tinted see-through but far from invisible,
// beneath its star, at scale 1 while its star waits at scale 0.
TEST_F(NaidiBukvuStarSlots, ASlotIsDrawnBeneathItsStar) {
  LoadScene("NaidiBukvu");
  Frames(1);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    zv::GameObject* slot = zv::FindObject("Stars/Slot" + std::to_string(i));
    zv::GameObject* star = zv::FindObject("Stars/Star" + std::to_string(i));
    ASSERT_TRUE(slot && star);
    auto* s = slot->GetComponent<zv::SpriteRenderer>();
    auto* st = star->GetComponent<zv::SpriteRenderer>();
    ASSERT_TRUE(s && st);
    EXPECT_NE(s->sprite(), nullptr);
    EXPECT_GE(s->color().a, 0.3f);
    EXPECT_LT(s->sortingOrder, st->sortingOrder);
    EXPECT_EQ(s->size.x, st->size.x);
    EXPECT_EQ(slot->localScale().x, 1.0f);
    EXPECT_EQ(star->localScale().x, 0.0f);
  }
}

// The instruction is the source's own English clip at the start, the Russian one in Russian.
TEST(NaidiBukvuScene, InstructionAtTheStartInTheCurrentLanguage) {
  struct Case {
    std::vector<std::string> extra;
    const char* clip;
  };
  for (const Case& k : {Case{{}, "Sound/en/find_the_letter"}, Case{{"--lang", "English"}, "Sound/en/find_the_letter"},
                        Case{{"--lang", "Russian"}, "Sound/ru/find_the_letter"}}) {
    SCOPED_TRACE(k.clip);
    zvtest::Run run = Play("", 1, k.extra);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto plays = Where(run, "sound", [](const json& j) { return j["src"] == kController && j["how"] == "play"; });
    ASSERT_FALSE(plays.empty());
    EXPECT_EQ(plays[0]["clip"], k.clip);
    EXPECT_NEAR(T(plays[0]), 0, kTol);
    EXPECT_GT(plays[0]["len"].get<double>(), 0) << "the instruction's clip is missing";
  }
}

// Each round brings a picture and four different letters, exactly one of them the picture's own;
// the picture drops in, then the cards rise one by one, each with a pop.
TEST(NaidiBukvuScene, EachRoundLaysOutAPictureAndFourLetters) {
  const WholeGame& g = PlayedToTheEnd();
  ASSERT_EQ(g.tapTimes.size(), 10u) << "the game could not be played through";
  std::vector<Round> rounds = Rounds(g.run);
  ASSERT_EQ(rounds.size(), 10u);
  std::set<std::string> words;
  auto pops = zvtest::Sounds(g.run, kController, "oneshot", "Sound/Effects/pop");
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.word);
    words.insert(r.word);
    std::set<std::string> distinct(r.letters.begin(), r.letters.end());
    EXPECT_EQ(distinct.size(), 4u);
    EXPECT_EQ(std::count(r.letters.begin(), r.letters.end(), Upper(r.word)), 1);
    for (const std::string& l : r.letters) EXPECT_TRUE(l.size() == 1 && l[0] >= 'A' && l[0] <= 'Z') << l;

    // The picture drops from above, 0.5 s into the round.
    auto drop = FirstFrom(Where(g.run, "tween", [](const json& j) { return j["obj"] == kPicture && j["prop"] == "y"; }), r.t);
    ASSERT_TRUE(drop);
    EXPECT_NEAR(T(*drop), r.t + 0.5, kTol);
    EXPECT_EQ((*drop)["to"], 0);
    EXPECT_EQ((*drop)["dur"], 0.5);
    EXPECT_EQ((*drop)["ease"], "outBack");
    auto pop = FirstFrom(pops, r.t);
    ASSERT_TRUE(pop);
    double prev = T(*pop);
    EXPECT_NEAR(prev, T(*drop) + 0.3, kTol);
    for (int c = 0; c < 4; ++c) {
      auto rise = FirstFrom(Where(g.run, "tween", [c](const json& j) { return j["obj"] == Card(c) && j["prop"] == "y"; }), r.t);
      ASSERT_TRUE(rise);
      EXPECT_NEAR(T(*rise), prev + 0.2, kTol) << "card " << c;
      EXPECT_EQ((*rise)["dur"], 0.4);
      auto cardPop = FirstFrom(pops, T(*rise));
      ASSERT_TRUE(cardPop);
      EXPECT_NEAR(T(*cardPop), T(*rise) + 0.1, kTol);
      prev = T(*cardPop);
    }
  }
  EXPECT_EQ(words.size(), 10u) << "ten different pictures";
}

// A wrong answer is never a letter the word could be heard to begin with (K for cat, J for giraffe,
// A for eight): the first rounds of many games, among them words of every such start.
TEST(NaidiBukvuScene, WrongAnswersAreNeverSoundAlikes) {
  int withSoundAlikes = 0;
  for (int seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    zvtest::Run run = zvtest::RunHeadless({"--scene", "NaidiBukvu", "--seed", std::to_string(seed), "--until", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    std::vector<Round> rounds = Rounds(run);
    ASSERT_FALSE(rounds.empty());
    const Round& r = rounds[0];
    bool any = false;
    for (char l = 'A'; l <= 'Z'; ++l) any = any || zv::ImenaKartinok::ZvuchitNaBukvu(r.word, static_cast<char16_t>(l));
    withSoundAlikes += any ? 1 : 0;
    for (const std::string& l : r.letters)
      EXPECT_FALSE(zv::ImenaKartinok::ZvuchitNaBukvu(r.word, static_cast<char16_t>(l[0]))) << r.word << ": " << l;
  }
  EXPECT_GE(withSoundAlikes, 5) << "too few words with a sound-alike letter to tell";
}

// A right tap: click and spoken letter, yellow; 1 s later green with the word and the picture's pulse;
// the praise after the word's length, the star after the word's length again, the next round after
// the praise's length.
TEST(NaidiBukvuScene, RightTapIsVoicedPraisedAndCounted) {
  const WholeGame& g = PlayedToTheEnd();
  ASSERT_EQ(g.tapTimes.size(), 10u);
  std::vector<Round> rounds = Rounds(g.run);
  ASSERT_EQ(rounds.size(), 10u);
  auto clicks = zvtest::Sounds(g.run, kController, "oneshot", "Sound/Effects/click");
  EXPECT_EQ(clicks.size(), 10u);
  for (int r = 0; r < 10; ++r) {
    SCOPED_TRACE("round " + std::to_string(r));
    const Round& round = rounds[static_cast<std::size_t>(r)];
    const int card = g.tapCards[static_cast<std::size_t>(r)];
    auto click = FirstFrom(clicks, g.tapTimes[static_cast<std::size_t>(r)]);
    ASSERT_TRUE(click);
    const double tc = T(*click);
    EXPECT_NEAR(tc, g.tapTimes[static_cast<std::size_t>(r)], kTol);

    auto letter = FirstFrom(zvtest::Sounds(g.run, kController, "oneshot", "Sound/Letters/"), tc);
    ASSERT_TRUE(letter);
    EXPECT_EQ((*letter)["clip"], "Sound/Letters/" + Upper(round.word));
    EXPECT_NEAR(T(*letter), tc, kTol);
    auto pulse = FirstFrom(Where(g.run, "tween", [&](const json& j) { return j["obj"] == Card(card) && j["prop"] == "scale"; }), tc);
    ASSERT_TRUE(pulse);
    EXPECT_NEAR(T(*pulse), tc, kTol);
    EXPECT_EQ((*pulse)["to"], json::array({0.9, 0.9, 0.9}));
    EXPECT_EQ((*pulse)["dur"], 0.2);
    EXPECT_EQ((*pulse)["loops"], 2);

    auto colors = Colors(g.run, card);
    auto yellow = FirstFrom(colors, tc);
    ASSERT_TRUE(yellow);
    EXPECT_TRUE(RgbaIs(*yellow, kYellow));
    EXPECT_NEAR(T(*yellow), tc, kTol);
    auto green = FirstFrom(colors, tc + 0.5);
    ASSERT_TRUE(green);
    EXPECT_TRUE(RgbaIs(*green, kGreen));
    const double tg = T(*green);
    EXPECT_NEAR(tg, tc + 1, kTol);

    auto word = FirstFrom(zvtest::Sounds(g.run, kController, "play", "Sound/" + round.word), tg);
    ASSERT_TRUE(word);
    EXPECT_EQ((*word)["clip"], "Sound/" + round.word);
    EXPECT_NEAR(T(*word), tg, kTol);
    const double lw = (*word)["len"].get<double>();
    auto grow = FirstFrom(Where(g.run, "tween", [](const json& j) { return j["obj"] == kPicture && j["prop"] == "scale"; }), tg);
    ASSERT_TRUE(grow);
    EXPECT_NEAR(T(*grow), tg, kTol);
    EXPECT_EQ((*grow)["to"], json::array({1.4, 1.4, 1.4}));

    auto praise = FirstFrom(Plays(g.run, Praises()), tg);
    ASSERT_TRUE(praise);
    EXPECT_NEAR(T(*praise), tg + lw, kTol);
    const double lp = (*praise)["len"].get<double>();

    const std::string starPath = "Stars/Star" + std::to_string(r);
    auto star = FirstFrom(Where(g.run, "tween", [&](const json& j) { return j["obj"] == starPath; }), tg);
    ASSERT_TRUE(star);
    EXPECT_NEAR(T(*star), T(*praise) + lw, kTol);
    EXPECT_EQ((*star)["to"], json::array({1, 1, 1}));
    EXPECT_EQ((*star)["dur"], 0.5);
    EXPECT_EQ((*star)["ease"], "outBack");
    auto magic = FirstFrom(zvtest::Sounds(g.run, kController, "oneshot", "Sound/Effects/magic"), tg);
    ASSERT_TRUE(magic);
    EXPECT_NEAR(T(*magic), T(*star), kTol);

    auto white = FirstFrom(colors, tg + 1e-3);
    ASSERT_TRUE(white);
    EXPECT_TRUE(RgbaIs(*white, kWhite));
    EXPECT_NEAR(T(*white), T(*star) + lp, kTol);
    if (r < 9) {
      EXPECT_NEAR(rounds[static_cast<std::size_t>(r + 1)].t, T(*white), kTol) << "the next round";
    }
  }
}

// After the tenth right answer: applause, no more rounds, and balloons from y -6 across the width
// every 0.2 to 0.4 s, each removed 10 s after its spawn; taps are ignored from then on.
TEST(NaidiBukvuScene, TenthRightAnswerSendsUpBalloons) {
  const WholeGame& g = PlayedToTheEnd();
  ASSERT_EQ(g.tapTimes.size(), 10u);
  auto applause = zvtest::Sounds(g.run, kController, "oneshot", "Sound/Effects/applause");
  ASSERT_EQ(applause.size(), 1u);
  const double ta = T(applause[0]);
  EXPECT_EQ(Rounds(g.run).size(), 10u);
  auto praises = Plays(g.run, Praises());
  ASSERT_EQ(praises.size(), 10u);
  const double lastPraise = praises.back()["len"].get<double>();

  auto spawns = Where(g.run, "spawn");
  ASSERT_GT(spawns.size(), 20u);
  EXPECT_NEAR(T(spawns[0]), ta + lastPraise, kTol) << "the first balloon waits for the last praise";
  std::map<long long, double> destroyedAt;
  for (const json& j : Where(g.run, "destroy")) destroyedAt[j["id"].get<long long>()] = T(j);
  const double end = T(g.run.trace.back());
  double minX = 0, maxX = 0;
  for (std::size_t i = 0; i < spawns.size(); ++i) {
    const json& s = spawns[i];
    EXPECT_EQ(s["pos"][1], -6);
    EXPECT_EQ(s["pos"][2], 0);
    const double x = s["pos"][0].get<double>();
    EXPECT_LE(std::fabs(x), 8.0);
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    if (i > 0) {
      const double gap = T(s) - T(spawns[i - 1]);
      EXPECT_GE(gap, 0.2 - kTol);
      EXPECT_LE(gap, 0.4 + kTol);
    }
    if (T(s) + 10 + kTol < end) {
      const long long id = s["id"].get<long long>();
      ASSERT_TRUE(destroyedAt.count(id)) << "balloon " << id << " was never removed";
      EXPECT_NEAR(destroyedAt[id], T(s) + 10, kTol);
    }
  }
  EXPECT_LT(minX, -4) << "balloons should come from across the width";
  EXPECT_GT(maxX, 4);

  // A card and the picture tapped during the celebration do nothing, even when a pulse of the
  // picture started just before it ends after the celebration began.
  std::string script =
      g.script + TapLine(ta - 0.3, kPicture) + TapLine(ta + 1, Card(0)) + TapLine(ta + 1.5, kPicture);
  zvtest::Run late = Play(script, ta + 3);
  EXPECT_EQ(zvtest::Sounds(late, kController, "oneshot", "Sound/Effects/click").size(), 10u);
  EXPECT_EQ(CountIn(zvtest::Sounds(late, kController, "oneshot", "Sound/"), ta - 0.4, ta) -
                CountIn(zvtest::Sounds(late, kController, "oneshot", "Sound/Effects/"), ta - 0.4, ta),
            1)
      << "the tap just before the celebration speaks the word";
  EXPECT_EQ(CountIn(zvtest::Sounds(late, kController, "oneshot", "Sound/"), ta + 0.9, ta + 3) -
                CountIn(zvtest::Sounds(late, kController, "oneshot", "Sound/Effects/"), ta + 0.9, ta + 3),
            0);
}

// A touch bursts a balloon at once; its puff shows and is gone 0.2 s later, and the game's removal
// of the burst balloon 10 s after its spawn does nothing.
TEST(NaidiBukvuScene, TouchBurstsABalloon) {
  const WholeGame& g = PlayedToTheEnd();
  ASSERT_EQ(g.tapTimes.size(), 10u);
  auto spawns = Where(g.run, "spawn");
  ASSERT_GT(spawns.size(), 5u);
  const json& target = spawns[5];
  const long long id = target["id"].get<long long>();
  const double ts = T(target);
  char buf[128];
  // One frame after the spawn the balloon has risen at most 2/60 of a unit.
  std::snprintf(buf, sizeof buf, "%.4f tap @%.4f,%.4f\n", ts + kFrame, target["pos"][0].get<double>(), -5.98);
  zvtest::Run run = Play(g.script + buf, ts + 11);

  auto gone = Where(run, "destroy", [id](const json& j) { return j["id"] == id; });
  ASSERT_EQ(gone.size(), 1u) << "burst once, and not removed again at 10 s";
  EXPECT_NEAR(T(gone[0]), ts + kFrame, kTol);
  auto puffOn = Where(run, "active", [&](const json& j) { return j["active"] == true && Near(T(j), T(gone[0])); });
  ASSERT_EQ(puffOn.size(), 1u);
  const long long puffId = puffOn[0]["id"].get<long long>();
  auto puffGone = Where(run, "destroy", [puffId](const json& j) { return j["id"] == puffId; });
  ASSERT_EQ(puffGone.size(), 1u);
  EXPECT_NEAR(T(puffGone[0]), T(gone[0]) + 0.2, kTol);
  auto pop = Where(run, "sound", [](const json& j) { return j["clip"] == "Sound/Effects/burst"; });
  ASSERT_EQ(pop.size(), 1u) << "the puff's own sound";
  EXPECT_NEAR(T(pop[0]), T(gone[0]), kTol);
  // The balloon was tinted with one of the template's colours.
  auto tint = Where(run, "color", [id](const json& j) { return j["id"] == id; });
  ASSERT_EQ(tint.size(), 1u);
  json prefab = json::parse(zvtest::ReadFile(std::string(ZV_SOURCE_ASSETS) + "/resources/Prefabs/Sharik.prefab.json"));
  bool known = false;
  for (const json& c : prefab["root"]["components"]) {
    if (c["type"] != "Sharik") continue;
    for (const json& hex : c["massivCvetov"]) {
      const std::string h = hex.get<std::string>();
      std::array<float, 4> rgba{1, 1, 1, 1};
      for (std::size_t k = 0; k < 3; ++k) rgba[k] = static_cast<float>(std::stoi(h.substr(1 + 2 * k, 2), nullptr, 16)) / 255.f;
      bool same = true;
      for (std::size_t k = 0; k < 4; ++k) same = same && std::fabs(tint[0]["rgba"][k].get<double>() - rgba[k]) < 1e-5;
      known = known || same;
    }
  }
  EXPECT_TRUE(known) << tint[0]["rgba"].dump();
}

// A wrong tap: yellow, then red with a wrong-answer phrase; white again after it, and the same round
// takes a tap again, nothing counted. A tap while the phrase is spoken is ignored.
TEST(NaidiBukvuScene, WrongTapIsVoicedAndLeavesTheRoundOpen) {
  zvtest::Run first = Play("", 4);
  std::vector<Round> rounds = Rounds(first);
  ASSERT_FALSE(rounds.empty());
  const Round r = rounds[0];
  ASSERT_GE(r.right, 0);
  const int wrong = (r.right + 1) % 4;
  const double tw = r.t + kCardsReady;
  std::string script = TapLine(tw, Card(wrong)) + TapLine(tw + 1.1, Card(r.right));
  zvtest::Run run = Play(script, tw + 6);

  auto colors = Colors(run, wrong);
  auto yellow = FirstFrom(colors, tw);
  ASSERT_TRUE(yellow);
  EXPECT_TRUE(RgbaIs(*yellow, kYellow));
  auto letter = FirstFrom(zvtest::Sounds(run, kController, "oneshot", "Sound/Letters/"), tw);
  ASSERT_TRUE(letter);
  EXPECT_EQ((*letter)["clip"], "Sound/Letters/" + r.letters[static_cast<std::size_t>(wrong)]);
  auto red = FirstFrom(colors, T(*yellow) + 1e-3);
  ASSERT_TRUE(red);
  EXPECT_TRUE(RgbaIs(*red, kRed));
  EXPECT_NEAR(T(*red), T(*yellow) + 1, kTol);
  auto phrase = FirstFrom(Plays(run, WrongPhrases()), tw);
  ASSERT_TRUE(phrase);
  EXPECT_NEAR(T(*phrase), T(*red), kTol);
  const double lwrong = (*phrase)["len"].get<double>();
  auto white = FirstFrom(colors, T(*red) + 1e-3);
  ASSERT_TRUE(white);
  EXPECT_TRUE(RgbaIs(*white, kWhite));
  EXPECT_NEAR(T(*white), T(*red) + lwrong, kTol);
  // What the child sees in between: red all through the phrase, white after it.
  EXPECT_EQ(zvtest::ColorAt(run, Letter(wrong), (T(*red) + T(*white)) / 2), kRed);
  EXPECT_EQ(zvtest::ColorAt(run, Letter(wrong), T(*white) + 0.05), kWhite);
  ASSERT_GT(tw + 1.1, T(*red)) << "the second tap must fall inside the phrase";
  ASSERT_LT(tw + 1.1, T(*white));
  EXPECT_EQ(zvtest::Sounds(run, kController, "oneshot", "Sound/Effects/click").size(), 1u) << "the tap during the phrase was taken";
  EXPECT_TRUE(Where(run, "tween", [](const json& j) { return j["obj"].get<std::string>().rfind("Stars/", 0) == 0; }).empty());
  EXPECT_EQ(Rounds(run).size(), 1u);

  // Right after the phrase, the same round takes the right card.
  script = TapLine(tw, Card(wrong)) + TapLine(T(*white) + 0.05, Card(r.right));
  run = Play(script, T(*white) + 3);
  auto greens = Where(run, "color", [&](const json& j) { return j["obj"] == Letter(r.right) && RgbaIs(j, kGreen); });
  ASSERT_EQ(greens.size(), 1u);
  EXPECT_NEAR(T(greens[0]), T(*white) + 0.05 + 1, kTol);
}

// A double tap gives one judgement; a tap while the cards still rise is ignored.
TEST(NaidiBukvuScene, DoubleTapAndEarlyTapAreIgnored) {
  zvtest::Run first = Play("", 4);
  std::vector<Round> rounds = Rounds(first);
  ASSERT_FALSE(rounds.empty());
  const Round r = rounds[0];
  ASSERT_GE(r.right, 0);
  struct Case {
    const char* what;
    std::string script;
    int clicks;
  };
  const double tc = r.t + kCardsReady;
  const Case cases[] = {
      {"double tap on the right card", TapLine(tc, Card(r.right)) + TapLine(tc + kFrame, Card(r.right)), 1},
      {"right card then another", TapLine(tc, Card(r.right)) + TapLine(tc + 0.1, Card((r.right + 2) % 4)), 1},
      {"tap while the cards rise", TapLine(r.t + 1.5, Card(r.right)), 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    zvtest::Run run = Play(k.script, tc + 2);
    EXPECT_EQ(zvtest::Sounds(run, kController, "oneshot", "Sound/Effects/click").size(), static_cast<std::size_t>(k.clicks));
    EXPECT_EQ(zvtest::Sounds(run, kController, "oneshot", "Sound/Letters/").size(), static_cast<std::size_t>(k.clicks));
    auto greens = Where(run, "color", [](const json& j) { return RgbaIs(j, kGreen); });
    EXPECT_EQ(greens.size(), static_cast<std::size_t>(k.clicks));
  }
}

// A tap on the picture speaks its word once and pulses it; it is locked for the 0.6 s of its pulse.
TEST(NaidiBukvuScene, PictureTapSpeaksTheWord) {
  zvtest::Run first = Play("", 4);
  std::vector<Round> rounds = Rounds(first);
  ASSERT_FALSE(rounds.empty());
  const Round r = rounds[0];
  const double tp = r.t + kCardsReady;
  zvtest::Run run = Play(TapLine(tp, kPicture) + TapLine(tp + 0.3, kPicture) + TapLine(tp + 0.7, kPicture), tp + 2);
  auto words = zvtest::Sounds(run, kController, "oneshot", "Sound/" + r.word);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_NEAR(T(words[0]), tp, kTol);
  EXPECT_NEAR(T(words[1]), tp + 0.7, kTol);
  auto pulses = Where(run, "tween", [](const json& j) { return j["obj"] == kPicture && j["prop"] == "scale"; });
  ASSERT_EQ(pulses.size(), 2u);
  EXPECT_EQ(pulses[0]["to"], json::array({1.4, 1.4, 1.4}));
  EXPECT_EQ(pulses[0]["dur"], 0.3);
  EXPECT_EQ(pulses[0]["loops"], 2);
}

// Back loads "_Main" at once, whatever the game is doing.
TEST(NaidiBukvuScene, BackLoadsTheMainMenuAtOnce) {
  zvtest::Run first = Play("", 4);
  std::vector<Round> rounds = Rounds(first);
  ASSERT_FALSE(rounds.empty());
  const Round r = rounds[0];
  const double tc = r.t + kCardsReady;
  for (double tb : {0.3, r.t + 1.2, tc + 0.5, tc + 1.2}) {
    SCOPED_TRACE(tb);
    std::string script = TapLine(tc, Card(r.right)) + [&] {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.4f key back\n", tb);
      return std::string(buf);
    }();
    zvtest::Run run = Play(script, tb + 1);
    auto scenes = Where(run, "scene", [](const json& j) { return j["name"] == "_Main"; });
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_NEAR(T(scenes[0]), tb, kTol);
    EXPECT_EQ(scenes[0]["index"], 0);
    // Nothing of the game goes on after it.
    for (const json& j : zvtest::Sounds(run, kController, "play", "")) EXPECT_LT(T(j), T(scenes[0]) + 1e-9);
  }
}

// The game keeps its own list of the names: the shared table's order is neither used nor changed.
class NaidiBukvuOwnList : public zvtest::EngineFixture {};

TEST_F(NaidiBukvuOwnList, BuildsItsOwnCopyOfTheNames) {
  zv::ImenaKartinok::ResetForTests();
  zv::ImenaKartinok::PeremeshatMassivImen();
  const std::vector<std::string> shared = zv::ImenaKartinok::massivImenKartinok();
  LoadScene("NaidiBukvu");
  Frames(2);
  zv::GameObject* o = zv::FindObject("Controller");
  ASSERT_NE(o, nullptr);
  auto* c = o->GetComponent<zv::NaidiBukvuController>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(zv::ImenaKartinok::massivImenKartinok(), shared);
  // Its own list is the starting order shuffled once: every name moved from its starting place.
  const auto& own = c->MassivImenKartinok();
  const auto& start = zv::ImenaKartinok::NachalnyiPoryadok();
  ASSERT_EQ(own.size(), start.size());
  for (std::size_t i = 0; i < own.size(); ++i) EXPECT_NE(own[i], start[i]) << i;
  EXPECT_EQ(c->TekSlovo(), own[0]);
  zv::ImenaKartinok::ResetForTests();
}

}  // namespace
