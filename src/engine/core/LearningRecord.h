#pragma once
// The record of learning behind platform/Learning.h: a store of its own (progress.json beside the
// settings file), written through the settings store's crash-safe path. Keys, one whole number each:
//   "RecordFormat"            the record's format (1)
//   "<Game>.<L>.asked" / ".rightFirst" / ".wrong" / ".day"   a letter in a game
//   "Level.<L>", "Day.<L>"    a letter's level over all games, the last day it was asked in any
//   "Played.<day>"            seconds played that day
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/core/PrefsStore.h"
#include "platform/Learning.h"

namespace zv {

class LearningRecord {
 public:
  using LogFn = PrefsStore::LogFn;
  static constexpr int kFormat = 1;
  // Play time older than this many days is dropped as the record is read.
  static constexpr int kKeepDays = 400;
  // Unwritten play time is written once it reaches this many seconds (and when a scene ends).
  static constexpr double kPlayFlushSeconds = 30;
  // The most play time a day can hold.
  static constexpr int kDaySeconds = 86400;

  // `clockStart`: the wall clock (seconds since 1970) at game clock 0, for the day numbers.
  LearningRecord(std::string file, LogFn log, PrefsFiles& files, std::int64_t clockStart);
  ~LearningRecord();
  LearningRecord(const LearningRecord&) = delete;
  LearningRecord& operator=(const LearningRecord&) = delete;

  // progress.json beside a settings.json; "<name>.progress.json" beside any other settings file.
  static std::string FileFor(const std::string& settingsFile);
  // Whether time in this scene is play: the five games and the letter scenes A to Z; not the menu
  // nor any other screen.
  static bool CountsAsPlay(const std::string& scene);
  // Days since 1970-01-01 in the device's own time zone, of that wall-clock time.
  static int LocalDay(std::int64_t unixSeconds);

  // `now`: the game clock.
  void Asked(Learning::Game g, char letter, double now);
  void Wrong(Learning::Game g, char letter);
  void Right(Learning::Game g, char letter);
  Learning::Counts Get(Learning::Game g, char letter) const;
  int Level(char letter) const;
  int LastDay(char letter) const;  // -1: never asked
  int Today(double now) const { return LocalDay(clockStart_ + static_cast<std::int64_t>(now)); }
  int SecondsPlayed(int day) const;
  void StartAgain();

  // Play time of the frame that ended at `now`; written in batches.
  void AddPlayTime(double seconds, double now);
  void FlushPlayTime();

  // How strongly the draw leans to a letter: its level, and the days since it was last asked.
  double Weight(char letter, int today) const;

  const std::string& file() const { return store_.file(); }

 private:
  int Int(const std::string& key, int fallback) const;

  PrefsStore store_;
  std::int64_t clockStart_;
  // Per game, a bit a letter: asked in a round not yet answered right, and answered wrong in it.
  struct Open {
    std::uint32_t asked = 0, wrong = 0;
  };
  Open open_[Learning::kGames];
  int playDay_ = -1;
  double playUnwritten_ = 0;
};

}  // namespace zv
