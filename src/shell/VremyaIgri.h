#pragma once
// The day's play time that grown-ups may limit ("TimeLimitMinutes": 0 for no limit, else 15, 30 or
// 60 minutes a day). Once the day's time is up, the next way out of a game or a letter scene leads
// to the rest screen "Otdix" instead, and a game that ends goes there by itself after its balloons;
// a round in progress is never cut short. Only the grown-ups' gate on the rest screen lets play go
// on, for the rest of that day ("IgraemDalshe" holds the day).
#include <string>

#include "platform/Component.h"

namespace zv::VremyaIgri {

inline constexpr const char* kLimitKey = "TimeLimitMinutes";
inline constexpr const char* kDalsheKey = "IgraemDalshe";
inline constexpr const char* kOtdix = "Otdix";
// The choices the settings window steps through, "off" first.
inline constexpr int kVarianty[] = {0, 15, 30, 60};
// How long the balloons of a finished game rise before the rest screen comes.
inline constexpr float kPosleSharikov = 6.0f;

// The stored limit in minutes: 0 (none) unless it holds one of the choices.
int LimitMinut();
// The next choice after the stored one, stored.
int SleduyushiiLimit();
// The limit is on, today's play time has reached it and no grown-up let play go on today.
bool VremyaVyshlo();
// Where a way to `scene` leads: the rest screen once the time is up, else `scene` itself.
std::string Kuda(const std::string& scene);
// A game has just ended (its balloons are going up): once the time is up, the rest screen comes
// after the balloons have risen for a while. Nothing else changes.
void IgraZakonchena(Component& game);
// The gate was passed on the rest screen: play goes on for the rest of today.
void IgratDalshe();

}  // namespace zv::VremyaIgri
