// Pictures to letters, played through its real scene with scripted drags, judged on the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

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
constexpr const char* kSeed = "4";
const std::string kController = "Controller";
constexpr double kDragTime = 11 * kFrame;
// The third picture has popped in by 2.9 s into a round.
constexpr double kPicturesIn = 3.0;
constexpr double kBetween = 1.2;

std::string Picture(int slot) { return "Sloty/Slot" + std::to_string(slot) + "/Kartinka"; }
std::string Frame(int i) { return "Ramki/Ramka" + std::to_string(i); }

zvtest::Run Play(const std::string& script, double until, const char* seed = kSeed) {
  return zvtest::RunHeadless({"--scene", "NaidiKartinki", "--seed", seed, "--until", std::to_string(until)}, script);
}

// One round as the trace shows it: for frame i, its letter, its word and the slot whose picture it is.
struct Round {
  double t = 0;
  std::array<std::string, 3> letter, word;
  std::array<int, 3> slot{-1, -1, -1};
};

std::vector<Round> Rounds(const zvtest::Run& run) {
  std::vector<Round> out;
  int sprites = 0, texts = 0;
  for (const json& j : run.trace) {
    const std::string obj = j.value("obj", "");
    if (j["ev"] == "sprite" && obj.rfind("Sloty/Slot", 0) == 0) {
      if (out.empty() || T(j) > out.back().t + 1e-6) {
        out.push_back(Round{});
        out.back().t = T(j);
        sprites = texts = 0;
      }
      if (sprites < 3) {
        out.back().slot[static_cast<std::size_t>(sprites)] = obj[10] - '0';
        out.back().word[static_cast<std::size_t>(sprites)] = j["sprite"].is_string() ? j["sprite"].get<std::string>() : "";
      }
      ++sprites;
    } else if (j["ev"] == "text" && !out.empty() && obj.rfind("Ramki/Ramka", 0) == 0 && texts < 3) {
      out.back().letter[static_cast<std::size_t>(obj[11] - '0')] = j["text"].get<std::string>();
      ++texts;
    }
  }
  return out;
}

// The whole game: each run shows the next round, whose pictures the next drags then place, one
// every 1.2 s in frame order.
struct WholeGame {
  std::string script;
  std::vector<Round> rounds;
  std::vector<std::array<double, 3>> releases;
  zvtest::Run run;
};

WholeGame PlayToTheEnd(const char* seed, double between) {
  WholeGame g;
  double until = 6;
  for (int r = 0; r < 8; ++r) {
    std::vector<Round> rounds = Rounds(Play(g.script, until, seed));
    if (static_cast<int>(rounds.size()) <= r) break;
    const Round& round = rounds[static_cast<std::size_t>(r)];
    std::array<double, 3> rel{};
    for (int i = 0; i < 3; ++i) {
      const double t = round.t + kPicturesIn + between * i;
      g.script += DragLine(t, Picture(round.slot[static_cast<std::size_t>(i)]), Frame(i));
      rel[static_cast<std::size_t>(i)] = t + kDragTime;
    }
    g.releases.push_back(rel);
    until = rel[2] + 4;
  }
  g.run = Play(g.script, until + 16, seed);
  g.rounds = Rounds(g.run);
  return g;
}

const WholeGame& PlayedToTheEnd() {
  static const WholeGame game = PlayToTheEnd(kSeed, kBetween);
  return game;
}

// In the first round of a visit no picture sits in the slot of its own frame: the pictures' order is
// a rotation of the frames'. Each frame shows its word's capital letter.
TEST(NaidiKartinkiScene, FirstRoundRotatesThePicturesAgainstTheFrames) {
  for (const char* seed : {"1", "2", "3", "4", "5", "6", "7", "8"}) {
    SCOPED_TRACE(seed);
    std::vector<Round> rounds = Rounds(Play("", 0.5, seed));
    ASSERT_FALSE(rounds.empty());
    const Round& r = rounds[0];
    std::set<int> slots(r.slot.begin(), r.slot.end());
    EXPECT_EQ(slots, (std::set<int>{0, 1, 2}));
    for (int i = 0; i < 3; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      EXPECT_NE(r.slot[k], i) << "frame " << i;
      ASSERT_FALSE(r.word[k].empty());
      EXPECT_EQ(r.letter[k], std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(r.word[k][0])))));
    }
  }
}

// A round's frames grow in at 0.4, 0.8 and 1.2 s and its pictures at 1.6, 2.0 and 2.4 s, each with a
// pop; the visit's 24 letters are all different, and X brings the x-ray fish, spoken under its name.
TEST(NaidiKartinkiScene, RoundsPopInAndUseTwentyFourLetters) {
  const WholeGame& g = PlayedToTheEnd();
  ASSERT_EQ(g.rounds.size(), 8u) << "the game could not be played through";
  std::set<std::string> letters;
  auto pops = zvtest::Sounds(g.run, kController, "oneshot", "Sound/Effects/pop");
  bool sawX = false;
  for (std::size_t r = 0; r < 8; ++r) {
    const Round& round = g.rounds[r];
    SCOPED_TRACE(r);
    EXPECT_EQ(zvtest::CountIn(pops, round.t, round.t + 2.5), 6);
    for (int i = 0; i < 3; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      letters.insert(round.letter[k]);
      auto grow = FirstFrom(Tweens(g.run, Frame(i), "scale"), round.t);
      ASSERT_TRUE(grow);
      EXPECT_NEAR(T(*grow), round.t + 0.4 * (i + 1), kTol);
      EXPECT_EQ((*grow)["ease"], "outBack");
      auto in = FirstFrom(Tweens(g.run, Picture(i), "scale"), round.t);
      ASSERT_TRUE(in);
      EXPECT_NEAR(T(*in), round.t + 1.6 + 0.4 * i, kTol) << "pictures pop in scene order";
      EXPECT_EQ((*in)["to"], json::array({0.8, 0.8, 0.8}));
      if (round.letter[k] == "X") {
        sawX = true;
        EXPECT_EQ(round.word[k], "x-ray fish");
        auto word = FirstFrom(zvtest::Sounds(g.run, kController, "", "Sound/x-ray fish"), g.releases[r][k] - kTol);
        ASSERT_TRUE(word);
        EXPECT_GT((*word)["len"].get<double>(), 0);
      }
    }
  }
  EXPECT_EQ(letters.size(), 24u);
  EXPECT_TRUE(sawX) << "pick a seed whose visit brings X";
}

// Every placement, the third of a round too: the letter's name at once with the frame's pulse, the
// word 0.1 s after the name ends and the picture's pulse with it; after a round's third, the star
// 1.5 s later, the next round 2.5 s after.
TEST(NaidiKartinkiScene, PlacementsNameTheLetterThenTheWord) {
  const WholeGame& g = PlayedToTheEnd();
  ASSERT_EQ(g.rounds.size(), 8u);
  auto names = zvtest::Sounds(g.run, kController, "oneshot", "Sound/Letters/");
  ASSERT_EQ(names.size(), 24u);
  for (std::size_t r = 0; r < 8; ++r) {
    const Round& round = g.rounds[r];
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(testing::Message() << "round " << r << " placement " << i);
      const std::size_t k = static_cast<std::size_t>(i);
      const double tr = g.releases[r][k];
      auto name = FirstFrom(names, tr - kTol);
      ASSERT_TRUE(name);
      EXPECT_NEAR(T(*name), tr, kTol);
      EXPECT_EQ((*name)["clip"], "Sound/Letters/" + round.letter[k]);
      const double d = (*name)["len"].get<double>() + 0.1;

      auto pulse = FirstFrom(Tweens(g.run, Frame(i), "scale"), tr - kTol);
      ASSERT_TRUE(pulse);
      EXPECT_NEAR(T(*pulse), tr, kTol);
      EXPECT_EQ((*pulse)["to"], json::array({1.2, 1.2, 1.2}));
      EXPECT_EQ((*pulse)["loops"], 2);

      auto grow = FirstFrom(Tweens(g.run, Picture(round.slot[k]), "scale"), tr - kTol);
      ASSERT_TRUE(grow);
      EXPECT_NEAR(T(*grow), tr, kTol);
      EXPECT_EQ((*grow)["to"], json::array({1, 1, 1}));
      EXPECT_NEAR((*grow)["delay"].get<double>(), d, 1e-4);

      auto word = FirstFrom(zvtest::Sounds(g.run, kController, "", "Sound/" + round.word[k]), tr - kTol);
      ASSERT_TRUE(word);
      EXPECT_NEAR(T(*word), tr, kTol);
      EXPECT_EQ((*word)["how"], "delayed");
      EXPECT_NEAR((*word)["delay"].get<double>(), d, 1e-4);
    }
    if (r < 7) {
      auto star = FirstFrom(Tweens(g.run, "Stars/Star" + std::to_string(r), "scale"), g.releases[r][2]);
      ASSERT_TRUE(star);
      EXPECT_NEAR(T(*star), g.releases[r][2] + 1.5, kTol);
      EXPECT_NEAR(g.rounds[r + 1].t, g.releases[r][2] + 2.5, kTol);
    }
  }
}

// What a source says, as the intervals in which each spoken clip is heard: a one-shot for its
// length, its own clip from its (delayed) start until it ends or the source plays, delays or stops
// something else.
struct Heard {
  std::string clip;
  double from, to;
};
std::vector<Heard> Spoken(const zvtest::Run& run, const std::string& src) {
  std::vector<Heard> out;
  int own = -1;  // the interval of the source's own clip, still open to a cut
  for (const json& j : zvtest::Sounds(run, src, "")) {
    const std::string clip = zvtest::ClipOf(j), how = j["how"];
    const double t = T(j), len = j.value("len", 0.0);
    if (how != "oneshot" && own >= 0) {
      Heard& h = out[static_cast<std::size_t>(own)];
      h.to = std::min(h.to, t);
      if (h.to <= h.from) out.erase(out.begin() + own);
      own = -1;
    }
    if (how == "stop" || clip.rfind("Sound/Effects/", 0) == 0 || clip.rfind("Sound/en/", 0) == 0 ||
        clip.rfind("Sound/ru/", 0) == 0)
      continue;
    const double start = how == "delayed" ? t + j.value("delay", 0.0) : t;
    out.push_back({clip, start, start + len});
    if (how != "oneshot") own = static_cast<int>(out.size()) - 1;
  }
  std::sort(out.begin(), out.end(), [](const Heard& a, const Heard& b) { return a.from < b.from; });
  return out;
}

// Whatever the seed, on every card of every round the letter's name is heard, then the picture's
// word, whole and once, and never two spoken clips at a time (a child who leaves each card time to
// be said).
TEST(NaidiKartinkiScene, NoTwoSpokenClipsAtOnceOnAnyCardWhateverTheSeed) {
  for (int seed = 1; seed <= 21; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string s = std::to_string(seed);
    WholeGame g = PlayToTheEnd(s.c_str(), 2.6);
    ASSERT_EQ(g.rounds.size(), 8u);
    std::vector<Heard> heard = Spoken(g.run, kController);
    ASSERT_EQ(heard.size(), 48u) << "a letter and a word for each of 24 cards";
    for (std::size_t i = 0; i < heard.size(); ++i) {
      const Round& round = g.rounds[i / 6];
      const std::size_t card = (i % 6) / 2;
      if (i % 2 == 0) {
        EXPECT_EQ(heard[i].clip, "Sound/Letters/" + round.letter[card]) << i;
      } else {
        EXPECT_EQ(heard[i].clip, "Sound/" + round.word[card]) << i;
      }
      if (i > 0) {
        EXPECT_GE(heard[i].from, heard[i - 1].to - 1e-3) << heard[i - 1].clip << " under " << heard[i].clip;
      }
    }
  }
}

// After the eighth round: star 8 a second after the last placement, the cheer 1.8 s after it, then
// exactly twenty balloons 0.2 to 0.4 s apart, each removed 10 s after its spawn; no ninth round.
TEST(NaidiKartinkiScene, EighthRoundEndsWithTheCheerAndTwentyBalloons) {
  const WholeGame& g = PlayedToTheEnd();
  ASSERT_EQ(g.rounds.size(), 8u);
  const double last = g.releases[7][2];
  auto star = FirstFrom(Tweens(g.run, "Stars/Star7", "scale"), last);
  ASSERT_TRUE(star);
  EXPECT_NEAR(T(*star), last + 1.0, kTol);
  auto cheer = zvtest::Sounds(g.run, kController, "oneshot", "Sound/Effects/cheer");
  ASSERT_EQ(cheer.size(), 1u);
  EXPECT_NEAR(T(cheer[0]), last + 1.8, kTol);
  auto spawns = Where(g.run, "spawn");
  ASSERT_EQ(spawns.size(), 20u);
  EXPECT_NEAR(T(spawns[0]), T(cheer[0]), kTol);
  std::map<long long, double> gone;
  for (const json& j : Where(g.run, "destroy")) gone[j["id"].get<long long>()] = T(j);
  for (std::size_t i = 0; i < spawns.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(spawns[i]["pos"][1], -6);
    EXPECT_LE(std::fabs(spawns[i]["pos"][0].get<double>()), 8.0 + 1e-5);
    if (i > 0) {
      EXPECT_GE(T(spawns[i]) - T(spawns[i - 1]), 0.2 - kTol);
      EXPECT_LE(T(spawns[i]) - T(spawns[i - 1]), 0.4 + kTol);
    }
    const long long id = spawns[i]["id"].get<long long>();
    ASSERT_TRUE(gone.count(id));
    EXPECT_NEAR(gone[id], T(spawns[i]) + 10, kTol);
  }
}

// A picture released over a wrong frame, or away from every frame, returns to the middle of its slot
// in 0.5 s with an overshoot, heard at a pitch from 0.9 to 1.1; once placed, a drag moves it no more.
TEST(NaidiKartinkiScene, WrongFrameSendsThePictureBackToItsSlot) {
  std::vector<Round> rounds = Rounds(Play("", 0.5));
  ASSERT_FALSE(rounds.empty());
  const Round& r = rounds[0];
  const int slot = r.slot[0];
  const double t0 = kPicturesIn;
  std::string script = DragLine(t0, Picture(slot), Frame(1)) + DragLine(t0 + 1, Picture(slot), "@2.5,-0.9") +
                       DragLine(t0 + 2, Picture(slot), Frame(0)) + DragLine(t0 + 3, Picture(slot), Frame(1));
  zvtest::Run run = Play(script, t0 + 4);
  auto back = zvtest::Sounds(run, Picture(slot), "play", "Sound/Effects/fly_back");
  ASSERT_EQ(back.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const json& b = back[static_cast<std::size_t>(i)];
    EXPECT_NEAR(T(b), t0 + i + kDragTime, kTol);
    EXPECT_GE(b.value("pitch", 1.0), 0.9);
    EXPECT_LE(b.value("pitch", 1.0), 1.1);
    auto fly = FirstFrom(Tweens(run, Picture(slot), "pos"), t0 + i);
    ASSERT_TRUE(fly);
    EXPECT_NEAR(T(*fly), T(b), kTol);
    EXPECT_EQ((*fly)["to"], json::array({0, 0, 0}));
    EXPECT_EQ((*fly)["dur"], 0.5);
    EXPECT_EQ((*fly)["ease"], "outBack");
  }
  auto names = zvtest::Sounds(run, kController, "oneshot", "Sound/Letters/");
  ASSERT_EQ(names.size(), 1u) << "placed once, and not taken again by another frame";
  EXPECT_NEAR(T(names[0]), t0 + 2 + kDragTime, kTol);
  EXPECT_FALSE(FirstFrom(Tweens(run, Picture(slot), "pos"), t0 + 2.5)) << "a placed picture does not move";
}

}  // namespace
