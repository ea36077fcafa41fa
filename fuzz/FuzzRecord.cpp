// The settings store and the record of learning on any file: what each keeps is within what its keys
// may hold, and the record's use after it (rounds, answers, play time) stays in range.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/LearningRecord.h"
#include "engine/core/PrefsStore.h"

namespace {
// The real file calls, but no waiting for the disk: each input writes the record several times.
struct QuickFiles : zv::PrefsFiles {
  int Fsync(int) override { return 0; }
  int FsyncFolder(const std::string&) override { return 0; }
};

void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    std::string d = (std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/zv-fuzz-record-") +
                    std::to_string(getpid());
    std::filesystem::create_directories(d);
    return d;
  }();
  static QuickFiles files;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(e.path(), ec);
  const std::string settings = dir + "/settings.json", record = dir + "/progress.json";
  std::ofstream(settings, std::ios::binary) << text;
  std::ofstream(record, std::ios::binary) << text;
  {
    zv::PrefsStore store(settings, [](const std::string&) {}, files);
    for (const zv::PrefsKeyRule& rule : zv::PrefsStore::KnownKeys()) {
      if (rule.isInt) {
        if (auto v = store.GetInt(rule.key)) Check(*v >= rule.min && *v <= rule.max);
        Check(!store.GetString(rule.key));
      } else {
        Check(!store.GetInt(rule.key));
      }
    }
    store.SetInt("MusicOn", 1);
  }
  {
    // A day of the record's own range: 2023-11-14, so that some of its "Played" days are recent.
    constexpr std::int64_t kClock = 1'700'000'000;
    zv::LearningRecord r(record, [](const std::string&) {}, files, kClock);
    const int today = r.Today(0);
    // Letters the input names first, so that what it holds is used.
    for (std::size_t i = 0; i < size && i < 3; ++i) {
      const char letter = static_cast<char>(data[i]);
      const auto game = static_cast<zv::Learning::Game>(data[i] % zv::Learning::kGames);
      r.Asked(game, letter, 0);
      if (data[i] & 1) r.Wrong(game, letter);
      r.Right(game, letter);
    }
    r.AddPlayTime(1, 0);
    for (char l = 'A'; l <= 'Z'; ++l) {
      const double w = r.Weight(l, today);
      Check(std::isfinite(w) && w > 0);
      Check(r.Level(l) >= 0 && r.Level(l) <= 4);
      for (int g = 0; g < zv::Learning::kGames; ++g) {
        const zv::Learning::Counts c = r.Get(static_cast<zv::Learning::Game>(g), l);
        Check(c.asked >= 0 && c.rightFirst >= 0 && c.wrong >= 0);
      }
    }
    for (int d = today - 8; d <= today; ++d) Check(r.SecondsPlayed(d) >= 0 && r.SecondsPlayed(d) <= 86400);
  }
  return 0;
}
