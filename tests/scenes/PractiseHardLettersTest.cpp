// The grown-ups' practice setting, played through the real games: with a record where three letters
// were often answered wrong and the others known well, 200 rounds ask each of the three at least three
// times as often as any other letter on average, and never a letter of the round before. (With the
// setting off the draw is the one the golden trace pins.)
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/core/PrefsStore.h"
#include "games/NaidiBukvu/NaidiBukvuController.h"
#include "games/NaidiKartinki/KartinkaDragMe.h"
#include "games/NaidiKartinki/KartinkaDropMe.h"
#include "games/NaidiKartinku/NaidiKartinkuController.h"
#include "platform/Learning.h"
#include "support/EngineFixture.h"

namespace {
using zv::Learning::Game;

const std::string kHard = "FJW";
constexpr int kRounds = 200;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool Hard(char c) { return kHard.find(c) != std::string::npos; }

struct Played {
  const char* scene;
  int roundsAGame;
};
void PrintTo(const Played& p, std::ostream* os) { *os << p.scene; }

class PractiseHardLetters : public zvtest::EngineFixture, public testing::WithParamInterface<Played> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine().prefs().SetInt(zv::Learning::kPractiseKey, 1);
    // Three letters answered wrong again and again, the others right at the first try.
    for (char l = 'A'; l <= 'Z'; ++l)
      for (int i = 0; i < 5; ++i) {
        zv::Learning::Asked(Game::NaidiKartinku, l);
        if (Hard(l)) zv::Learning::Wrong(Game::NaidiKartinku, l);
        zv::Learning::Right(Game::NaidiKartinku, l);
      }
  }
  bool WaitFor(const std::function<bool()>& done, double seconds = 30) {
    const double until = now() + seconds;
    while (!done() && now() < until) Frames(1);
    return done();
  }

  // One round played as a child who still misses the hard letters: each of them wrong first, then
  // right. Returns the round's letters.
  std::string FindTheLetter() {
    auto* c = zv::FindObject("Controller")->GetComponent<zv::NaidiBukvuController>();
    const int before = c->Schetchik();
    EXPECT_TRUE(WaitFor([&] { return c->JdetNajatiya(); }));
    const char l = Upper(c->TekSlovo()[0]);
    if (Hard(l)) {
      TapAt("Cards/Card" + std::to_string((c->PravilnayaKartochka() + 1) % 4));
      EXPECT_TRUE(WaitFor([&] { return c->JdetNajatiya(); }));
    }
    TapAt("Cards/Card" + std::to_string(c->PravilnayaKartochka()));
    EXPECT_TRUE(WaitFor([&] { return c->Schetchik() == before + 1; }));
    return std::string(1, l);
  }
  std::string FindThePicture() {
    auto* c = zv::FindObject("Controller")->GetComponent<zv::NaidiKartinkuController>();
    EXPECT_TRUE(WaitFor([&] { return c->JdetNajatiya(); }));
    const char l = c->BukvaRaunda();
    if (Hard(l)) {
      TapAt("Cards/Card" + std::to_string((c->PravilnayaKartochka() + 1) % 4));
      EXPECT_TRUE(WaitFor([&] { return c->JdetNajatiya(); }));
    }
    TapAt("Cards/Card" + std::to_string(c->PravilnayaKartochka()));
    return std::string(1, l);
  }
  std::string PicturesToLetters() {
    auto picture = [](int i) {
      return zv::FindObject("Sloty/Slot" + std::to_string(i) + "/Kartinka")->GetComponent<zv::KartinkaDragMe>();
    };
    EXPECT_TRUE(WaitFor([&] {
      for (int i = 0; i < 3; ++i)
        if (picture(i)->droped || picture(i)->gameObject().localScale().x < 0.79f) return false;
      return true;
    }));
    std::string letters;
    std::string frames[3];
    for (int i = 0; i < 3; ++i) {
      for (int f = 0; f < 3; ++f) {
        const std::string path = "Ramki/Ramka" + std::to_string(f);
        if (zv::FindObject(path)->GetComponent<zv::KartinkaDropMe>()->slovo == picture(i)->slovo) frames[i] = path;
      }
      letters += Upper(picture(i)->slovo[0]);
    }
    // The wrong ones first, while every frame is still empty.
    for (int i = 0; i < 3; ++i)
      if (Hard(letters[static_cast<std::size_t>(i)]))
        Drag("Sloty/Slot" + std::to_string(i) + "/Kartinka", frames[(i + 1) % 3]);
    for (int i = 0; i < 3; ++i) Drag("Sloty/Slot" + std::to_string(i) + "/Kartinka", frames[i]);
    return letters;
  }
};

TEST_P(PractiseHardLetters, AskedAtLeastThreeTimesAsOftenAndNeverTwiceInARow) {
  const Played& p = GetParam();
  std::map<char, int> asked;
  std::string last;
  int rounds = 0;
  while (rounds < kRounds && !HasFailure()) {
    if (rounds % p.roundsAGame == 0) {
      LoadScene(p.scene);
      Frames(2);
      last.clear();
    }
    const std::string s = p.scene;
    const std::string letters =
        s == "NaidiBukvu" ? FindTheLetter() : s == "NaidiKartinku" ? FindThePicture() : PicturesToLetters();
    for (char l : letters) {
      EXPECT_EQ(last.find(l), std::string::npos) << l << " again in round " << rounds;
      asked[l] += 1;
    }
    last = letters;
    ++rounds;
  }
  int hard = 0, others = 0, otherLetters = 0;
  for (char l = 'A'; l <= 'Z'; ++l) {
    if (Hard(l)) {
      hard += asked[l];
    } else {
      others += asked[l];
      otherLetters += 1;
    }
  }
  const double perOther = static_cast<double>(others) / otherLetters;
  std::string counts;
  for (auto& [l, n] : asked) counts += std::string(1, l) + "=" + std::to_string(n) + " ";
  for (char l : kHard) EXPECT_GE(asked[l], 3 * perOther) << counts;
  // The hard letters were answered wrong in every one of their rounds, and are still the hard ones.
  for (char l : kHard) EXPECT_EQ(zv::Learning::Level(l), 1) << l;
}

INSTANTIATE_TEST_SUITE_P(Games, PractiseHardLetters,
                         testing::Values(Played{"NaidiBukvu", 10}, Played{"NaidiKartinku", 10},
                                         Played{"NaidiKartinki", 8}),
                         [](const testing::TestParamInfo<Played>& i) { return std::string(i.param.scene); });

}  // namespace
