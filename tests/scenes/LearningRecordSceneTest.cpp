// The record of learning, filled by playing the real games: each game's wrong answer, right answer after
// a wrong one and right answer at the first try land in the record as they should, and stay there for
// the next start.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/LearningRecord.h"
#include "engine/core/PrefsStore.h"
#include "games/NaidiBukvu/NaidiBukvuController.h"
#include "games/NaidiKartinki/KartinkaDragMe.h"
#include "games/NaidiKartinki/KartinkaDropMe.h"
#include "games/NaidiKartinku/NaidiKartinkuController.h"
#include "games/Raskraska/Kartinka.h"
#include "games/Raskraska/RaskrasMenya.h"
#include "games/SostavSlovo/BukvaDragMe.h"
#include "games/SostavSlovo/DropMe.h"
#include "platform/Learning.h"
#include "support/EngineFixture.h"

namespace {
using zv::Learning::Game;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

class LearningRecordScene : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    deferStart = true;
    EngineFixture::SetUp();
    // A seed whose first two rounds of Find the letter ask two letters.
    options.seed = 2;
    Start();
  }
  // Frames until `done`, at most `seconds` of game clock.
  bool WaitFor(const std::function<bool()>& done, double seconds = 20) {
    const double until = now() + seconds;
    while (!done() && now() < until) Frames(1);
    return done();
  }
  // What one letter's record in a game must hold after the play.
  void Expect(Game g, char letter, int asked, int rightFirst, int wrong) {
    SCOPED_TRACE(std::string("letter ") + letter);
    const zv::Learning::Counts c = zv::Learning::Get(g, letter);
    EXPECT_EQ(c.asked, asked);
    EXPECT_EQ(c.rightFirst, rightFirst);
    EXPECT_EQ(c.wrong, wrong);
    EXPECT_EQ(c.lastDay, asked > 0 ? zv::Learning::Today() : -1);
  }
  // The same as read by a fresh start from the file.
  zv::Learning::Counts Stored(Game g, char letter) {
    zv::LearningRecord again(zv::LearningRecord::FileFor(engine().prefs().file()), {}, zv::PrefsFiles::System(), 0);
    return again.Get(g, letter);
  }
  // A drag game's piece, the frame it belongs on, and its letter.
  struct Piece {
    std::string piece, frame;
    char letter;
  };
  // The rest of a drag game's round once `a` has been dropped on a wrong frame: `a` onto its own frame,
  // then `b` onto its own at once. `a` keeps its one wrong answer and `b` is right at the first try, in
  // the record and in what a restart reads.
  void RightAfterWrong(Game g, const Piece& a, const Piece& b) {
    Drag(a.piece, a.frame);
    Expect(g, a.letter, 1, 0, 1);
    Drag(b.piece, b.frame);
    Expect(g, b.letter, 1, 1, 0);
    EXPECT_EQ(Stored(g, a.letter).wrong, 1);
    EXPECT_EQ(Stored(g, b.letter).rightFirst, 1);
  }
};

TEST_F(LearningRecordScene, FindTheLetter) {
  LoadScene("NaidiBukvu");
  Frames(2);
  auto* c = zv::FindObject("Controller")->GetComponent<zv::NaidiBukvuController>();
  ASSERT_TRUE(WaitFor([&] { return c->JdetNajatiya(); }));
  const char first = Upper(c->TekSlovo()[0]);
  EXPECT_EQ(zv::Learning::Get(Game::NaidiBukvu, first).asked, 1);
  TapAt("Cards/Card" + std::to_string((c->PravilnayaKartochka() + 1) % 4));
  Expect(Game::NaidiBukvu, first, 1, 0, 1);
  ASSERT_TRUE(WaitFor([&] { return c->JdetNajatiya(); }));
  TapAt("Cards/Card" + std::to_string(c->PravilnayaKartochka()));
  Expect(Game::NaidiBukvu, first, 1, 0, 1);
  EXPECT_EQ(zv::Learning::Level(first), 1);

  ASSERT_TRUE(WaitFor([&] { return c->Schetchik() == 1 && c->JdetNajatiya(); }));
  const char second = Upper(c->TekSlovo()[0]);
  ASSERT_NE(second, first) << "this seed's second round asks the same letter";
  TapAt("Cards/Card" + std::to_string(c->PravilnayaKartochka()));
  Expect(Game::NaidiBukvu, second, 1, 1, 0);
  EXPECT_EQ(zv::Learning::Level(second), 2);
  // Another game's record of these letters is untouched.
  Expect(Game::NaidiKartinku, first, 0, 0, 0);

  // What a restart reads.
  const zv::Learning::Counts a = Stored(Game::NaidiBukvu, first), b = Stored(Game::NaidiBukvu, second);
  EXPECT_EQ(a.asked, 1);
  EXPECT_EQ(a.wrong, 1);
  EXPECT_EQ(a.rightFirst, 0);
  EXPECT_EQ(b.asked, 1);
  EXPECT_EQ(b.rightFirst, 1);
}

TEST_F(LearningRecordScene, FindThePicture) {
  LoadScene("NaidiKartinku");
  auto* c = zv::FindObject("Controller")->GetComponent<zv::NaidiKartinkuController>();
  ASSERT_TRUE(WaitFor([&] { return c->JdetNajatiya(); }));
  const char first = c->BukvaRaunda();
  TapAt("Cards/Card" + std::to_string((c->PravilnayaKartochka() + 1) % 4));
  Expect(Game::NaidiKartinku, first, 1, 0, 1);
  ASSERT_TRUE(WaitFor([&] { return c->JdetNajatiya(); }));
  TapAt("Cards/Card" + std::to_string(c->PravilnayaKartochka()));
  Expect(Game::NaidiKartinku, first, 1, 0, 1);

  ASSERT_TRUE(WaitFor([&] { return c->BukvaRaunda() != first && c->JdetNajatiya(); }));
  const char second = c->BukvaRaunda();
  TapAt("Cards/Card" + std::to_string(c->PravilnayaKartochka()));
  Expect(Game::NaidiKartinku, second, 1, 1, 0);
  EXPECT_EQ(Stored(Game::NaidiKartinku, first).wrong, 1);
  EXPECT_EQ(Stored(Game::NaidiKartinku, second).rightFirst, 1);
}

TEST_F(LearningRecordScene, PicturesToLetters) {
  LoadScene("NaidiKartinki");
  RunUntil(3.5);
  auto word = [](const std::string& path) { return zv::FindObject(path)->GetComponent<zv::KartinkaDragMe>()->slovo; };
  auto frameOf = [](const std::string& w) {
    for (int i = 0; i < 3; ++i) {
      const std::string f = "Ramki/Ramka" + std::to_string(i);
      if (zv::FindObject(f)->GetComponent<zv::KartinkaDropMe>()->slovo == w) return f;
    }
    return std::string();
  };
  const std::string w0 = word("Sloty/Slot0/Kartinka"), w1 = word("Sloty/Slot1/Kartinka");
  const std::string right0 = frameOf(w0), right1 = frameOf(w1);
  ASSERT_FALSE(right0.empty());
  ASSERT_FALSE(right1.empty());
  const char l0 = Upper(w0[0]), l1 = Upper(w1[0]);
  // The round asked its three letters.
  Expect(Game::NaidiKartinki, l0, 1, 0, 0);

  Drag("Sloty/Slot0/Kartinka", right1);  // onto another letter's frame
  Expect(Game::NaidiKartinki, l0, 1, 0, 1);
  Expect(Game::NaidiKartinki, l1, 1, 0, 0);
  RightAfterWrong(Game::NaidiKartinki, {"Sloty/Slot0/Kartinka", right0, l0}, {"Sloty/Slot1/Kartinka", right1, l1});
}

TEST_F(LearningRecordScene, ComposeTheWord) {
  LoadScene("SostavSlovo");
  RunUntil(3);
  auto pieceLetter = [](int k) {
    return static_cast<char>(zv::FindObject("Slovo/Bukva" + std::to_string(k))->GetComponent<zv::BukvaDragMe>()->bukva);
  };
  auto frameOf = [](char l) {
    for (int i = 0; i < 4; ++i) {
      zv::GameObject* f = zv::FindObject("Slovo/Ramka" + std::to_string(i));
      if (f && f->activeInHierarchy() && f->GetComponent<zv::DropMe>()->bukva == static_cast<char16_t>(l))
        return "Slovo/Ramka" + std::to_string(i);
    }
    return std::string();
  };
  const char l0 = pieceLetter(0);
  int k1 = 1;
  while (k1 < 3 && pieceLetter(k1) == l0) ++k1;
  const char l1 = pieceLetter(k1);
  ASSERT_NE(l0, l1);
  Expect(Game::SostavSlovo, l0, 1, 0, 0);

  Drag("Slovo/Bukva0", frameOf(l1));  // onto another letter's frame
  Expect(Game::SostavSlovo, l0, 1, 0, 1);
  RightAfterWrong(Game::SostavSlovo, {"Slovo/Bukva0", frameOf(l0), l0},
                  {"Slovo/Bukva" + std::to_string(k1), frameOf(l1), l1});
}

// A page coloured to its end is the letter met; a page begun is not.
TEST_F(LearningRecordScene, ColouringBook) {
  LoadScene("Raskraska");
  RunUntil(2);
  zv::GameObject* page = zv::FindObject("Kartinki/Kartinka_A");
  ASSERT_TRUE(page);
  std::vector<zv::RaskrasMenya*> parts;
  for (auto& ch : page->children())
    if (auto* p = ch->GetComponent<zv::RaskrasMenya>(); p && ch->GetComponent<zv::BoxCollider2D>()) parts.push_back(p);
  ASSERT_FALSE(parts.empty());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i + 1 == parts.size()) Expect(Game::Raskraska, 'A', 0, 0, 0);
    TapAt("Kisti/Kist" + std::to_string(parts[i]->kistBukva));
    RunUntil(now() + 0.3);
    zv::TextMesh* letter = parts[i]->gameObject().GetComponentInChildren<zv::TextMesh>();
    const zv::Vec3 p = letter ? letter->gameObject().WorldPosition() : parts[i]->gameObject().WorldPosition();
    Tap({p.x, p.y});
    RunUntil(now() + 0.4);
  }
  Expect(Game::Raskraska, 'A', 1, 0, 0);
  EXPECT_EQ(zv::Learning::Level('A'), 1);
}

}  // namespace
