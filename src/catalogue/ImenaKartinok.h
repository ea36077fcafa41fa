#pragma once
// The app's vocabulary: 146 picture names, one process-wide shuffled order and cursor, and the
// lookups by letter. A name is also the asset path of its sprite; "Sound/" + name is its spoken word.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Assets.h"
#include "platform/Time.h"

namespace zv {

// Shuffles in place so that no element keeps its place (a single cycle): element i is swapped
// with one drawn from i + 1 to n - 1. Every name and letter list of the games is shuffled so.
template <class T>
void PeremeshatSattolo(std::vector<T>& v) {
  const int n = static_cast<int>(v.size());
  for (int i = 0; i + 1 < n; ++i) {
    const int j = Random::Range(i + 1, n);
    std::swap(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(j)]);
  }
}

class ImenaKartinok {
 public:
  static constexpr int kKolichestvo = 146;

  // The names in their starting order (by letter; a few rows are not strictly alphabetical).
  static const std::vector<std::string>& NachalnyiPoryadok();

  // The shared table, in the order the last shuffle left. Its length never changes.
  static const std::vector<std::string>& massivImenKartinok();
  // The shared cursor of VernutRandomSprite: -1 until its first use, then 0 to 145.
  static int indexMassivSpritov();

  static void PeremeshatMassivImen();
  // The first name, in the current order, that begins with the lower-case form of c.
  static std::optional<std::string> VernutImyaSpritePoBukve(char16_t c);
  // The sprite of that name; null when no name begins with the letter or the sprite is missing.
  static SpriteRef VernutSpritePoBukve(char16_t c);
  // Moves the cursor on to the next name that does not begin with the letter and returns its sprite.
  static SpriteRef VernutRandomSprite(char16_t c);

  // True when a child could hear the name begin with the letter (upper or lower case) although it is
  // spelled with another: cat with K, giraffe with J, eight with A, one with W. Find the letter never
  // offers such a letter as a wrong answer.
  static bool ZvuchitNaBukvu(const std::string& imya, char16_t bukva);

  // Tests only: the starting order and a cursor of -1, as when the process began.
  static void ResetForTests();
};

}  // namespace zv
