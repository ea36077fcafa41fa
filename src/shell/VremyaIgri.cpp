/*
 * Compares the seconds played today with a stored limit and diverts scene changes once it is
 * reached; each check reads the settings afresh.
 */
#include "shell/VremyaIgri.h"

#include <algorithm>
#include <iterator>

#include "platform/Learning.h"
#include "platform/Scenes.h"
#include "platform/Settings.h"

namespace zv::VremyaIgri {

int LimitMinut() {
  const int m = Prefs::GetInt(kLimitKey, 0);
  return std::find(std::begin(kVarianty), std::end(kVarianty), m) != std::end(kVarianty) ? m : 0;
}

int SleduyushiiLimit() {
  const int* tek = std::find(std::begin(kVarianty), std::end(kVarianty), LimitMinut());
  // LimitMinut returns only listed values, so the search always hits; after 60 the choice wraps to
  // 0.
  const int* next = tek + 1 == std::end(kVarianty) ? std::begin(kVarianty) : tek + 1;
  Prefs::SetInt(kLimitKey, *next);
  return *next;
}

bool VremyaVyshlo() {
  const int limit = LimitMinut();
  if (limit <= 0) return false;
  const int today = Learning::Today();
  // A day stored earlier differs from today, so the permission lapses by itself.
  if (Prefs::HasKey(kDalsheKey) && Prefs::GetInt(kDalsheKey, -1) == today) return false;
  return Learning::SecondsPlayed(today) >= limit * 60;
}

std::string Kuda(const std::string& scene) { return scene != kOtdix && VremyaVyshlo() ? kOtdix : scene; }

void IgraZakonchena(Component& game) {
  if (LimitMinut() <= 0) return;
  // The time is checked when the delay ends, so a limit lifted meanwhile counts.
  game.Invoke([] {
    if (VremyaVyshlo()) SceneManager::LoadScene(kOtdix);
  }, kPosleSharikov);
}

void IgratDalshe() { Prefs::SetInt(kDalsheKey, Learning::Today()); }

}  // namespace zv::VremyaIgri
