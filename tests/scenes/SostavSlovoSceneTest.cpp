// Compose the word, played through its real scene with scripted drags, judged on the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/Headless.h"
#include "support/TraceQuery.h"

namespace {
using nlohmann::json;
using zvtest::FirstFrom;
using zvtest::kFrame;
using zvtest::T;
using zvtest::DragLine;
using zvtest::Tweens;
using zvtest::Where;

constexpr double kTol = zvtest::kTraceTol;
constexpr const char* kSeed = "3";
const std::string kController = "Controller";
const std::string kPicture = "PicturePlace/Kartinka";
// A scripted drag presses, moves over ten frames and releases in the frame after.
constexpr double kDragTime = 11 * kFrame;
// The last piece has landed 2.4 s into a round of four letters.
constexpr double kPiecesIn = 2.6;
constexpr double kPieceY = -3.5;
const std::array<double, 3> kTriX{-3.2, 0, 3.2};
const std::array<double, 4> kChetireX{-4.8, -1.6, 1.6, 4.8};

std::string Piece(int k) { return "Slovo/Bukva" + std::to_string(k); }
std::string Frame(int i) { return "Slovo/Ramka" + std::to_string(i); }

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

zvtest::Run Play(const std::string& script, double until, const std::vector<std::string>& extra = {},
                 const char* seed = kSeed) {
  std::vector<std::string> args = {"--scene", "SostavSlovo", "--seed", seed, "--until", std::to_string(until)};
  args.insert(args.end(), extra.begin(), extra.end());
  return zvtest::RunHeadless(args, script);
}

// One round as the trace shows it: when it was laid out, its word and what each piece says.
struct Round {
  double t = 0;
  std::string word;
  std::array<std::string, 4> pieces;
};

std::vector<Round> Rounds(const zvtest::Run& run) {
  std::vector<Round> out;
  std::array<std::string, 4> now;
  auto flush = [&] {
    if (!out.empty()) out.back().pieces = now;
  };
  for (const json& j : run.trace) {
    if (j["ev"] == "sprite" && j["obj"] == kPicture && j["sprite"].is_string()) {
      Round r;
      r.t = T(j);
      r.word = Upper(j["sprite"].get<std::string>());
      out.push_back(r);
    } else if (j["ev"] == "text" && !out.empty() && T(j) <= out.back().t + 1e-6) {
      for (int k = 0; k < 4; ++k)
        if (j["obj"] == Piece(k) + "/Letter") now[static_cast<std::size_t>(k)] = j["text"].get<std::string>();
      flush();
    }
  }
  return out;
}

// For each frame of the word, the piece that carries its letter.
std::vector<int> Assignment(const Round& r) {
  std::vector<int> out;
  std::set<int> used;
  for (char c : r.word)
    for (int k = 0; k < static_cast<int>(r.word.size()); ++k)
      if (!used.count(k) && r.pieces[static_cast<std::size_t>(k)] == std::string(1, c)) {
        used.insert(k);
        out.push_back(k);
        break;
      }
  return out;
}

// The whole game: each run shows the next round, whose pieces the next drags then place.
struct WholeGame {
  std::string script;
  std::vector<Round> rounds;
  std::vector<std::vector<double>> releases;  // per round, when each frame got its piece
  zvtest::Run run;
};

const WholeGame& PlayedToTheEnd() {
  static const WholeGame game = [] {
    WholeGame g;
    double until = 6;
    for (int r = 0; r < 10; ++r) {
      zvtest::Run run = Play(g.script, until);
      std::vector<Round> rounds = Rounds(run);
      if (static_cast<int>(rounds.size()) <= r) break;
      const Round& round = rounds[static_cast<std::size_t>(r)];
      std::vector<int> who = Assignment(round);
      if (who.size() != round.word.size()) break;
      std::vector<double> rel;
      double t = round.t + kPiecesIn;
      for (std::size_t i = 0; i < who.size(); ++i, t += 0.25) {
        g.script += DragLine(t, Piece(who[i]), Frame(static_cast<int>(i)));
        rel.push_back(t + kDragTime);
      }
      g.releases.push_back(rel);
      until = t + 8;
    }
    g.run = Play(g.script, until + 40);
    g.rounds = Rounds(g.run);
    return g;
  }();
  return game;
}

// Each round: the picture drops at 0.5 s with its pop, the frames slide to the row of three or of
// four (the fourth shown only for four letters) from 1.0 s, and the shuffled letters fly up at 1.0,
// 1.3, 1.6 (and 1.9) s with a pop each; no letter of a word without repeats starts on its own index.
TEST(SostavSlovoScene, EachRoundLaysOutItsWordOnTime) {
  const WholeGame& g = PlayedToTheEnd();
  ASSERT_EQ(g.rounds.size(), 10u) << "the game could not be played through";
  std::set<std::size_t> lengths;
  auto pops = zvtest::Sounds(g.run, kController, "oneshot", "Sound/Effects/pop");
  for (const Round& r : g.rounds) {
    SCOPED_TRACE(r.word);
    const std::size_t n = r.word.size();
    ASSERT_TRUE(n == 3 || n == 4);
    lengths.insert(n);
    std::string letters;
    for (std::size_t k = 0; k < n; ++k) letters += r.pieces[k];
    std::string a = letters, b = r.word;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << "the pieces carry the word's letters";
    if (std::set<char>(r.word.begin(), r.word.end()).size() == n) {
      for (std::size_t k = 0; k < n; ++k) EXPECT_NE(letters[k], r.word[k]) << "piece " << k;
    }

    auto drop = FirstFrom(Tweens(g.run, kPicture, "y"), r.t);
    ASSERT_TRUE(drop);
    EXPECT_NEAR(T(*drop), r.t + 0.5, kTol);
    EXPECT_EQ((*drop)["ease"], "outBack");
    auto cartoon = FirstFrom(zvtest::Sounds(g.run, kController, "oneshot", "Sound/Effects/cartoon_pop"), r.t);
    ASSERT_TRUE(cartoon);
    EXPECT_NEAR(T(*cartoon), r.t + 0.5, kTol);

    auto fourth = FirstFrom(Where(g.run, "active", [](const json& j) { return j["obj"] == Frame(3); }), r.t);
    ASSERT_TRUE(fourth);
    EXPECT_NEAR(T(*fourth), r.t + 1.0, kTol);
    EXPECT_EQ((*fourth)["active"], n == 4);
    for (std::size_t i = 0; i < n; ++i) {
      auto slide = FirstFrom(Tweens(g.run, Frame(static_cast<int>(i)), "x"), r.t);
      ASSERT_TRUE(slide);
      EXPECT_NEAR(T(*slide), r.t + 1.0, kTol);
      EXPECT_NEAR((*slide)["to"].get<double>(), n == 3 ? kTriX[i] : kChetireX[i], 1e-5);
      EXPECT_NEAR((*slide)["delay"].get<double>(), 0.2 * static_cast<double>(i), 1e-5);
      EXPECT_NEAR((*slide)["dur"].get<double>(), 0.2, 1e-6);

      auto fly = FirstFrom(Tweens(g.run, Piece(static_cast<int>(i)), "pos"), r.t);
      ASSERT_TRUE(fly);
      EXPECT_NEAR(T(*fly), r.t + 1.0 + 0.3 * static_cast<double>(i), kTol);
      EXPECT_NEAR((*fly)["to"][0].get<double>(), n == 3 ? kTriX[i] : kChetireX[i], 1e-5);
      EXPECT_NEAR((*fly)["to"][1].get<double>(), kPieceY, 1e-5);
      EXPECT_EQ((*fly)["ease"], "outBack");
      auto pop = FirstFrom(pops, T(*fly));
      ASSERT_TRUE(pop);
      EXPECT_NEAR(T(*pop), T(*fly), kTol);
    }
    if (n == 3) {
      // The fourth piece stays below the view, out of play.
      auto fly = FirstFrom(Tweens(g.run, Piece(3), "pos"), r.t);
      EXPECT_TRUE(!fly || T(*fly) > r.t + 3) << "the fourth piece flew in a round of three";
    }
  }
  EXPECT_EQ(lengths, (std::set<std::size_t>{3, 4})) << "the seed should bring words of both lengths";
}

// A placed letter is named at once; after the last the word is spoken 0.8 s later while the picture
// pulses to 1.4 over half its length, the star grows 0.2 s after the word ends, and the next round is
// laid out 0.2 s after that.
TEST(SostavSlovoScene, LettersAreNamedThenTheWordAndAStar) {
  const WholeGame& g = PlayedToTheEnd();
  ASSERT_EQ(g.rounds.size(), 10u);
  ASSERT_EQ(g.releases.size(), 10u);
  auto names = zvtest::Sounds(g.run, kController, "oneshot", "Sound/Letters/");
  std::size_t letters = 0;
  for (const Round& r : g.rounds) letters += r.word.size();
  ASSERT_EQ(names.size(), letters);
  for (std::size_t r = 0; r < 10; ++r) {
    const Round& round = g.rounds[r];
    SCOPED_TRACE(round.word);
    for (std::size_t i = 0; i < round.word.size(); ++i) {
      auto name = FirstFrom(names, g.releases[r][i] - kTol);
      ASSERT_TRUE(name);
      EXPECT_NEAR(T(*name), g.releases[r][i], kTol);
      EXPECT_EQ((*name)["clip"], "Sound/Letters/" + std::string(1, round.word[i]));
    }
    const double last = g.releases[r].back();
    auto word = FirstFrom(zvtest::Sounds(g.run, kController, "play", "Sound/"), last);
    ASSERT_TRUE(word);
    EXPECT_NEAR(T(*word), last + 0.8, kTol);
    EXPECT_EQ(Upper((*word)["clip"].get<std::string>()), "SOUND/" + round.word);
    const double len = (*word)["len"].get<double>();
    EXPECT_GT(len, 0) << "every short word has its spoken clip";
    auto pulse = FirstFrom(Tweens(g.run, kPicture, "scale"), last);
    ASSERT_TRUE(pulse);
    EXPECT_NEAR(T(*pulse), T(*word), kTol);
    EXPECT_EQ((*pulse)["to"], json::array({1.4, 1.4, 1.4}));
    EXPECT_NEAR((*pulse)["dur"].get<double>(), len / 2, 1e-5);
    EXPECT_EQ((*pulse)["loops"], 2);

    const std::string star = "Stars/Star" + std::to_string(r);
    auto grow = FirstFrom(Tweens(g.run, star, "scale"), last);
    ASSERT_TRUE(grow);
    EXPECT_NEAR(T(*grow), T(*word) + len + 0.2, kTol);
    EXPECT_EQ((*grow)["to"], json::array({1, 1, 1}));
    auto magic = FirstFrom(zvtest::Sounds(g.run, kController, "oneshot", "Sound/Effects/magic"), last);
    ASSERT_TRUE(magic);
    EXPECT_NEAR(T(*magic), T(*grow), kTol);
    if (r < 9) {
      EXPECT_NEAR(g.rounds[r + 1].t, T(*grow) + 0.2, kTol) << "the next round";
    }
  }
}

// After the tenth word: the cheer 0.2 s after the tenth star, then a balloon every 0.5 s from y -6
// within one unit of the view's sides; each one that has risen out of the view is removed, so the
// balloons alive at once stay few however long the child watches.
TEST(SostavSlovoScene, TenthWordCheersAndKeepsTheBalloonsFew) {
  const WholeGame& g = PlayedToTheEnd();
  ASSERT_EQ(g.rounds.size(), 10u);
  auto star = FirstFrom(Tweens(g.run, "Stars/Star9", "scale"), g.releases.back().back());
  ASSERT_TRUE(star);
  auto cheer = zvtest::Sounds(g.run, kController, "play", "Sound/Effects/cheer");
  ASSERT_EQ(cheer.size(), 1u);
  EXPECT_NEAR(T(cheer[0]), T(*star) + 0.2, kTol);

  auto spawns = Where(g.run, "spawn");
  ASSERT_GT(spawns.size(), 60u);
  EXPECT_NEAR(T(spawns[0]), T(cheer[0]), kTol);
  std::map<long long, double> gone;
  for (const json& j : Where(g.run, "destroy")) gone[j["id"].get<long long>()] = T(j);
  int alive = 0, most = 0;
  std::size_t d = 0;
  auto destroys = Where(g.run, "destroy");
  for (std::size_t i = 0; i < spawns.size(); ++i) {
    const json& s = spawns[i];
    EXPECT_EQ(s["pos"][1], -6);
    EXPECT_LE(std::fabs(s["pos"][0].get<double>()), 7.0 + 1e-5);
    if (i > 0) {
      EXPECT_NEAR(T(s) - T(spawns[i - 1]), 0.5, kTol);
    }
    for (; d < destroys.size() && T(destroys[d]) <= T(s); ++d) --alive;
    most = std::max(most, ++alive);
  }
  // From y -6 to past the top at 1 unit a second at the slowest: 14 s, 28 balloons.
  EXPECT_LE(most, 30);
  const double end = T(g.run.trace.back());
  int removed = 0;
  for (const json& s : spawns)
    if (T(s) + 16 < end) {
      EXPECT_TRUE(gone.count(s["id"].get<long long>())) << "balloon " << s["id"] << " never removed";
      removed += gone.count(s["id"].get<long long>()) ? 1 : 0;
    }
  EXPECT_GT(removed, 20);
  for (const auto& [id, t] : gone) {
    auto sp = std::find_if(spawns.begin(), spawns.end(), [id](const json& j) { return j["id"] == id; });
    if (sp != spawns.end()) {
      EXPECT_GT(t - T(*sp), 6.0) << "removed before it could leave the view";
    }
  }
  EXPECT_EQ(g.rounds.size(), 10u) << "no round after the tenth";
}

// BALL with seed 13: either L fits either L frame; once one frame holds an L, the other L is refused
// there (it flies back) and fits only the remaining frame.
TEST(SostavSlovoScene, RepeatedLetterFitsEitherOfItsFramesThenOnlyTheOther) {
  zvtest::Run first = Play("", 1, {}, "13");
  std::vector<Round> rounds = Rounds(first);
  ASSERT_FALSE(rounds.empty());
  ASSERT_EQ(rounds[0].word, "BALL");
  ASSERT_EQ(rounds[0].pieces, (std::array<std::string, 4>{"A", "L", "B", "L"}));
  const double t0 = kPiecesIn;
  std::string script = DragLine(t0, Piece(3), Frame(2)) + DragLine(t0 + 0.5, Piece(1), Frame(2)) +
                       DragLine(t0 + 1.5, Piece(1), Frame(3));
  zvtest::Run run = Play(script, t0 + 3, {}, "13");
  auto names = zvtest::Sounds(run, kController, "oneshot", "Sound/Letters/L");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_NEAR(T(names[0]), t0 + kDragTime, kTol);
  EXPECT_NEAR(T(names[1]), t0 + 1.5 + kDragTime, kTol);
  auto back = zvtest::Sounds(run, Piece(1), "play", "Sound/Effects/fly_back");
  ASSERT_EQ(back.size(), 1u) << "refused once, at the filled frame";
  EXPECT_NEAR(T(back[0]), t0 + 0.5 + kDragTime, kTol);
}

// A letter released away from every frame, or over a wrong one, flies back in 0.5 s in a straight
// line to where its drag began, heard at a pitch from 0.9 to 1.1; nothing is named.
TEST(SostavSlovoScene, LetterDroppedAwayFliesBackToWhereItsDragBegan) {
  zvtest::Run first = Play("", 1);
  std::vector<Round> rounds = Rounds(first);
  ASSERT_FALSE(rounds.empty());
  const Round& r = rounds[0];
  const std::size_t n = r.word.size();
  // Piece 0 never carries the first letter here, so frame 0 is wrong for it.
  ASSERT_NE(r.pieces[0], std::string(1, r.word[0]));
  const double t0 = kPiecesIn;
  std::string script = DragLine(t0, Piece(0), "@0,4.5") + DragLine(t0 + 1, Piece(0), Frame(0)) +
                       DragLine(t0 + 2, Piece(0), "@7,-1");
  zvtest::Run run = Play(script, t0 + 3);
  EXPECT_TRUE(zvtest::Sounds(run, kController, "oneshot", "Sound/Letters/").empty());
  auto back = zvtest::Sounds(run, Piece(0), "play", "Sound/Effects/fly_back");
  ASSERT_EQ(back.size(), 3u);
  std::set<double> pitches;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(T(back[static_cast<std::size_t>(i)]), t0 + i + kDragTime, kTol);
    const double p = back[static_cast<std::size_t>(i)].value("pitch", 1.0);
    EXPECT_GE(p, 0.9);
    EXPECT_LE(p, 1.1);
    pitches.insert(p);
    auto fly = FirstFrom(Tweens(run, Piece(0), "pos"), t0 + i);
    ASSERT_TRUE(fly);
    EXPECT_NEAR(T(*fly), T(back[static_cast<std::size_t>(i)]), kTol);
    EXPECT_NEAR((*fly)["to"][0].get<double>(), n == 3 ? kTriX[0] : kChetireX[0], 1e-5);
    EXPECT_NEAR((*fly)["to"][1].get<double>(), kPieceY, 1e-5);
    EXPECT_EQ((*fly)["dur"], 0.5);
    EXPECT_EQ((*fly)["ease"], "linear");
  }
  EXPECT_EQ(pitches.size(), 3u) << "a pitch drawn for each fly-back";
}

// A letter caught while it flies in, and let go away from every frame, returns to its resting place
// in the row, not to the point in the air where it was caught.
TEST(SostavSlovoScene, LetterCaughtInFlightReturnsToItsRestingPlace) {
  zvtest::Run first = Play("", 1);
  std::vector<Round> rounds = Rounds(first);
  ASSERT_FALSE(rounds.empty());
  const std::size_t n = rounds[0].word.size();
  // Piece 0 starts to fly in at 1.0 s; 0.1 s later it is still well below its place.
  zvtest::Run run = Play(DragLine(1.1, Piece(0), "@0,4.5"), 2.5);
  auto back = zvtest::Sounds(run, Piece(0), "play", "Sound/Effects/fly_back");
  ASSERT_EQ(back.size(), 1u);
  auto fly = FirstFrom(Tweens(run, Piece(0), "pos"), 1.1);
  ASSERT_TRUE(fly);
  EXPECT_NEAR(T(*fly), 1.1 + kDragTime, kTol);
  EXPECT_NEAR((*fly)["to"][0].get<double>(), n == 3 ? kTriX[0] : kChetireX[0], 1e-5);
  EXPECT_NEAR((*fly)["to"][1].get<double>(), kPieceY, 1e-5);
}

// However fast the wrong drags follow each other (caught at rest, just released, half-way back,
// nearly home), every fly-back of the piece goes to its place in the row, and the last one ends there:
// a piece never stays half-way.
TEST(SostavSlovoScene, FastWrongDragsAlwaysEndAtThePiecesPlace) {
  zvtest::Run first = Play("", 1);
  std::vector<Round> rounds = Rounds(first);
  ASSERT_FALSE(rounds.empty());
  const Round& r = rounds[0];
  ASSERT_NE(r.pieces[0], std::string(1, r.word[0])) << "frame 0 is wrong for piece 0";
  const double homeX = r.word.size() == 3 ? kTriX[0] : kChetireX[0];
  // Gaps between the starts of successive drags; a drag itself takes 0.18 s and a fly-back 0.5 s.
  const double gaps[][3] = {{0.19, 0.19, 0.19}, {0.2, 0.25, 0.3}, {0.3, 0.3, 0.3}, {0.45, 0.2, 0.6},
                            {0.6, 0.62, 0.64}, {0.66, 0.19, 0.4}, {1.0, 0.2, 0.2}};
  const std::string targets[] = {"@0,4.5", Frame(0), "@7,-1", Frame(0)};
  for (const auto& g : gaps) {
    SCOPED_TRACE(testing::Message() << g[0] << " " << g[1] << " " << g[2]);
    double t = kPiecesIn;
    std::string script = DragLine(t, Piece(0), targets[0]);
    for (int i = 0; i < 3; ++i) {
      t += g[i];
      script += DragLine(t, Piece(0), targets[i + 1]);
    }
    zvtest::Run run = Play(script, t + 1.5);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_EQ(zvtest::Sounds(run, Piece(0), "play", "Sound/Effects/fly_back").size(), 4u);
    auto moves = Where(run, "tween", [](const json& j) { return j["obj"] == Piece(0) && j["prop"] == "pos"; });
    std::vector<json> back;
    for (auto& m : moves)
      if (T(m) > kPiecesIn) back.push_back(m);
    ASSERT_EQ(back.size(), 4u) << "one fly-back for each drag";
    for (auto& b : back) {
      EXPECT_NEAR(b["to"][0].get<double>(), homeX, 1e-5) << b.dump();
      EXPECT_NEAR(b["to"][1].get<double>(), kPieceY, 1e-5) << b.dump();
    }
    EXPECT_LE(T(back.back()) + 0.5, t + 1.5) << "the last fly-back has ended by the end of the run";
  }
}

// A placed letter stays in its frame: a later drag on it moves nothing and sounds nothing.
TEST(SostavSlovoScene, PlacedLetterCannotBeDraggedAgain) {
  zvtest::Run first = Play("", 1);
  std::vector<Round> rounds = Rounds(first);
  ASSERT_FALSE(rounds.empty());
  std::vector<int> who = Assignment(rounds[0]);
  ASSERT_FALSE(who.empty());
  const double t0 = kPiecesIn;
  std::string script = DragLine(t0, Piece(who[0]), Frame(0)) + DragLine(t0 + 1, Piece(who[0]), "@0,4.5");
  zvtest::Run run = Play(script, t0 + 3);
  EXPECT_EQ(zvtest::Sounds(run, kController, "oneshot", "Sound/Letters/").size(), 1u);
  EXPECT_TRUE(zvtest::Sounds(run, Piece(who[0]), "play").empty());
  EXPECT_FALSE(FirstFrom(Tweens(run, Piece(who[0]), "pos"), t0)) << "no fly-back of a placed letter";
}

// With no spoken words at all, a completed word takes no time: the star follows 0.8 + 0.2 s after
// the last letter and the next round 0.2 s later.
TEST(SostavSlovoScene, MissingWordTakesNoTimeAndTheGameGoesOn) {
  namespace fs = std::filesystem;
  zvtest::TempDir dir;
  const fs::path src(ZV_SOURCE_ASSETS), dst(dir.path());
  fs::copy(src, dst, fs::copy_options::recursive);
  int removed = 0;
  for (const auto& e : fs::directory_iterator(dst / "resources" / "Sound"))
    if (e.is_regular_file() && e.path().extension() == ".ogg") removed += fs::remove(e.path()) ? 1 : 0;
  ASSERT_GT(removed, 100);
  std::vector<std::string> assets = {"--assets", dir.path()};
  zvtest::Run first = Play("", 1, assets);
  std::vector<Round> rounds = Rounds(first);
  ASSERT_FALSE(rounds.empty());
  std::vector<int> who = Assignment(rounds[0]);
  ASSERT_EQ(who.size(), rounds[0].word.size());
  std::string script;
  double t = kPiecesIn;
  for (std::size_t i = 0; i < who.size(); ++i, t += 0.25) script += DragLine(t, Piece(who[i]), Frame(static_cast<int>(i)));
  const double last = t - 0.25 + kDragTime;
  zvtest::Run run = Play(script, last + 3, assets);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  auto grow = FirstFrom(Tweens(run, "Stars/Star0", "scale"), last);
  ASSERT_TRUE(grow);
  EXPECT_NEAR(T(*grow), last + 1.0, kTol);
  std::vector<Round> after = Rounds(run);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_NEAR(after[1].t, last + 1.2, kTol);
}

}  // namespace
