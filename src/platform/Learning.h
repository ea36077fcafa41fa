#pragma once
// The record of learning, kept on the device only: for each letter in each game, how often a round
// asked it, how often it was answered right at the first try and wrong, and the day it was last met;
// and the time played each day. Kept in a file of its own beside the settings, written so that a
// crash leaves the old or the new record (docs/learning-record.md).
#include <string>

namespace zv::Learning {

enum class Game { NaidiBukvu, NaidiKartinku, NaidiKartinki, SostavSlovo, Raskraska };
inline constexpr int kGames = 5;

struct Counts {
  int asked = 0;
  int rightFirst = 0;
  int wrong = 0;
  int lastDay = -1;  // local day number (Today()) it was last asked, -1: never
};

// A round about this letter starts (A to Z, either case; anything else is not recorded).
void Asked(Game g, char letter);
// The child answered this game's open round wrong.
void Wrong(Game g, char letter);
// The child answered right: at the first try when no Wrong came since this game's last Asked of it.
void Right(Game g, char letter);
Counts Get(Game g, char letter);

// How well the letter is known over all games: 0 "not met yet", 1 (met, or just answered wrong) to
// 4 "knows it well". A right answer at the first try moves it up one, a wrong one back to 1.
int Level(char letter);
// The local day number of the engine's clock: days since 1 January 1970 where the device is.
int Today();
// Seconds played on that day: the time a game or a letter scene was on screen.
int SecondsPlayed(int day);
// Forgets everything the record holds.
void StartAgain();

// Whether the grown-ups' "practise the hard letters" setting is on (the key below).
inline constexpr const char* kPractiseKey = "PractiseHardLetters";
bool PractiseHardLetters();
// One of `letters` (upper case, at least one), drawn by the shared random generator weighted towards
// letters of low level and those not met for longest; never `previous` when another one is there.
char DrawPractised(const std::string& letters, char previous);

}  // namespace zv::Learning
