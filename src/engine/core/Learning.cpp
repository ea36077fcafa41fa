// The platform functions of Learning.h, served by the engine's record.
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/LearningRecord.h"
#include "engine/core/PrefsStore.h"
#include "platform/Learning.h"
#include "platform/Time.h"

namespace zv::Learning {

// The game clock is passed because the record turns it into the local day stored with the
// question; Wrong and Right store no day.
void Asked(Game g, char letter) { Engine::Get().record().Asked(g, letter, Engine::Get().now()); }
void Wrong(Game g, char letter) { Engine::Get().record().Wrong(g, letter); }
void Right(Game g, char letter) { Engine::Get().record().Right(g, letter); }
Counts Get(Game g, char letter) { return Engine::Get().record().Get(g, letter); }
int Level(char letter) { return Engine::Get().record().Level(letter); }
int Today() { return Engine::Get().record().Today(Engine::Get().now()); }
int SecondsPlayed(int day) { return Engine::Get().record().SecondsPlayed(day); }
void StartAgain() { Engine::Get().record().StartAgain(); }

// Off unless the stored number is exactly 1, so also when none is stored.
bool PractiseHardLetters() { return Engine::Get().prefs().GetInt(kPractiseKey).value_or(0) == 1; }

char DrawPractised(const std::string& letters, char previous) {
  if (letters.empty()) return 0;
  const LearningRecord& record = Engine::Get().record();
  const int today = Today();
  std::vector<char> pool;
  std::vector<int> weights;
  int total = 0;
  for (char c : letters) {
    // The previous letter is skipped only when a different one is there: after 'A', "AAB" gives B
    // but "AA" still gives A, so the pool is never empty.
    if (c == previous && letters.find_first_not_of(previous) != std::string::npos) continue;
    // Whole hundredths, so that the draw is one integer draw of the shared generator.
    const int w = std::max(1, static_cast<int>(std::lround(record.Weight(c, today) * 100)));
    pool.push_back(c);
    weights.push_back(w);
    total += w;
  }
  int r = Random::Range(0, total);
  // Walks the weights laid end to end: with 800 for a letter never asked and 100 for a level 4
  // letter asked today, r = 850 leaves 50 after the first and picks the second.
  for (std::size_t i = 0; i < pool.size(); ++i) {
    if (r < weights[i]) return pool[i];
    r -= weights[i];
  }
  return pool.back();
}

}  // namespace zv::Learning
