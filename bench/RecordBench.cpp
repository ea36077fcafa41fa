// One change of the record of learning when it is full (every letter of every game asked and
// answered, a year of play time): what a tap that answers a round costs, the file re-read, rewritten
// whole, flushed and renamed, as the game makes it on its main thread.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchProcess.h"
#include "engine/core/LearningRecord.h"

namespace {
using zv::LearningRecord;
using zv::Learning::Game;

constexpr std::int64_t kClock = 1'700'000'000;

void FullRecordOneAnswer(benchmark::State& state) {
  const std::string dir = zvbench::TempPath("record");
  std::filesystem::remove_all(dir);
  const std::string file = dir + "/progress.json";
  {
    LearningRecord r(file, {}, zv::PrefsFiles::System(), kClock);
    for (int g = 0; g < zv::Learning::kGames; ++g)
      for (char l = 'A'; l <= 'Z'; ++l) {
        r.Asked(static_cast<Game>(g), l, 0);
        r.Wrong(static_cast<Game>(g), l);
      }
    // A year of days, each with its play time.
    for (int d = 0; d < 365; ++d) r.AddPlayTime(40, -86400.0 * d);
  }
  LearningRecord r(file, {}, zv::PrefsFiles::System(), kClock);
  state.counters["file bytes"] = static_cast<double>(std::filesystem::file_size(file));
  int i = 0;
  for (auto _ : state) {
    const char l = static_cast<char>('A' + i++ % 26);
    r.Asked(Game::NaidiKartinku, l, 0);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(FullRecordOneAnswer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
