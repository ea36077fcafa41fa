// Every step of a settings write, made to fail or stopped there as a kill would: the file afterwards holds
// the old or the new content, never anything else, and the next start reads it without a word.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

// The settings before the change; the change turns MusicOn from 0 to 1.
void WriteOld(const std::string& file) {
  PrefsStore s(file, {});
  s.SetString("Language", "English");
  s.SetInt("Other", 5);
  s.SetInt("MusicOn", 0);
}

TEST(PrefsCrash, EveryStepFailedOrStoppedLeavesTheOldOrTheNewFile) {
  std::string oldBytes, newBytes;
  std::vector<std::string> steps;
  {
    zvtest::TempDir dir;
    std::string file = dir.File("zoravik/settings.json");
    WriteOld(file);
    oldBytes = ReadFile(file);
    StepFiles files;
    PrefsStore s(file, {}, files);
    files.armed = true;
    s.SetInt("MusicOn", 1);
    newBytes = ReadFile(file);
    steps = files.steps;
  }
  ASSERT_NE(oldBytes, newBytes);
  ASSERT_GT(std::count_if(steps.begin(), steps.end(), [](auto& s) { return s.rfind("write", 0) == 0; }), 1);
  const int rename = static_cast<int>(std::find(steps.begin(), steps.end(), "rename") - steps.begin());
  ASSERT_LT(rename, static_cast<int>(steps.size()));

  std::ostringstream table;
  table << "settings write: step x {fail, stop}, what the file holds afterwards\n";
  table << std::left << std::setw(14) << "step" << std::setw(40) << "fail" << "stop (killed after the step)\n";
  for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
    table << std::setw(14) << steps[i];
    for (auto mode : {StepFiles::Mode::Fail, StepFiles::Mode::Stop}) {
      const bool fail = mode == StepFiles::Mode::Fail;
      SCOPED_TRACE(steps[i] + (fail ? " failed" : " stopped"));
      zvtest::TempDir dir;
      std::string file = dir.File("zoravik/settings.json");
      fs::path folder = fs::path(file).parent_path();
      WriteOld(file);
      std::vector<std::string> lines;
      std::string bytes;
      std::size_t temps = 0;
      {
        StepFiles files;
        PrefsStore s(file, [&](const std::string& l) { lines.push_back(l); }, files);
        files.armed = true;
        files.at = i;
        files.mode = mode;
        s.SetInt("MusicOn", 1);
        EXPECT_EQ(s.GetInt("MusicOn"), std::optional<int>(1));  // in memory whatever happened on disk
        bytes = ReadFile(file);
        temps = Folder(folder).size() - 1;
        if (fail) {
          // The store tidies up after a failure, and the next change tries again.
          EXPECT_EQ(temps, 0u);
          s.SetInt("MusicOn", 1);
          EXPECT_EQ(ReadFile(file), newBytes);
        }
      }
      // What the failed or stopped write itself left.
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
      PrefsStore again(file, [&](const std::string& l) { next.push_back(l); });
      EXPECT_TRUE(next.empty()) << next.front();
      EXPECT_EQ(again.GetString("Language"), std::optional<std::string>("English"));
      EXPECT_EQ(again.GetInt("Other"), std::optional<int>(5));
      // After a failure the retry has written the new content since.
      EXPECT_EQ(again.GetInt("MusicOn"), std::optional<int>(fail || expectNew ? 1 : 0));
      EXPECT_EQ(Folder(folder), std::vector<std::string>{"settings.json"});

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

}  // namespace
