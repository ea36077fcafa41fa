#include "engine/core/LearningRecord.h"

#include <ctime>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <vector>

namespace zv {
namespace {
namespace fs = std::filesystem;

constexpr const char* kFormatKey = "RecordFormat";
constexpr const char* kGameNames[Learning::kGames] = {"NaidiBukvu", "NaidiKartinku", "NaidiKartinki", "SostavSlovo",
                                                      "Raskraska"};
constexpr const char* kFields[] = {"asked", "rightFirst", "wrong", "day"};
constexpr int kTopLevel = 4;

// The letter as the record keeps it, or 0 for anything that is not a Latin letter.
char Upper(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c >= 'A' && c <= 'Z' ? c : 0;
}

int GameIndex(Learning::Game g) {
  const int i = static_cast<int>(g);
  return i >= 0 && i < Learning::kGames ? i : -1;
}

std::string Key(Learning::Game g, char letter, const char* field) {
  return std::string(kGameNames[GameIndex(g)]) + "." + letter + "." + field;
}
std::string LetterKey(const char* what, char letter) { return std::string(what) + "." + letter; }
std::string PlayedKey(int day) { return "Played." + std::to_string(day); }

std::vector<PrefsKeyRule> Rules() {
  std::vector<PrefsKeyRule> r;
  for (char l = 'A'; l <= 'Z'; ++l) {
    for (int g = 0; g < Learning::kGames; ++g)
      for (const char* f : kFields)
        r.push_back({std::string(kGameNames[g]) + "." + l + "." + f, true, 0, INT_MAX, {}});
    r.push_back({LetterKey("Level", l), true, 0, kTopLevel, {}});
    r.push_back({LetterKey("Day", l), true, 0, INT_MAX, {}});
  }
  return r;
}

// A count one larger, that stays at the largest a record holds rather than wrapping round.
int OneMore(int n) { return n < INT_MAX ? n + 1 : n; }

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
}  // namespace

LearningRecord::LearningRecord(std::string file, LogFn log, PrefsFiles& files, std::int64_t clockStart)
    : store_(std::move(file), log, files, Rules(), "record"), clockStart_(clockStart) {
  if (store_.size() > 0) {
    auto format = store_.GetInt(kFormatKey);
    if (!format)
      store_.SetAside("no \"RecordFormat\"");
    else if (*format != kFormat)
      store_.SetAside("record format " + std::to_string(*format) + " is not one this program reads (" +
                      std::to_string(kFormat) + ")");
  }
  // Play time of long ago is of no use to anyone, and would make the file grow without end. A day's
  // time is never more than the day has seconds: more was not written by this program.
  const int oldest = Today(0) - kKeepDays;
  std::vector<std::string> old;
  std::string faults;
  for (auto& [k, v] : store_.values()) {
    if (k.rfind("Played.", 0) != 0) continue;
    try {
      if (std::stoi(k.substr(7)) < oldest) {
        old.push_back(k);
        continue;
      }
    } catch (...) {
      old.push_back(k);
      continue;
    }
    const int* seconds = std::get_if<int>(&v);
    if (!seconds || *seconds < 0 || *seconds > kDaySeconds) {
      old.push_back(k);
      faults += (faults.empty() ? "" : "; ") + k + (seconds ? " " + std::to_string(*seconds) + " is outside 0.." +
                                                                  std::to_string(kDaySeconds)
                                                            : std::string(" holds a string, expected a whole number"));
    }
  }
  if (log && !faults.empty()) log(store_.file() + ": " + faults + "; dropped");
  for (auto& k : old) store_.DeleteKey(k);
}

LearningRecord::~LearningRecord() { FlushPlayTime(); }

std::string LearningRecord::FileFor(const std::string& settingsFile) {
  fs::path p(settingsFile);
  const std::string name = p.filename().string();
  if (name == "settings.json") return (p.parent_path() / "progress.json").string();
  return (p.parent_path() / (p.stem().string() + ".progress.json")).string();
}

bool LearningRecord::CountsAsPlay(const std::string& scene) {
  if (scene.size() == 1) return scene[0] >= 'A' && scene[0] <= 'Z';
  for (const char* g : kGameNames)
    if (scene == g) return true;
  return false;
}

int LearningRecord::LocalDay(std::int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return static_cast<int>(unixSeconds / 86400);
  return DaysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

int LearningRecord::Int(const std::string& key, int fallback) const { return store_.GetInt(key).value_or(fallback); }

void LearningRecord::Asked(Learning::Game g, char letter, double now) {
  const char l = Upper(letter);
  const int gi = GameIndex(g);
  if (!l || gi < 0) return;
  const std::uint32_t bit = 1u << (l - 'A');
  open_[gi].asked |= bit;
  open_[gi].wrong &= ~bit;
  const int today = Today(now);
  std::map<std::string, int> change{{Key(g, l, "asked"), OneMore(Int(Key(g, l, "asked"), 0))},
                                    {Key(g, l, "day"), today},
                                    {LetterKey("Day", l), today}};
  if (Level(l) == 0) change[LetterKey("Level", l)] = 1;
  if (!store_.GetInt(kFormatKey)) change[kFormatKey] = kFormat;
  store_.SetInts(change);
}

void LearningRecord::Wrong(Learning::Game g, char letter) {
  const char l = Upper(letter);
  const int gi = GameIndex(g);
  if (!l || gi < 0) return;
  open_[gi].wrong |= open_[gi].asked & (1u << (l - 'A'));
  std::map<std::string, int> change{{Key(g, l, "wrong"), OneMore(Int(Key(g, l, "wrong"), 0))}, {LetterKey("Level", l), 1}};
  if (!store_.GetInt(kFormatKey)) change[kFormatKey] = kFormat;
  store_.SetInts(change);
}

void LearningRecord::Right(Learning::Game g, char letter) {
  const char l = Upper(letter);
  const int gi = GameIndex(g);
  if (!l || gi < 0) return;
  // Only the first right answer of a round asked without a wrong one counts; a second right answer
  // about the letter in the same round is not another round.
  const std::uint32_t bit = 1u << (l - 'A');
  const bool first = (open_[gi].asked & bit) && !(open_[gi].wrong & bit);
  open_[gi].asked &= ~bit;
  open_[gi].wrong &= ~bit;
  if (!first) return;
  std::map<std::string, int> change{{Key(g, l, "rightFirst"), OneMore(Int(Key(g, l, "rightFirst"), 0))},
                                    {LetterKey("Level", l), std::min(kTopLevel, std::max(1, Level(l)) + 1)}};
  if (!store_.GetInt(kFormatKey)) change[kFormatKey] = kFormat;
  store_.SetInts(change);
}

Learning::Counts LearningRecord::Get(Learning::Game g, char letter) const {
  const char l = Upper(letter);
  if (!l || GameIndex(g) < 0) return {};
  return {Int(Key(g, l, "asked"), 0), Int(Key(g, l, "rightFirst"), 0), Int(Key(g, l, "wrong"), 0),
          Int(Key(g, l, "day"), -1)};
}

int LearningRecord::Level(char letter) const {
  const char l = Upper(letter);
  return l ? Int(LetterKey("Level", l), 0) : 0;
}

int LearningRecord::LastDay(char letter) const {
  const char l = Upper(letter);
  return l ? Int(LetterKey("Day", l), -1) : -1;
}

int LearningRecord::SecondsPlayed(int day) const {
  // In 64 bits: another instance's write may have brought in any value.
  std::int64_t s = Int(PlayedKey(day), 0);
  if (day == playDay_) s += static_cast<std::int64_t>(playUnwritten_);
  return static_cast<int>(std::clamp<std::int64_t>(s, 0, kDaySeconds));
}

void LearningRecord::StartAgain() {
  for (auto& o : open_) o = {};
  playUnwritten_ = 0;
  playDay_ = -1;
  store_.Clear();
}

void LearningRecord::AddPlayTime(double seconds, double now) {
  if (!(seconds > 0)) return;
  const int day = Today(now);
  // Time before midnight belongs to the day before, written as the day turns.
  if (day != playDay_) FlushPlayTime();
  playDay_ = day;
  playUnwritten_ += seconds;
  if (playUnwritten_ >= kPlayFlushSeconds) FlushPlayTime();
}

void LearningRecord::FlushPlayTime() {
  if (playDay_ < 0) return;
  const int whole = static_cast<int>(playUnwritten_);
  if (whole <= 0) return;
  playUnwritten_ -= whole;
  const std::string key = PlayedKey(playDay_);
  std::map<std::string, int> change{{key, static_cast<int>(std::clamp<std::int64_t>(std::int64_t{Int(key, 0)} + whole, 0, kDaySeconds))}};
  if (!store_.GetInt(kFormatKey)) change[kFormatKey] = kFormat;
  store_.SetInts(change);
}

double LearningRecord::Weight(char letter, int today) const {
  // Level 1 (just answered wrong, or met once) leans hardest; a letter never met comes next, so that
  // new letters still come up; one known well least.
  static constexpr double kByLevel[kTopLevel + 1] = {4, 6, 3, 1.5, 1};
  const int level = std::clamp(Level(letter), 0, kTopLevel);
  const int last = LastDay(letter);
  // Up to twice as likely for a letter not met for a week or more.
  const int days = last < 0 ? 7 : std::clamp(today - last, 0, 7);
  return kByLevel[level] * (1.0 + days / 7.0);
}

}  // namespace zv
