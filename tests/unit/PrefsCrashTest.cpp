// Every step of a write of the settings and of the record of learning, made to fail or stopped there as a
// kill would: the file afterwards holds the old or the new content, never anything else, and the next start
// reads it without a word.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/LearningRecord.h"
#include "engine/core/PrefsStore.h"
#include "support/EngineFixture.h"

namespace {
namespace fs = std::filesystem;
using zv::PrefsStore;
using zvtest::ReadFile;

// The system's file operations, counted once armed. At the armed step it fails (doing nothing) or, to stand
// in for a kill, does the step and then nothing more: every later call fails without effect.
class StepFiles : public zv::PrefsFiles {
 public:
  enum class Mode { None, Fail, Stop };
  bool armed = false;
  int at = -1;
  Mode mode = Mode::None;
  std::vector<std::string> steps;  // the steps made since arming, in order

  ~StepFiles() override {
    // What a killed process had open, the kernel closes.
    for (int fd : leftOpen_) close(fd);
  }

  int MakeTemp(std::string& pattern) override {
    int fd = -1;
    bool made = Do("create temp", [&] { return (fd = PrefsFiles::MakeTemp(pattern)) >= 0; });
    if (made) temps_.push_back(fd);
    return made ? fd : -1;
  }
  ssize_t Write(int fd, const void* buf, std::size_t n) override {
    // A few bytes at a time, so that a stop can fall between two writes of one file.
    ssize_t r = -1;
    bool ok = Do("write " + std::to_string(++writes_), [&] { return (r = PrefsFiles::Write(fd, buf, n < 16 ? n : 16)) >= 0; });
    return ok ? r : -1;
  }
  int Fsync(int fd) override {
    return Do("fsync temp", [&] { return PrefsFiles::Fsync(fd) == 0; }) ? 0 : -1;
  }
  int Close(int fd) override {
    // The write re-reads the file first: closing what it read is no step of the write.
    if (std::find(temps_.begin(), temps_.end(), fd) == temps_.end()) return PrefsFiles::Close(fd);
    temps_.erase(std::find(temps_.begin(), temps_.end(), fd));
    if (armed && dead_) {
      leftOpen_.push_back(fd);
      errno = EIO;
      return -1;
    }
    // close() releases the descriptor even when it reports a failure.
    bool ok = Do("close temp", [] { return true; });
    bool closed = PrefsFiles::Close(fd) == 0;
    if (!ok) errno = EIO;
    return ok && closed ? 0 : -1;
  }
  bool MakeFolders(const std::string& dir, std::string& error) override {
    bool ok = Do("make folders", [&] { return PrefsFiles::MakeFolders(dir, error); });
    if (!ok) error = std::strerror(errno);
    return ok;
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Do("rename", [&] { return PrefsFiles::Rename(from, to) == 0; }) ? 0 : -1;
  }
  int Unlink(const std::string& path) override {
    return Do("remove temp", [&] { return PrefsFiles::Unlink(path) == 0; }) ? 0 : -1;
  }
  int FsyncFolder(const std::string& dir) override {
    return Do("fsync folder", [&] { return PrefsFiles::FsyncFolder(dir) == 0; }) ? 0 : -1;
  }

 private:
  template <class Real>
  bool Do(const std::string& name, Real real) {
    if (!armed) return real();
    if (dead_) {
      errno = EIO;
      return false;
    }
    int index = static_cast<int>(steps.size());
    steps.push_back(name);
    if (index == at && mode == Mode::Fail) {
      errno = EIO;
      return false;
    }
    bool ok = real();
    if (index == at && mode == Mode::Stop) dead_ = true;
    return ok;
  }
  bool dead_ = false;
  int writes_ = 0;
  std::vector<int> leftOpen_;
  std::vector<int> temps_;
};

std::vector<std::string> Folder(const fs::path& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// One file's write under test: what the file holds before, the change made through the store at the armed
// step, a second change that retries after a failure, and what a fresh read must find (`changed`: the
// first change is on disk, `retried`: the second one too).
struct Write {
  const char* name;
  const char* file;
  std::function<void(const std::string& file)> writeOld;
  // Opens the store on `files`, makes the change after `arm`, checks memory, calls `after`, then retries
  // if asked.
  std::function<void(const std::string& file, zv::PrefsStore::LogFn log, zv::PrefsFiles& files,
                     const std::function<void()>& arm, const std::function<void()>& after, bool retry)>
      change;
  std::function<void(const std::string& file, zv::PrefsStore::LogFn log, bool changed, bool retried)> check;
};

void PrintTo(const Write& w, std::ostream* os) { *os << w.name; }

using zv::Learning::Game;
constexpr std::int64_t kClock = 1'700'000'000;

std::vector<Write> Writes() {
  return {
      {"settings", "zoravik/settings.json",
       // The settings before the change; the change turns MusicOn from 0 to 1, the retry makes it 1 again.
       [](const std::string& file) {
         PrefsStore s(file, {});
         s.SetString("Language", "English");
         s.SetInt("Other", 5);
         s.SetInt("MusicOn", 0);
       },
       [](const std::string& file, auto log, zv::PrefsFiles& files, auto& arm, auto& after, bool retry) {
         PrefsStore s(file, log, files);
         arm();
         s.SetInt("MusicOn", 1);
         EXPECT_EQ(s.GetInt("MusicOn"), std::optional<int>(1));  // in memory whatever happened on disk
         after();
         if (retry) s.SetInt("MusicOn", 1);
       },
       [](const std::string& file, auto log, bool changed, bool) {
         PrefsStore again(file, log);
         EXPECT_EQ(again.GetString("Language"), std::optional<std::string>("English"));
         EXPECT_EQ(again.GetInt("Other"), std::optional<int>(5));
         EXPECT_EQ(again.GetInt("MusicOn"), std::optional<int>(changed ? 1 : 0));
       }},
      {"record", "zoravik/progress.json",
       // A record where A was asked twice; the change asks B, the retry answers it wrong.
       [](const std::string& file) {
         zv::LearningRecord r(file, {}, zv::PrefsFiles::System(), kClock);
         r.Asked(Game::NaidiBukvu, 'A', 0);
         r.Right(Game::NaidiBukvu, 'A');
         r.Asked(Game::NaidiBukvu, 'A', 0);
       },
       [](const std::string& file, auto log, zv::PrefsFiles& files, auto& arm, auto& after, bool retry) {
         zv::LearningRecord r(file, log, files, kClock);
         arm();
         r.Asked(Game::NaidiBukvu, 'B', 0);
         EXPECT_EQ(r.Get(Game::NaidiBukvu, 'B').asked, 1);
         after();
         if (retry) r.Wrong(Game::NaidiBukvu, 'B');
       },
       [](const std::string& file, auto log, bool changed, bool retried) {
         zv::LearningRecord again(file, log, zv::PrefsFiles::System(), kClock);
         const auto a = again.Get(Game::NaidiBukvu, 'A');
         EXPECT_EQ(a.asked, 2);
         EXPECT_EQ(a.rightFirst, 1);
         EXPECT_EQ(again.Level('A'), 2);
         // The retry's write carries the first change with it.
         EXPECT_EQ(again.Get(Game::NaidiBukvu, 'B').asked, changed ? 1 : 0);
         EXPECT_EQ(again.Get(Game::NaidiBukvu, 'B').wrong, retried ? 1 : 0);
       }},
  };
}

class PrefsCrash : public testing::TestWithParam<Write> {};

TEST_P(PrefsCrash, EveryStepFailedOrStoppedLeavesTheOldOrTheNewFile) {
  const Write& w = GetParam();
  std::string oldBytes, newBytes;
  std::vector<std::string> steps;
  {
    zvtest::TempDir dir;
    std::string file = dir.File(w.file);
    w.writeOld(file);
    oldBytes = ReadFile(file);
    StepFiles files;
    w.change(file, {}, files, [&] { files.armed = true; }, [] {}, false);
    newBytes = ReadFile(file);
    steps = files.steps;
  }
  ASSERT_NE(oldBytes, newBytes);
  ASSERT_GT(std::count_if(steps.begin(), steps.end(), [](auto& s) { return s.rfind("write", 0) == 0; }), 1);
  const int rename = static_cast<int>(std::find(steps.begin(), steps.end(), "rename") - steps.begin());
  ASSERT_LT(rename, static_cast<int>(steps.size()));

  std::ostringstream table;
  table << w.name << " write: step x {fail, stop}, what the file holds afterwards\n";
  table << std::left << std::setw(14) << "step" << std::setw(40) << "fail" << "stop (killed after the step)\n";
  for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
    table << std::setw(14) << steps[i];
    for (auto mode : {StepFiles::Mode::Fail, StepFiles::Mode::Stop}) {
      const bool fail = mode == StepFiles::Mode::Fail;
      SCOPED_TRACE(steps[i] + (fail ? " failed" : " stopped"));
      zvtest::TempDir dir;
      std::string file = dir.File(w.file);
      fs::path folder = fs::path(file).parent_path();
      const std::string name = fs::path(file).filename().string();
      w.writeOld(file);
      std::vector<std::string> lines;
      std::string bytes;
      std::size_t temps = 0;
      {
        StepFiles files;
        auto arm = [&] {
          files.armed = true;
          files.at = i;
          files.mode = mode;
        };
        auto log = [&](const std::string& l) { lines.push_back(l); };
        // What the failed or stopped write itself left, before any retry.
        auto probe = [&] {
          bytes = ReadFile(file);
          temps = Folder(folder).size() - 1;
        };
        // After a failure the next change tries again.
        w.change(file, log, files, arm, probe, fail);
        // The store tidies up after a failure.
        if (fail) {
          EXPECT_EQ(temps, 0u);
        }
      }
      const bool expectNew = fail ? i > rename : i >= rename;
      const std::size_t expectLines = fail && i <= rename ? 1 : 0;
      // A killed program says nothing more; the stand-in's later calls fail, so its words are not checked.
      if (fail) {
        EXPECT_EQ(lines.size(), expectLines);
      }
      EXPECT_TRUE(bytes == oldBytes || bytes == newBytes) << bytes;
      EXPECT_EQ(bytes == newBytes, expectNew);

      // The next start, after the stale-temp age has passed: it reads what is there, silently, and tidies up.
      for (auto& e : fs::directory_iterator(folder))
        fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
      std::vector<std::string> next;
      auto nextLog = [&](const std::string& l) { next.push_back(l); };
      // After a failure the retry has written the new content since.
      w.check(file, nextLog, fail || expectNew, fail);
      EXPECT_TRUE(next.empty()) << next.front();
      EXPECT_EQ(Folder(folder), std::vector<std::string>{name});

      std::string cell = std::string(expectNew ? "new" : "old") + (expectLines ? ", reported once" : "") +
                         (temps ? ", temp left, removed at next start" : "");
      if (fail)
        table << std::setw(40) << cell;
      else
        table << cell << "\n";
    }
  }
  std::cout << table.str();
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefsCrash, testing::ValuesIn(Writes()),
                         [](const testing::TestParamInfo<Write>& i) { return std::string(i.param.name); });

}  // namespace
