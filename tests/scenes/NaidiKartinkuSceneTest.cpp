// Find the picture, played through its real scene with scripted taps, judged on the trace.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/Headless.h"
#include "support/TraceQuery.h"

namespace {
using nlohmann::json;
using zvtest::kFrame;
using zvtest::RgbaIs;
using zvtest::T;
using zvtest::TapLine;
using zvtest::Where;

constexpr double kTol = zvtest::kTraceTol;
// The short runs and the shared full game use the same seed, so a round read from one run can be
// tapped in the next.
constexpr const char* kSeed = "3";
const std::string kController = "Controller";
const std::string kLetter = "BukvaPlace/Bukva/Letter";
const std::string kCounter = "Canvas/Schetchik";

std::string Card(int c) { return "Cards/Card" + std::to_string(c); }
// The frame hangs under its card, so its colour events carry a path of their own and don't mix
// with the card's sprite and tween events.
std::string Frame(int c) { return Card(c) + "/Ramka"; }

// The first value is 235/255 green and 4/255 blue, so a frame set to pure yellow (1, 1, 0) is a
// different colour from this one.
constexpr zvtest::Rgba kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr zvtest::Rgba kGreen{0, 1, 0, 1};
constexpr zvtest::Rgba kRed{1, 0, 0, 1};
constexpr zvtest::Rgba kWhite{1, 1, 1, 1};

// The clips the scene gives its controller for a field.
std::set<std::string> SceneClips(const std::string& field) {
  // Reading the clip names from the scene file keeps the tests in step with the scene: a praise
  // added there is accepted here without an edit. The field must exist on the controller
  // component, because reading a missing key through a const json object does not create it.
  json scene = json::parse(zvtest::ReadFile(std::string(ZV_SOURCE_ASSETS) + "/scenes/NaidiKartinku.json"));
  std::set<std::string> out;
  for (const json& o : scene["objects"])
    if (o["name"] == kController)
      for (const json& c : o["components"])
        if (c["type"] == "NaidiKartinkuController") {
          // A field may hold a list of clips or a single name; both end up as a set, so callers
          // treat them alike.
          if (c[field].is_array())
            for (const json& s : c[field]) out.insert(s.get<std::string>());
          else
            out.insert(c[field].get<std::string>());
        }
  return out;
}

// Matching on "play" keeps out the picture's word, which the controller starts as "oneshot". What
// remains is told apart by the clip set: praises, comments or the closing phrase.
std::vector<json> Plays(const zvtest::Run& run, const std::set<std::string>& clips) {
  return Where(run, "sound", [&](const json& j) {
    return j["src"] == kController && j["how"] == "play" && clips.count(zvtest::ClipOf(j));
  });
}

std::vector<json> FrameColors(const zvtest::Run& run, int c) {
  return Where(run, "color", [&](const json& j) { return j["obj"] == Frame(c); });
}

// One round as the trace shows it: its letter, the counter, the four pictures.
struct Round {
  double t = 0;
  char letter = 0;
  std::string counter;
  std::array<std::string, 4> pictures;
  // Stays -1 until a card gets a picture that starts with the round's letter, so callers must
  // check it before using it as a card index.
  int right = -1;
};

// A text event on the letter opens a round, and the counter and sprite events after it fill that
// round in. Anything traced before the first letter is dropped. The letter has to come before the
// pictures, since each picture is compared with it as it is read: with letter 'B', a sprite
// "banana" on Card2 sets right to 2.
std::vector<Round> Rounds(const zvtest::Run& run) {
  std::vector<Round> out;
  for (const json& j : run.trace) {
    if (j["ev"] == "text" && j["obj"] == kLetter) {
      Round r;
      r.t = T(j);
      r.letter = j["text"].get<std::string>()[0];
      out.push_back(r);
    } else if (!out.empty() && j["ev"] == "text" && j["obj"] == kCounter) {
      // A later counter text or card picture within the same round overwrites the earlier one, so
      // a round holds the last values traced before the next letter.
      out.back().counter = j["text"].get<std::string>();
    } else if (!out.empty() && j["ev"] == "sprite" && j["sprite"].is_string()) {
      for (int c = 0; c < 4; ++c)
        if (j["obj"] == Card(c)) {
          const std::string name = j["sprite"].get<std::string>();
          out.back().pictures[static_cast<std::size_t>(c)] = name;
          // The cast matters because toupper is undefined for negative char values. If two
          // pictures matched, the later one would win here; the first test counts the matches
          // itself to rule that out.
          if (std::toupper(static_cast<unsigned char>(name[0])) == out.back().letter) out.back().right = c;
        }
    }
  }
  return out;
}

// Cards take taps 2.5 s into a round (letter 0.5 + 0.5, cards 1.5).
constexpr double kCardsReady = 2.55;

// Each call starts the scene afresh from time zero. Callers rely on the same seed and the same
// earlier taps giving the same rounds, so that times read in one run hold in a longer one.
zvtest::Run Play(const std::string& script, double until, const std::string& seed = kSeed) {
  return zvtest::RunHeadless({"--scene", "NaidiKartinku", "--seed", seed, "--until", std::to_string(until)}, script);
}

// The whole game: each run shows the next round, whose right card the next tap then takes.
struct WholeGame {
  std::string script;
  // Entry i is the tap that answers round i. Fewer than ten entries means the game could not be
  // played through, which is why the tests assert the size first.
  std::vector<double> tapTimes;
  zvtest::Run run;
};

// Pass r replays all taps so far, reads round r from the trace and appends the tap on its right
// card. With the first round at 0, the first tap falls at 2.55 and the second pass runs until
// 14.55. A round that doesn't appear, or has no right card, ends the loop early.
WholeGame PlayToTheEnd(const std::string& seed, double after) {
  WholeGame g;
  for (int r = 0; r < 10; ++r) {
    // Twelve seconds past the last tap have to cover the one-second wait, the praise and the start
    // of the next round; a much longer praise clip would need more.
    const double until = (g.tapTimes.empty() ? 0 : g.tapTimes.back()) + 12;
    std::vector<Round> rounds = Rounds(Play(g.script, until, seed));
    if (static_cast<int>(rounds.size()) <= r || rounds[static_cast<std::size_t>(r)].right < 0) break;
    const Round& round = rounds[static_cast<std::size_t>(r)];
    g.tapTimes.push_back(round.t + kCardsReady);
    g.script += TapLine(round.t + kCardsReady, Card(round.right));
  }
  g.run = Play(g.script, (g.tapTimes.empty() ? 0 : g.tapTimes.back()) + after, seed);
  return g;
}

const WholeGame& PlayedToTheEnd() {
  // The local static is built on the first call and then shared, so the eleven runs behind it
  // happen once per process. It is const, so one test can't change what the next one sees.
  static const WholeGame game = PlayToTheEnd(kSeed, 25);
  return game;
}

// Ten rounds of ten different letters; in each, one picture of the letter and three different
// pictures of other letters, the counter at the round's number; no sound before the first tap.
TEST(NaidiKartinkuScene, EachRoundShowsOnePictureOfItsLetter) {
  const WholeGame& g = PlayedToTheEnd();
  ASSERT_EQ(g.tapTimes.size(), 10u);
  std::vector<Round> rounds = Rounds(g.run);
  ASSERT_EQ(rounds.size(), 10u) << "no eleventh round";
  std::set<char> letters;
  for (std::size_t i = 0; i < rounds.size(); ++i) {
    const Round& r = rounds[i];
    SCOPED_TRACE("round " + std::to_string(i + 1));
    letters.insert(r.letter);
    EXPECT_EQ(r.counter, std::to_string(i + 1) + "/10");
    std::set<std::string> names(r.pictures.begin(), r.pictures.end());
    EXPECT_EQ(names.size(), 4u) << "four different pictures";
    int ofTheLetter = 0;
    for (const std::string& p : r.pictures) {
      ASSERT_FALSE(p.empty());
      // The comparison adds 0 or 1, so the sum is the number of pictures that start with the
      // round's letter.
      ofTheLetter += std::toupper(static_cast<unsigned char>(p[0])) == r.letter;
    }
    EXPECT_EQ(ofTheLetter, 1);
    // The letter drops in 0.5 s into the round, the cards one after the other from 1 s.
    auto drop = zvtest::FirstAfter(g.run, "tween", r.t, [](const json& j) { return j["obj"] == "BukvaPlace/Bukva"; });
    ASSERT_TRUE(drop);
    EXPECT_NEAR(T(*drop), r.t + 0.5, kTol);
    for (int c = 0; c < 4; ++c) {
      auto rise = zvtest::FirstAfter(g.run, "tween", r.t, [&](const json& j) { return j["obj"] == Card(c); });
      ASSERT_TRUE(rise);
      EXPECT_NEAR(T(*rise), r.t + 1.0, kTol);
      // All four tweens are issued at the same moment and differ in delay: 0, 0.5, 1 and 1.5 s.
      // The last card therefore starts to move 2.5 s into the round.
      EXPECT_FLOAT_EQ((*rise)["delay"].get<float>(), 0.5f * static_cast<float>(c));
      EXPECT_EQ((*rise)["to"], 0);
    }
  }
  EXPECT_EQ(letters.size(), 10u);
  auto sounds = Where(g.run, "sound");
  ASSERT_FALSE(sounds.empty());
  EXPECT_GE(T(sounds[0]), g.tapTimes[0]) << "no instruction at the start";
}

// A right tap: the picture's word at once and the card shrinks to 0.9 and back; the frame yellow,
// a second later green with a praise, white when the praise ends; the next round begins then.
TEST(NaidiKartinkuScene, RightTapIsNamedPraisedAndCounted) {
  const WholeGame& g = PlayedToTheEnd();
  ASSERT_EQ(g.tapTimes.size(), 10u);
  std::vector<Round> rounds = Rounds(g.run);
  ASSERT_EQ(rounds.size(), 10u);
  const std::set<std::string> praises = SceneClips("pravilnieClipi");
  // Praises are gathered over the whole game, so entry i belongs to round i and the eleventh is
  // the repeat at the end.
  auto praised = Plays(g.run, praises);
  for (std::size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE("round " + std::to_string(i + 1));
    const Round& r = rounds[i];
    const double tap = g.tapTimes[i];
    // The search opens one frame early so that an event stamped just before the nominal tap time
    // is not missed.
    auto word = zvtest::FirstAfter(g.run, "sound", tap - kFrame, [](const json& j) { return j["how"] == "oneshot"; });
    ASSERT_TRUE(word);
    EXPECT_NEAR(T(*word), tap, kTol);
    EXPECT_EQ(zvtest::ClipOf(*word), "Sound/" + r.pictures[static_cast<std::size_t>(r.right)]);
    auto shrink = zvtest::FirstAfter(g.run, "tween", tap - kFrame, [&](const json& j) { return j["obj"] == Card(r.right); });
    ASSERT_TRUE(shrink);
    EXPECT_EQ((*shrink)["prop"], "scale");
    EXPECT_FLOAT_EQ((*shrink)["to"][0].get<float>(), 0.9f);
    // Starting a frame after the shrink skips the shrink itself, so the next tween on this card is
    // the one that brings it back.
    auto back = zvtest::FirstAfter(g.run, "tween", T(*shrink) + kFrame, [&](const json& j) { return j["obj"] == Card(r.right); });
    ASSERT_TRUE(back);
    EXPECT_NEAR(T(*back), T(*shrink) + 0.2, kTol);
    EXPECT_FLOAT_EQ((*back)["to"][0].get<float>(), 1.0f);

    auto colors = FrameColors(g.run, r.right);
    std::vector<json> now;
    // The lower bound drops this card's colours from earlier rounds. With a praise shorter than
    // about 4.4 s the next round's tap also falls within these 8 s and may hit the same card, so
    // at least three colours are required and the first three are read.
    for (const json& c : colors)
      if (T(c) >= tap - kFrame && T(c) < tap + 8) now.push_back(c);
    ASSERT_GE(now.size(), 3u);
    EXPECT_TRUE(RgbaIs(now[0], kYellow));
    EXPECT_NEAR(T(now[0]), tap, kTol);
    EXPECT_TRUE(RgbaIs(now[1], kGreen));
    EXPECT_NEAR(T(now[1]), tap + 1, kTol);
    ASSERT_EQ(praised.size(), 10u + 1u) << "ten praises and the last one again at the end";
    EXPECT_NEAR(T(praised[i]), T(now[1]), kTol);
    EXPECT_TRUE(RgbaIs(now[2], kWhite));
    EXPECT_NEAR(T(now[2]), T(praised[i]) + praised[i]["len"].get<double>(), kTol);
    if (i + 1 < 10) {
      EXPECT_NEAR(rounds[i + 1].t, T(now[2]), kTol);
    }
  }
}

// A wrong tap: yellow, a second later red with a comment, white after it; the counter and the
// pictures stay, and the same round takes the right card at once.
TEST(NaidiKartinkuScene, WrongTapIsCommentedAndLeavesTheRoundOpen) {
  // A run without taps reveals the first round; the runs below repeat it with the same seed and
  // add their taps.
  std::vector<Round> rounds = Rounds(Play("", 3));
  ASSERT_FALSE(rounds.empty());
  const Round r = rounds[0];
  ASSERT_GE(r.right, 0);
  // The modulo wraps card 3 round to card 0, so the result is a valid card and differs from the
  // right one.
  const int wrong = (r.right + 1) % 4;
  const double tw = r.t + kCardsReady;
  zvtest::Run run = Play(TapLine(tw, Card(wrong)), tw + 8);
  auto colors = FrameColors(run, wrong);
  ASSERT_EQ(colors.size(), 3u);
  EXPECT_TRUE(RgbaIs(colors[0], kYellow));
  EXPECT_TRUE(RgbaIs(colors[1], kRed));
  EXPECT_NEAR(T(colors[1]), tw + 1, kTol);
  auto comments = Plays(run, SceneClips("nePravilnieClipi"));
  ASSERT_EQ(comments.size(), 1u);
  EXPECT_NEAR(T(comments[0]), tw + 1, kTol);
  EXPECT_TRUE(RgbaIs(colors[2], kWhite));
  // Kept as a number because run is replaced below; the second run taps the right card 0.05 s
  // after this moment.
  const double open = T(colors[2]);
  EXPECT_NEAR(open, T(comments[0]) + comments[0]["len"].get<double>(), kTol);
  EXPECT_TRUE(Plays(run, SceneClips("pravilnieClipi")).empty());
  EXPECT_EQ(Rounds(run).size(), 1u);
  // The counter's first text, written at time 0, is left out; a later one would mean the round had
  // moved on.
  EXPECT_TRUE(Where(run, "text", [](const json& j) { return j["obj"] == kCounter && T(j) > 0; }).empty());
  EXPECT_TRUE(Where(run, "sprite", [](const json& j) { return T(j) > 1.5; }).empty()) << "the pictures stay";

  run = Play(TapLine(tw, Card(wrong)) + TapLine(open + 0.05, Card(r.right)), open + 8);
  auto greens = Where(run, "color", [&](const json& j) { return j["obj"] == Frame(r.right) && RgbaIs(j, kGreen); });
  ASSERT_EQ(greens.size(), 1u);
  EXPECT_NEAR(T(greens[0]), open + 0.05 + 1, kTol);
  auto counters = Where(run, "text", [](const json& j) { return j["obj"] == kCounter; });
  // One text comes from the first round and one from the second, which begins once the praise for
  // the right card has ended.
  ASSERT_EQ(counters.size(), 2u);
  EXPECT_EQ(counters[1]["text"], "2/10");
}

// A double tap gives one judgement; a tap before the cards take taps is ignored.
TEST(NaidiKartinkuScene, DoubleTapAndEarlyTapAreIgnored) {
  std::vector<Round> rounds = Rounds(Play("", 3));
  ASSERT_FALSE(rounds.empty());
  const Round r = rounds[0];
  ASSERT_GE(r.right, 0);
  const double tc = r.t + kCardsReady;
  // Each accepted tap turns one frame yellow, so the number of yellows is the number of judgements
  // started.
  struct Case {
    const char* what;
    std::string script;
    int yellows;
  } cases[] = {
      {"double tap", TapLine(tc, Card(r.right)) + TapLine(tc + kFrame, Card(r.right)), 1},
      {"a tap then another card", TapLine(tc, Card((r.right + 1) % 4)) + TapLine(tc + 0.3, Card(r.right)), 1},
      {"a tap before the cards take taps", TapLine(r.t + 2.3, Card(r.right)), 0},
      {"a tap on the rising last card", TapLine(r.t + 1.2, Card(0)), 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    zvtest::Run run = Play(k.script, tc + 4);
    auto yellows = Where(run, "color", [](const json& j) { return RgbaIs(j, kYellow); });
    EXPECT_EQ(static_cast<int>(yellows.size()), k.yellows);
    // The picture's word is counted as well, so an ignored tap must be silent too. The second case
    // expects one word although its accepted tap is on a wrong card: wrong pictures are named as
    // well.
    auto taps = zvtest::Sounds(run, kController, "oneshot");
    EXPECT_EQ(static_cast<int>(taps.size()), k.yellows);
  }
}

// After the tenth: the applause on its own source, the counter hidden and the refresh button shown,
// the last praise again, the closing phrase, then twenty balloons from below, each removed 10 s later.
TEST(NaidiKartinkuScene, TheEndAppaudsAndSendsUpTwentyBalloons) {
  const WholeGame& g = PlayedToTheEnd();
  ASSERT_EQ(g.tapTimes.size(), 10u);
  auto applause = Where(g.run, "sound", [](const json& j) { return j["src"] == "Applause"; });
  ASSERT_EQ(applause.size(), 1u);
  EXPECT_EQ(applause[0]["how"], "play");
  EXPECT_EQ(zvtest::ClipOf(applause[0]), "Sound/Effects/applause");
  const double ta = T(applause[0]);
  auto actives = Where(g.run, "active");
  // These are the only two activity changes in the whole game, so comparing the complete map also
  // shows that nothing else was switched on or off.
  ASSERT_EQ(actives.size(), 2u);
  std::map<std::string, bool> shown;
  for (const json& a : actives) {
    EXPECT_NEAR(T(a), ta, kTol);
    shown[a["obj"].get<std::string>()] = a["active"].get<bool>();
  }
  EXPECT_EQ(shown, (std::map<std::string, bool>{{kCounter, false}, {"Obnovit", true}}));

  auto praised = Plays(g.run, SceneClips("pravilnieClipi"));
  ASSERT_EQ(praised.size(), 11u);
  // The length of the tenth praise spaces both steps that follow. If it were 1.5 s, the repeat
  // would start 1.5 s after the applause and the closing phrase 3 s after it.
  const double len = praised[9]["len"].get<double>();
  EXPECT_EQ(praised[10]["clip"], praised[9]["clip"]) << "the same praise again";
  EXPECT_NEAR(T(praised[10]), ta + len, kTol);
  auto closing = Plays(g.run, SceneClips("vsepravilno"));
  ASSERT_EQ(closing.size(), 1u);
  EXPECT_NEAR(T(closing[0]), T(praised[10]) + len, kTol);

  auto spawns = Where(g.run, "spawn");
  ASSERT_EQ(spawns.size(), 20u);
  EXPECT_NEAR(T(spawns[0]), T(closing[0]), kTol);
  std::map<long long, double> destroyedAt;
  // Balloons share one name, so a removal is matched to its spawn by id.
  for (const json& j : Where(g.run, "destroy")) destroyedAt[j["id"].get<long long>()] = T(j);
  // This comes to 8, the furthest a balloon may start to the left or right of the centre.
  const double w = 5.0 * 16.0 / 10.0;
  for (std::size_t i = 0; i < spawns.size(); ++i) {
    const json& s = spawns[i];
    EXPECT_EQ(s["obj"], "Sharik");
    EXPECT_LE(std::abs(s["pos"][0].get<double>()), w + 1e-4);
    EXPECT_EQ(s["pos"][1], -6);
    if (i > 0) {
      const double gap = T(s) - T(spawns[i - 1]);
      EXPECT_GE(gap, 0.2 - kTol);
      EXPECT_LE(gap, 0.4 + kTol);
    }
    const long long id = s["id"].get<long long>();
    // The run stops 25 s after the last tap, when late balloons may still be in flight; removal is
    // checked for those due before the last traced event.
    if (T(s) + 10 < T(g.run.trace.back())) {
      ASSERT_TRUE(destroyedAt.count(id));
      EXPECT_NEAR(destroyedAt[id], T(s) + 10, kTol);
    }
  }
  // No card takes a tap after the end.
  const double late = T(spawns.back()) + 1;
  // The full game is replayed with two more taps after the last spawn. A card that still took one
  // would change its frame's colour, and the trace must show no such change.
  zvtest::Run tapped = Play(g.script + TapLine(late, Card(0)) + TapLine(late + 1, Card(1)), late + 3);
  EXPECT_TRUE(Where(tapped, "color", [&](const json& j) { return T(j) >= late; }).empty());
}

// The refresh button during the balloons reloads the scene at round 1; Back loads the menu at once,
// in the middle of a judgement too.
TEST(NaidiKartinkuScene, RefreshRestartsAndBackLeaves) {
  const WholeGame& g = PlayedToTheEnd();
  ASSERT_EQ(g.tapTimes.size(), 10u);
  auto spawns = Where(g.run, "spawn");
  ASSERT_GE(spawns.size(), 5u);
  // Spawns are at least 0.2 s apart, so 0.05 s after the fifth one the sixth is still to come.
  const double during = T(spawns[4]) + 0.05;
  zvtest::Run run = Play(g.script + TapLine(during, "Obnovit"), during + 4);
  auto scenes = run.Events("scene");
  // The first event is the initial load and the second the reload. Trace time runs on across it,
  // so the new round's counter is found by looking from the tap onwards.
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]["name"], "NaidiKartinku");
  EXPECT_NEAR(T(scenes[1]), during, kTol);
  auto counters = Where(run, "text", [&](const json& j) { return j["obj"] == kCounter && T(j) >= during; });
  ASSERT_EQ(counters.size(), 1u);
  EXPECT_EQ(counters[0]["text"], "1/10");

  const double tap = g.tapTimes[0];
  // The first time falls before the cards take taps, and that run ends before its tap line is due.
  // The second falls between yellow and the verdict one second after the tap.
  for (double back : {1.0, tap + 0.5}) {
    SCOPED_TRACE(back);
    zvtest::Run left = Play(TapLine(tap, Card(Rounds(g.run)[0].right)) + std::to_string(back) + " key back\n", back + 1);
    auto s = left.Events("scene");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1]["name"], "_Main");
    EXPECT_NEAR(T(s[1]), back, kTol);
  }
}

// These checks drive the engine in process, because the card's scale has to be changed in the
// middle of a round.
class NaidiKartinkuCardScale : public zvtest::EngineFixture {};

// A card at another resting scale shrinks to nine tenths of that scale and comes back to it.
TEST_F(NaidiKartinkuCardScale, ACardShrinksToNineTenthsOfItsOwnScale) {
  LoadScene("NaidiKartinku");
  // By 3.2 s the cards have risen and take taps.
  RunUntil(3.2);
  zv::GameObject* card = zv::FindObject("Cards/Card2");
  ASSERT_NE(card, nullptr);
  card->SetLocalScale({1.5f, 1.5f, 1.5f});
  // Clearing after the scale is set leaves the tap's own tweens in the trace, so the counts below
  // can be exact: one after the tap, two once the card is on its way back.
  ClearTrace();
  const zv::Vec3 at = card->WorldPosition();
  Tap({at.x, at.y});
  Frames(2);
  auto tweens = Trace("tween");
  ASSERT_EQ(tweens.size(), 1u);
  EXPECT_EQ(tweens[0]["prop"], "scale");
  // 1.5 * 0.9 = 1.35; a fixed target of 0.9 would fail here, though it passes for cards that rest
  // at 1.
  EXPECT_FLOAT_EQ(tweens[0]["to"][0].get<float>(), 1.35f);
  // The return starts 0.2 s after the shrink, so 0.25 s is enough to see it; the 0.3 s further
  // down lets it finish.
  RunUntil(now() + 0.25);
  tweens = Trace("tween");
  ASSERT_EQ(tweens.size(), 2u);
  EXPECT_FLOAT_EQ(tweens[1]["to"][0].get<float>(), 1.5f);
  RunUntil(now() + 0.3);
  EXPECT_FLOAT_EQ(card->localScale().x, 1.5f);
}

}  // namespace
