// The colouring book, played through its real scene with scripted taps, judged on the trace. The
// pictures are small ones of the tests' own (tests/data/raskraska: A, B and Z), put in place of the
// app's in a copy of the assets folder, so that what a test presses is known part by part.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "games/Raskraska/KistiController.h"
#include "platform/Component.h"
#include "support/EngineFixture.h"
#include "support/Headless.h"
#include "support/TraceQuery.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using zvtest::CountIn;
using zvtest::Near;
using zvtest::Tweens;
using zvtest::T;
using zvtest::TapLine;
using zvtest::Where;

constexpr double kTol = zvtest::kTraceTol;
const std::string kController = "Controller";
const std::string kA = "Kartinki/Kartinka_A";
const std::string kB = "Kartinki/Kartinka_B";
const std::string kZ = "Kartinki/Kartinka_Z";
constexpr float kShirina = 16;  // the view's width at 1280x800 with an orthographic size of 5

std::string Kist(int i) { return "Kisti/Kist" + std::to_string(i); }

bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) return false;
  return true;
}

// The app's assets with the tests' pictures in place of its own: every file of resources/ linked
// one by one (the asset index lists real folders only), every other entry linked whole. Made once.
const std::string& AssetsWithTestPictures() {
  static std::unique_ptr<zvtest::TempDir> dir;
  if (dir) return dir->path();
  dir = std::make_unique<zvtest::TempDir>();
  const fs::path src = ZV_SOURCE_ASSETS, dst = dir->path();
  for (auto& e : fs::directory_iterator(src))
    if (e.path().filename() != "resources") fs::create_directory_symlink(e.path(), dst / e.path().filename());
  const fs::path res = src / "resources";
  fs::create_directory(dst / "resources");
  for (auto& e : fs::recursive_directory_iterator(res)) {
    const fs::path to = dst / "resources" / fs::relative(e.path(), res);
    if (e.is_directory()) fs::create_directories(to);
    else if (!StartsWithNoCase(e.path().filename().string(), "Kartinka_")) fs::create_symlink(e.path(), to);
  }
  for (auto& e : fs::directory_iterator(fs::path(ZV_TEST_DATA) / "raskraska"))
    if (e.path().extension() == ".json") fs::copy_file(e.path(), dst / "resources" / e.path().filename());
  return dir->path();
}

zvtest::Run Play(const std::string& script, double until, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"--assets", AssetsWithTestPictures(), "--scene", "Raskraska", "--seed", "1",
                                   "--until", std::to_string(until)};
  args.insert(args.end(), extra.begin(), extra.end());
  return zvtest::RunHeadless(args, script);
}

std::string Tap(double t, const std::string& target) { return TapLine(t, target); }

std::vector<json> Clicks(const zvtest::Run& run) { return zvtest::Sounds(run, kController, "oneshot", "Sound/Effects/click"); }
std::vector<json> Colourings(const zvtest::Run& run) {
  return zvtest::Sounds(run, kController, "oneshot", "Sound/Effects/brush");
}
std::vector<json> Applause(const zvtest::Run& run) { return zvtest::Sounds(run, kController, "play", "Sound/Effects/applause"); }

// Back on the first picture brings in the last from the left, the first leaving to the right; next
// on the last brings the first back from the right, the same copy, not a new one. Each picture shows
// as many brushes as it has colours, labelled with its word's letters.
TEST(RaskraskaScene, NextOnTheLastShowsTheFirstAndBackOnTheFirstTheLast) {
  zvtest::Run run = Play(Tap(1.0, "Prev") + Tap(2.0, "Next"), 3);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;

  auto spawns = run.Events("spawn");
  ASSERT_EQ(spawns.size(), 2u) << "A at the start, Z on back; A is kept, not made again";
  EXPECT_EQ(spawns[0]["obj"], kA);
  EXPECT_NEAR(T(spawns[0]), 0, kTol);
  EXPECT_EQ(spawns[1]["obj"], kZ);
  EXPECT_NEAR(T(spawns[1]), 1.0, kTol);

  struct Move {
    std::string obj;
    double t;
    float to;
  } moves[] = {{kA, 0, 0}, {kZ, 1.0, 0}, {kA, 1.0, kShirina + 3}, {kZ, 2.0, -3 - kShirina}, {kA, 2.0, 0}};
  for (const Move& m : moves) {
    SCOPED_TRACE(m.obj + " at " + std::to_string(m.t));
    auto x = zvtest::FirstAfter(run, "tween", m.t - 0.001, [&](const json& j) { return j["obj"] == m.obj && j["prop"] == "x"; });
    ASSERT_TRUE(x);
    EXPECT_NEAR(T(*x), m.t, kTol);
    EXPECT_FLOAT_EQ((*x)["to"].get<float>(), m.to);
    EXPECT_FLOAT_EQ((*x)["dur"].get<float>(), 0.5f);
  }
  // The picture that left is switched off once the new one is in.
  auto off = Where(run, "active", [](const json& j) { return j["active"] == false && (j["obj"] == kA || j["obj"] == kZ); });
  ASSERT_EQ(off.size(), 2u);
  EXPECT_EQ(off[0]["obj"], kA);
  EXPECT_NEAR(T(off[0]), 1.5, 2 * kTol);
  EXPECT_EQ(off[1]["obj"], kZ);
  EXPECT_NEAR(T(off[1]), 2.5, 2 * kTol);

  auto labels = Where(run, "text", [](const json& j) { return j["obj"] == Kist(0) + "/Letter"; });
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0]["text"], "A");
  EXPECT_EQ(labels[1]["text"], "Z");
  EXPECT_EQ(labels[2]["text"], "A");
  // Z has one colour: one brush; A's three come back.
  auto second = Where(run, "active", [](const json& j) { return j["obj"] == Kist(1); });
  ASSERT_GE(second.size(), 3u);
  EXPECT_EQ(second[1]["active"], false);
  EXPECT_NEAR(T(second[1]), 1.0, kTol);
  EXPECT_EQ(second[2]["active"], true);
  EXPECT_NEAR(T(second[2]), 2.0, kTol);

  auto clicks = Clicks(run);
  ASSERT_EQ(clicks.size(), 2u) << "the picture shown at the start comes without a click";
  EXPECT_NEAR(T(clicks[0]), 1.0, kTol);
  EXPECT_NEAR(T(clicks[1]), 2.0, kTol);
}

// Next or back while a picture is still sliding in is ignored and silent; once it is in, the next
// press works.
TEST(RaskraskaScene, AChangeWithinHalfASecondIsIgnoredAndSilent) {
  zvtest::Run run = Play(Tap(0.3, "Next") + Tap(1.0, "Next") + Tap(1.2, "Next") + Tap(1.4, "Prev") + Tap(1.6, "Prev"), 2.5);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  auto clicks = Clicks(run);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_NEAR(T(clicks[0]), 1.0, kTol);
  EXPECT_NEAR(T(clicks[1]), 1.6, kTol);
  auto spawns = run.Events("spawn");
  ASSERT_EQ(spawns.size(), 2u) << "no picture beyond B was asked for";
  EXPECT_EQ(spawns[1]["obj"], kB);
  auto aIn = Tweens(run, kA, "x");
  ASSERT_EQ(aIn.size(), 3u);  // in at the start, out at 1.0, back in at 1.6
  EXPECT_NEAR(T(aIn[2]), 1.6, kTol);
  EXPECT_FLOAT_EQ(aIn[2]["to"].get<float>(), 0);
}

// A press on a part colours it only with the brush of its letter chosen: with none, with another
// letter's brush, or after a change of picture (which forgets the brush), nothing happens and nothing
// sounds. Each case ends with the right brush, which does colour the part.
TEST(RaskraskaScene, APressWithoutItsBrushChangesNothing) {
  struct Case {
    const char* name;
    std::string before;  // the taps up to 3.0
  } cases[] = {
      {"no brush", ""},
      {"another letter's brush", Tap(1.2, Kist(1))},
      {"a brush chosen before next and back", Tap(1.2, Kist(0)) + Tap(1.5, "Next") + Tap(2.2, "Prev")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zvtest::Run run = Play(c.before + Tap(3.0, kA + "/P0") + Tap(3.5, Kist(0)) + Tap(4.0, kA + "/P0"), 4.5);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto colour = Tweens(run, kA + "/P0", "color");
    ASSERT_EQ(colour.size(), 1u);
    EXPECT_NEAR(T(colour[0]), 4.0, kTol) << "only the press with the part's brush colours it";
    EXPECT_EQ(CountIn(zvtest::Sounds(run, kController, ""), 3.0, 3.5), 0) << "the refused press is silent";
    auto brush = Colourings(run);
    ASSERT_EQ(brush.size(), 1u);
    EXPECT_NEAR(T(brush[0]), 4.0, kTol);
  }
}

// Choosing a brush speaks its letter and raises it; choosing it again only raises it; another brush
// lowers the first and speaks its own letter.
TEST(RaskraskaScene, ABrushSpeaksItsLetterWhenChosen) {
  zvtest::Run run = Play(Tap(1.2, Kist(0)) + Tap(1.5, Kist(0)) + Tap(1.8, Kist(2)), 2.5);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  auto letters = zvtest::Sounds(run, kController, "oneshot", "Sound/Letters/");
  ASSERT_EQ(letters.size(), 2u);
  EXPECT_EQ(zvtest::ClipOf(letters[0]), "Sound/Letters/A");
  EXPECT_NEAR(T(letters[0]), 1.2, kTol);
  EXPECT_EQ(zvtest::ClipOf(letters[1]), "Sound/Letters/T");
  EXPECT_NEAR(T(letters[1]), 1.8, kTol);
  auto first = Tweens(run, Kist(0), "y");
  ASSERT_EQ(first.size(), 3u);
  EXPECT_FLOAT_EQ(first[0]["to"].get<float>(), 0.3f);
  EXPECT_FLOAT_EQ(first[1]["to"].get<float>(), 0.3f);
  EXPECT_NEAR(T(first[2]), 1.8, kTol);
  EXPECT_FLOAT_EQ(first[2]["to"].get<float>(), 0);
  auto third = Tweens(run, Kist(2), "y");
  ASSERT_EQ(third.size(), 1u);
  EXPECT_FLOAT_EQ(third[0]["to"].get<float>(), 0.3f);
}

// A's first part colours the fourth with it in one press, and counts once: the picture (three
// presses) is finished at the third press, not the second; a second press on a coloured part does
// nothing.
TEST(RaskraskaScene, LinkedPartsAreColouredByOnePressAndCountedOnce) {
  const std::string script = Tap(1.2, Kist(0)) + Tap(1.5, kA + "/P0") + Tap(1.8, kA + "/P0") + Tap(2.1, Kist(1)) +
                             Tap(2.4, kA + "/P1") + Tap(2.7, Kist(2)) + Tap(3.0, kA + "/P2");
  zvtest::Run run = Play(script, 5);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  for (const char* part : {"/P0", "/P3"}) {
    SCOPED_TRACE(part);
    auto colour = Tweens(run, kA + part, "color");
    ASSERT_EQ(colour.size(), 1u);
    EXPECT_NEAR(T(colour[0]), 1.5, kTol);
    EXPECT_FLOAT_EQ(colour[0]["dur"].get<float>(), 0.6f);
    auto outline = Tweens(run, kA + part, "outlineAlpha");
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_FLOAT_EQ(outline[0]["to"].get<float>(), 0);
  }
  auto letter = Tweens(run, kA + "/P0/Letter", "color");
  ASSERT_EQ(letter.size(), 1u);
  EXPECT_FLOAT_EQ(letter[0]["to"][3].get<float>(), 0);
  EXPECT_FLOAT_EQ(letter[0]["dur"].get<float>(), 0.4f);

  EXPECT_EQ(Colourings(run).size(), 3u);
  auto word = zvtest::Sounds(run, kController, "play", "Sound/ant");
  ASSERT_EQ(word.size(), 1u);
  EXPECT_NEAR(T(word[0]), 3.2, kTol) << "finished 0.2 s after the third press";
}

// Finishing a picture, clearing it and colouring it again celebrates it twice: the word, the pulse,
// then the applause and the particles. After the clear the brush, lowered, still colours.
TEST(RaskraskaScene, AFinishedClearedAndRefinishedPictureIsCelebratedTwice) {
  const std::string part = kZ + "/P0";
  const std::string script = Tap(1.0, "Prev") + Tap(2.0, Kist(0)) + Tap(2.5, part) + Tap(6.0, "Clear") + Tap(7.0, part);
  zvtest::Run run = Play(script, 11);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;

  auto word = zvtest::Sounds(run, kController, "play", "Sound/zebra");
  ASSERT_EQ(word.size(), 2u);
  EXPECT_NEAR(T(word[0]), 2.7, kTol);
  EXPECT_NEAR(T(word[1]), 7.2, kTol);
  auto pulses = Tweens(run, kZ, "scale");
  ASSERT_EQ(pulses.size(), 2u);
  auto applause = Applause(run);
  ASSERT_EQ(applause.size(), 2u);
  const double len = word[0]["len"].get<double>();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(T(pulses[i]), T(word[i]), kTol);
    EXPECT_FLOAT_EQ(pulses[i]["to"][0].get<float>(), 1.1f);
    EXPECT_EQ(pulses[i]["loops"], 2);
    EXPECT_NEAR(T(applause[i]), T(word[i]) + len, 2 * kTol);
  }
  auto particles = run.Events("particles", "obj", "WinEffect");
  ASSERT_EQ(particles.size(), 2u);
  EXPECT_NEAR(T(particles[1]), T(applause[1]), kTol);

  // The clear: the part back to white with its outline, silently.
  auto colour = Tweens(run, part, "color");
  ASSERT_EQ(colour.size(), 3u);
  EXPECT_NEAR(T(colour[1]), 6.0, kTol);
  EXPECT_TRUE(zvtest::RgbaIs(json{{"rgba", colour[1]["to"]}}, {1, 1, 1, 1}));
  auto outline = Tweens(run, part, "outlineAlpha");
  ASSERT_EQ(outline.size(), 3u);
  EXPECT_FLOAT_EQ(outline[1]["to"].get<float>(), 1);
  EXPECT_EQ(CountIn(zvtest::Sounds(run, kController, ""), 6.0, 6.1), 0);
}

// A picture left half coloured is found as it was left when the child comes back, and its count goes
// on: A's two remaining presses finish it.
TEST(RaskraskaScene, AHalfColouredPictureIsFoundAsItWasLeft) {
  const std::string script = Tap(1.2, Kist(0)) + Tap(1.5, kA + "/P0") + Tap(2.0, "Next") + Tap(3.0, "Prev") +
                             Tap(4.0, kA + "/P0") + Tap(4.2, Kist(1)) + Tap(4.5, kA + "/P1") + Tap(4.8, Kist(2)) +
                             Tap(5.1, kA + "/P2");
  zvtest::Run run = Play(script, 6);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  EXPECT_EQ(run.Events("spawn", "obj", kA).size(), 1u) << "the same picture came back";
  auto colour = Tweens(run, kA + "/P0", "color");
  ASSERT_EQ(colour.size(), 1u) << "its coloured part stayed coloured, and a press on it again does nothing";
  auto active = Where(run, "active", [](const json& j) { return j["obj"] == kA; });
  ASSERT_EQ(active.size(), 3u);  // shown at the start, hidden once B is in, shown again
  EXPECT_EQ(active[1]["active"], false);
  EXPECT_EQ(active[2]["active"], true);
  EXPECT_NEAR(T(active[2]), 3.0, kTol);
  auto word = zvtest::Sounds(run, kController, "play", "Sound/ant");
  ASSERT_EQ(word.size(), 1u);
  EXPECT_NEAR(T(word[0]), 5.3, kTol);
}

// The book keeps its pages: after the app is closed and started again, a half-coloured picture shows
// its coloured parts (the linked one too) at once, coloured as they were, and its count goes on; a
// cleared picture comes back clear; a picture never coloured is as new.
TEST(RaskraskaScene, ThePagesAreKeptAfterARestart) {
  zvtest::TempDir dir;
  const std::string prefs = dir.File("settings.json");
  // A: its first part (linked to P3) coloured. Z: coloured, then cleared.
  zvtest::Run first = Play(Tap(1.2, Kist(0)) + Tap(1.5, kA + "/P0") + Tap(2.0, "Prev") + Tap(3.0, Kist(0)) +
                               Tap(3.5, kZ + "/P0") + Tap(7.0, "Clear"),
                           8, {"--prefs", prefs});
  ASSERT_EQ(first.exitCode, 0) << first.stderrText;
  auto stored = Where(first, "pref", [](const json& j) { return j["key"] == "Raskrashen_A"; });
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_NEAR(T(stored[0]), 1.5, kTol);

  zvtest::Run again = Play(Tap(1.2, Kist(1)) + Tap(1.5, kA + "/P1") + Tap(1.8, Kist(2)) + Tap(2.1, kA + "/P2") +
                               Tap(4.5, "Prev"),
                           6, {"--prefs", prefs});
  ASSERT_EQ(again.exitCode, 0) << again.stderrText;
  for (const char* part : {"/P0", "/P3"}) {
    SCOPED_TRACE(part);
    EXPECT_TRUE(Tweens(again, kA + part, "color").empty()) << "shown coloured at once, not coloured again";
    auto c = zvtest::ColorAt(again, kA + part, 0.1);
    ASSERT_TRUE(c);
    EXPECT_NE(*c, (zvtest::Rgba{1, 1, 1, 1})) << "coloured as it was left";
  }
  EXPECT_FALSE(zvtest::ColorAt(again, kA + "/P1", 1.4)) << "an uncoloured part is as new";
  // Two more presses finish A (its count went on from the stored page).
  auto word = zvtest::Sounds(again, kController, "play", "Sound/ant");
  ASSERT_EQ(word.size(), 1u);
  EXPECT_NEAR(T(word[0]), 2.3, kTol);
  // Z was cleared: it comes back white.
  EXPECT_FALSE(zvtest::ColorAt(again, kZ + "/P0", 6)) << "the cleared page stays clear";
}

// The instruction is spoken 0.2 s after the start, in the current language.
TEST(RaskraskaScene, TheInstructionInBothLanguages) {
  struct Case {
    const char* lang;
    const char* clip;
  } cases[] = {{"English", "Sound/en/instruction_colouring_book"}, {"Russian", "Sound/ru/instruction_colouring_book"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    zvtest::Run run = Play("", 1, {"--lang", c.lang});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto said = zvtest::Sounds(run, kController, "delayed");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(zvtest::ClipOf(said[0]), c.clip);
    EXPECT_FLOAT_EQ(said[0]["delay"].get<float>(), 0.2f);
  }
}

// Back loads the menu at once, even while a picture is celebrated.
TEST(RaskraskaScene, BackLoadsTheMenuAtOnce) {
  zvtest::Run run = Play(Tap(1.0, "Prev") + Tap(2.0, Kist(0)) + Tap(2.5, kZ + "/P0") + "3.0 key back\n", 4);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  auto scenes = run.Events("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]["name"], "_Main");
  EXPECT_NEAR(T(scenes[1]), 3.0, kTol);
  EXPECT_TRUE(Applause(run).empty());
}

// With the app's own pictures: next goes through all 26, A to Z, each made from its template once,
// with its word's letters on as many brushes as it has colours, and back to A without a new copy;
// nothing is reported on the way.
TEST(RaskraskaScene, TheAppsPicturesComeInTheOrderOfTheAlphabet) {
  std::string script;
  for (int i = 1; i <= 26; ++i) script += Tap(0.6 * i, "Next");
  zvtest::Run run = zvtest::RunHeadless({"--scene", "Raskraska", "--seed", "1", "--until", "17"}, script);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  EXPECT_TRUE(run.Events("log").empty()) << run.stderrText;
  auto spawns = run.Events("spawn");
  ASSERT_EQ(spawns.size(), 26u);
  const std::string alfavit = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  auto labels = Where(run, "text", [](const json& j) { return j["obj"].get<std::string>().rfind("Kisti/Kist", 0) == 0; });
  for (int i = 0; i < 26; ++i) {
    const std::string letter(1, alfavit[static_cast<std::size_t>(i)]);
    SCOPED_TRACE(letter);
    EXPECT_EQ(spawns[static_cast<std::size_t>(i)]["obj"], "Kartinki/Kartinka_" + letter);
    EXPECT_NEAR(T(spawns[static_cast<std::size_t>(i)]), 0.6 * i, kTol);
    // The first brush's label is the word's first letter, the picture's own.
    auto first = zvtest::FirstFrom(Where(run, "text", [](const json& j) { return j["obj"] == Kist(0) + "/Letter"; }), 0.6 * i - 0.001);
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["text"], letter);
    EXPECT_GT(CountIn(labels, 0.6 * i - 0.001, 0.6 * i + 0.001), 0);
  }
  auto back = Tweens(run, kA, "x");
  ASSERT_EQ(back.size(), 3u);  // in, out, and in again after Z
  EXPECT_NEAR(T(back[2]), 0.6 * 26, kTol);
}

// A change of picture puts the brushes back at once: a raised brush is down, and stays down, though
// its raise had not ended; the brushes still sliding into the row start again from beyond the edge.
class RaskraskaBrushes : public zvtest::EngineFixture {};

TEST_F(RaskraskaBrushes, AChangeStopsTheBrushesWhereTheyArePut) {
  LoadScene("Raskraska");
  RunUntil(1.5);  // A's one brush is in its row
  zv::KistiController* c = zv::KistiController::instance.get();
  ASSERT_NE(c, nullptr);
  zv::GameObject* kist0 = zv::FindObject(Kist(0));
  zv::GameObject* kist1 = zv::FindObject(Kist(1));
  ASSERT_TRUE(kist0 && kist1);
  c->NajaliKist(0);
  RunUntil(1.7);
  EXPECT_GT(kist0->localPosition().y, 0.05f) << "rising";
  c->NextButtonClick();  // B: three brushes, sliding in 0.2 s apart
  RunUntil(1.75);
  EXPECT_FLOAT_EQ(kist0->localPosition().y, 0);
  RunUntil(2.3);
  EXPECT_FLOAT_EQ(kist0->localPosition().y, 0) << "the raise went on";
  EXPECT_LT(kist1->localPosition().x, 8.5f) << "on its way in";
  RunUntil(2.4);
  c->BackButtonClick();
  RunUntil(2.45);
  EXPECT_FLOAT_EQ(kist0->localPosition().x, 9) << "put back beyond the right edge";
  EXPECT_FALSE(kist1->activeSelf()) << "A has one brush";
  RunUntil(2.6);
  EXPECT_FLOAT_EQ(kist0->localPosition().x, 9) << "waiting for its turn, not where the last slide ended";
  RunUntil(3.5);
  EXPECT_FLOAT_EQ(kist0->localPosition().x, 0);
}

}  // namespace
