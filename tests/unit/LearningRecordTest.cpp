// The record of learning's file: what it keeps across starts, what it does with a file it cannot use,
// and the time played each day.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/LearningRecord.h"
#include "platform/Learning.h"
#include "support/EngineFixture.h"

namespace {
namespace fs = std::filesystem;
using zv::LearningRecord;
using zv::Learning::Game;
using zvtest::ReadFile;
using zvtest::WriteFile;

constexpr std::int64_t kClock = 1'700'000'000;

// The first local midnight after kClock.
std::int64_t MidnightAfterClock() {
  std::time_t t = static_cast<std::time_t>(kClock);
  std::tm tm{};
  localtime_r(&t, &tm);
  tm.tm_hour = 0;
  tm.tm_min = 0;
  tm.tm_sec = 0;
  tm.tm_mday += 1;
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

struct Broken {
  const char* name;
  const char* text;
  const char* says;  // part of the one line said
};

class BrokenRecord : public testing::TestWithParam<Broken> {};

// Kept aside as progress.json.broken, said once, and a new record started in its place.
TEST_P(BrokenRecord, IsKeptAsideAndANewOneStarted) {
  zvtest::TempDir dir;
  const std::string file = dir.File("progress.json");
  WriteFile(file, GetParam().text);
  std::vector<std::string> lines;
  {
    LearningRecord r(file, [&](const std::string& l) { lines.push_back(l); }, zv::PrefsFiles::System(), kClock);
    EXPECT_EQ(r.Get(Game::NaidiBukvu, 'A').asked, 0);
    r.Asked(Game::NaidiBukvu, 'B', 0);
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(GetParam().says), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("progress.json.broken"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("no record"), std::string::npos) << lines[0];
  EXPECT_EQ(ReadFile(file + ".broken"), GetParam().text);

  lines.clear();
  LearningRecord again(file, [&](const std::string& l) { lines.push_back(l); }, zv::PrefsFiles::System(), kClock);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(again.Get(Game::NaidiBukvu, 'B').asked, 1);
  EXPECT_EQ(again.Get(Game::NaidiBukvu, 'A').asked, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenRecord,
    testing::Values(Broken{"NotJson", "{\"format\":1,\"values\":{\"NaidiBukvu.A.asked\":{\"int\":3", "unexpected end"},
                    Broken{"NoFormat", "{\"format\":1,\"values\":{\"NaidiBukvu.A.asked\":{\"int\":3}}}\n",
                           "no \"RecordFormat\""},
                    Broken{"LaterFormat",
                           "{\"format\":1,\"values\":{\"NaidiBukvu.A.asked\":{\"int\":3},\"RecordFormat\":{\"int\":2}}}\n",
                           "record format 2"}),
    [](const testing::TestParamInfo<Broken>& i) { return std::string(i.param.name); });

// A right answer counts at the first try only when no wrong one came since the round was asked, and
// once a round; levels move up one a first-try answer, back to 1 on a wrong one.
TEST(LearningRecord, RoundsAnswersAndLevels) {
  zvtest::TempDir dir;
  LearningRecord r(dir.File("progress.json"), {}, zv::PrefsFiles::System(), kClock);
  EXPECT_EQ(r.Level('k'), 0);
  for (int i = 0; i < 5; ++i) {
    r.Asked(Game::NaidiKartinku, 'k', 0);
    r.Right(Game::NaidiKartinku, 'K');
    r.Right(Game::NaidiKartinku, 'K');  // the same round again: no second count
  }
  EXPECT_EQ(r.Get(Game::NaidiKartinku, 'K').asked, 5);
  EXPECT_EQ(r.Get(Game::NaidiKartinku, 'K').rightFirst, 5);
  EXPECT_EQ(r.Level('K'), 4);
  r.Asked(Game::NaidiKartinku, 'K', 0);
  r.Wrong(Game::NaidiKartinku, 'K');
  EXPECT_EQ(r.Level('K'), 1);
  r.Right(Game::NaidiKartinku, 'K');
  EXPECT_EQ(r.Get(Game::NaidiKartinku, 'K').rightFirst, 5);
  EXPECT_EQ(r.Get(Game::NaidiKartinku, 'K').wrong, 1);
  // Not letters: nothing recorded.
  r.Asked(Game::NaidiKartinku, '3', 0);
  EXPECT_EQ(r.Get(Game::NaidiKartinku, '3').asked, 0);
}

// A record of absurd numbers: counts at the largest an int holds stay there as more rounds come, and
// a day's play time outside 0 to 86400 seconds is said in one line and dropped.
TEST(LearningRecord, AbsurdNumbersNeitherWrapNorStand) {
  zvtest::TempDir dir;
  const std::string file = dir.File("progress.json");
  const int today = LearningRecord::LocalDay(kClock);
  const std::string big = "{\"int\":2147483647}";
  WriteFile(file, "{\"format\":1,\"values\":{\"RecordFormat\":{\"int\":1},\"NaidiBukvu.A.asked\":" + big +
                      ",\"NaidiBukvu.A.rightFirst\":" + big + ",\"NaidiBukvu.A.wrong\":" + big +
                      ",\"Day.A\":" + big + ",\"Played." + std::to_string(today) + "\":" + big +
                      ",\"Played." + std::to_string(today - 1) + "\":{\"int\":-100}" +
                      ",\"Played." + std::to_string(today - 2) + "\":{\"string\":\"x\"}" +
                      ",\"Played." + std::to_string(today - 3) + "\":{\"int\":600}}}\n");
  std::vector<std::string> lines;
  {
    LearningRecord r(file, [&](const std::string& l) { lines.push_back(l); }, zv::PrefsFiles::System(), kClock);
    EXPECT_EQ(r.SecondsPlayed(today), 0);
    EXPECT_EQ(r.SecondsPlayed(today - 1), 0);
    EXPECT_EQ(r.SecondsPlayed(today - 3), 600);
    for (int i = 0; i < 2; ++i) {
      r.Asked(Game::NaidiBukvu, 'A', 0);
      r.Wrong(Game::NaidiBukvu, 'A');
      r.Asked(Game::NaidiBukvu, 'A', 0);
      r.Right(Game::NaidiBukvu, 'A');
    }
    const auto c = r.Get(Game::NaidiBukvu, 'A');
    EXPECT_EQ(c.asked, 2147483647);
    EXPECT_EQ(c.rightFirst, 2147483647);
    EXPECT_EQ(c.wrong, 2147483647);
    EXPECT_GT(r.Weight('A', today), 0);
    r.AddPlayTime(1, 0);
  }
  ASSERT_EQ(lines.size(), 1u);
  for (const char* says : {"-100 is outside 0..86400", "2147483647 is outside 0..86400", "holds a string", "dropped"})
    EXPECT_NE(lines[0].find(says), std::string::npos) << lines[0];
  LearningRecord again(file, {}, zv::PrefsFiles::System(), kClock);
  EXPECT_EQ(again.SecondsPlayed(today), 1);
  EXPECT_EQ(again.SecondsPlayed(today - 3), 600);
}

// Local days: midnight where the device is turns the day.
TEST(LearningRecord, LocalDayTurnsAtLocalMidnight) {
  const std::int64_t midnight = MidnightAfterClock();
  EXPECT_EQ(LearningRecord::LocalDay(midnight), LearningRecord::LocalDay(midnight - 1) + 1);
  EXPECT_EQ(LearningRecord::LocalDay(midnight), LearningRecord::LocalDay(midnight + 3600));
}

class PlayTime : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    deferStart = true;
    EngineFixture::SetUp();
  }
  int Played(int day) {
    LearningRecord again(LearningRecord::FileFor(options.prefsFile), {}, zv::PrefsFiles::System(), 0);
    return again.SecondsPlayed(day);
  }
};

// Time in a game or a letter scene counts, the menu's and other screens' does not, on the engine's clock; it is written
// in batches, and all of it as the engine ends.
TEST_F(PlayTime, GamesAndLettersCountTheMenuDoesNot) {
  options.clockStart = kClock;
  Start();
  const int today = zv::Learning::Today();
  EXPECT_EQ(today, LearningRecord::LocalDay(kClock));
  LoadScene("_Main");
  RunUntil(20);
  EXPECT_EQ(zv::Learning::SecondsPlayed(today), 0);
  LoadScene("NaidiKartinku");
  RunUntil(60);
  EXPECT_NEAR(zv::Learning::SecondsPlayed(today), 40, 1);
  EXPECT_GE(Played(today), 30);  // written at least once on the way
  LoadScene("A");
  RunUntil(70);
  LoadScene("_Main");
  RunUntil(90);
  EXPECT_NEAR(zv::Learning::SecondsPlayed(today), 50, 1);
  EXPECT_NEAR(Played(today), 50, 1);  // the scene's end wrote it
  // Nor any other screen.
  LoadSceneText(R"({"format":1,"objects":[]})", "Rest");
  RunUntil(100);
  EXPECT_NEAR(zv::Learning::SecondsPlayed(today), 50, 1);
}

// Play across midnight is split between the two days.
TEST_F(PlayTime, MidnightSplitsIt) {
  const std::int64_t midnight = MidnightAfterClock();
  options.clockStart = midnight - 10;
  Start();
  const int before = zv::Learning::Today();
  LoadScene("SostavSlovo");
  RunUntil(25);
  EXPECT_EQ(zv::Learning::Today(), before + 1);
  EXPECT_NEAR(zv::Learning::SecondsPlayed(before), 10, 1);
  EXPECT_NEAR(zv::Learning::SecondsPlayed(before + 1), 15, 1);
}

// Start again forgets everything, in the file too.
TEST_F(PlayTime, StartAgainForgetsEverything) {
  options.clockStart = kClock;
  Start();
  LoadScene("NaidiBukvu");
  RunUntil(10);
  zv::Learning::Asked(Game::NaidiBukvu, 'Q');
  zv::Learning::Wrong(Game::NaidiBukvu, 'Q');
  ASSERT_EQ(zv::Learning::Get(Game::NaidiBukvu, 'Q').wrong, 1);
  zv::Learning::StartAgain();
  EXPECT_EQ(zv::Learning::Get(Game::NaidiBukvu, 'Q').asked, 0);
  EXPECT_EQ(zv::Learning::Level('Q'), 0);
  EXPECT_EQ(zv::Learning::SecondsPlayed(zv::Learning::Today()), 0);
  LearningRecord again(LearningRecord::FileFor(options.prefsFile), {}, zv::PrefsFiles::System(), kClock);
  EXPECT_EQ(again.Get(Game::NaidiBukvu, 'Q').wrong, 0);
  EXPECT_EQ(again.SecondsPlayed(zv::Learning::Today()), 0);
}

}  // namespace
