#include "catalogue/ImenaKartinok.h"

namespace zv {
namespace {

// Function-local, so that a use during static initialisation still finds it built.
const std::vector<std::string>& Nachalnyi() {
  static const std::vector<std::string> imena = {
    // a
    "alligator", "ant", "apple", "apricot",
    // b
    "bag", "ball", "banana", "bear", "bed", "bee", "beet", "beetle", "bird", "blackberry", "book", "bread", "bus",
    "butterfly",
    // c
    "cactus", "cake", "camel", "candy", "car", "carrot", "cat", "cheese", "cherry", "chick", "chocolate", "clown",
    "cookie", "corn", "cow", "crown", "cucumber",
    // d
    "deer", "dog", "doll", "donut", "door", "dove", "dress", "duck",
    // e
    "ear", "egg", "eight", "elephant",
    // f
    "fairy", "fish", "five", "flame", "flamingo", "flower", "fork", "four", "fox", "frog",
    // g
    "giraffe", "gloves", "goat", "goose", "grape", "grass", "guitar",
    // h
    "hamster", "honey", "house", "hat",
    // i
    "ice", "ice cream", "iguana",
    // j
    "jaguar", "jam",
    // k
    "kangaroo", "key",
    // l
    "ladybug", "lamp", "lemon", "lion", "lobster",
    // m
    "map", "mask", "melon", "mixer", "mouse", "mug",
    // n
    "nine", "numbat", "nut",
    // o
    "octopus", "one", "orange", "ostrich", "owl",
    // p
    "paint", "panda", "parrot", "pea", "peacock", "pear", "pen", "pencil", "pepper", "pig",
    // q
    "quail", "queen",
    // r
    "rabbit", "rain", "rainbow", "rose",
    // s
    "seven", "ship", "six", "snake", "socks", "spider", "spoon", "squirrel", "star", "stone", "stork", "sun",
    // t
    "table", "teeth", "ten", "three", "train", "tree", "tulip", "turtle", "two",
    // u
    "unicorn", "umbrella",
    // v
    "volcano", "vulture", "vase", "violin",
    // w
    "wolf", "worm", "watermelon", "whale",
    // x
    "x-ray fish",
    // y
    "yak", "yacht",
    // z
    "zebra", "zero",
  };
  return imena;
}

// Created on first use and kept for the life of the process: scene changes do not reset it.
struct Tablica {
  std::vector<std::string> imena = Nachalnyi();
  int cursor = -1;
};

Tablica& T() {
  static Tablica t;
  return t;
}

char16_t Malaya(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool NachinaetsyaS(const std::string& imya, char16_t l) {
  return !imya.empty() && static_cast<char16_t>(static_cast<unsigned char>(imya[0])) == l;
}

// Letters a name can be heard to begin with besides its own, by the start of its spelling: a c or q sounds
// as k, k as c, g as j and j as g; a few words sound like another letter's name.
struct Pohozhaya {
  const char* nachalo;
  const char* bukvy;
};
constexpr Pohozhaya kPohozhie[] = {
    {"c", "k"}, {"k", "c"}, {"q", "ck"}, {"g", "j"}, {"j", "g"},
    {"eight", "a"}, {"one", "w"}, {"x", "e"}, {"unicorn", "y"},
};

}  // namespace

const std::vector<std::string>& ImenaKartinok::NachalnyiPoryadok() { return Nachalnyi(); }

const std::vector<std::string>& ImenaKartinok::massivImenKartinok() { return T().imena; }

int ImenaKartinok::indexMassivSpritov() { return T().cursor; }

void ImenaKartinok::PeremeshatMassivImen() { PeremeshatSattolo(T().imena); }

std::optional<std::string> ImenaKartinok::VernutImyaSpritePoBukve(char16_t c) {
  const char16_t l = Malaya(c);
  for (const std::string& imya : T().imena)
    if (NachinaetsyaS(imya, l)) return imya;
  return std::nullopt;
}

SpriteRef ImenaKartinok::VernutSpritePoBukve(char16_t c) {
  auto imya = VernutImyaSpritePoBukve(c);
  if (!imya) return nullptr;
  return Assets::LoadSprite(*imya);
}

SpriteRef ImenaKartinok::VernutRandomSprite(char16_t c) {
  const char16_t l = Malaya(c);
  Tablica& t = T();
  const int n = static_cast<int>(t.imena.size());
  // Every letter has at most 17 names, so the walk always ends; the bound keeps it so regardless.
  for (int shagi = 0; shagi < n; ++shagi) {
    t.cursor += 1;
    if (t.cursor == n) t.cursor = 0;
    if (!NachinaetsyaS(t.imena[static_cast<std::size_t>(t.cursor)], l)) break;
  }
  return Assets::LoadSprite(t.imena[static_cast<std::size_t>(t.cursor)]);
}

void ImenaKartinok::ResetForTests() { T() = Tablica{}; }

bool ImenaKartinok::ZvuchitNaBukvu(const std::string& imya, char16_t bukva) {
  const char16_t l = (bukva >= u'A' && bukva <= u'Z') ? static_cast<char16_t>(bukva - u'A' + u'a') : bukva;
  for (const Pohozhaya& p : kPohozhie) {
    if (imya.rfind(p.nachalo, 0) != 0) continue;
    for (const char* b = p.bukvy; *b; ++b)
      if (static_cast<char16_t>(*b) == l) return true;
  }
  return false;
}

}  // namespace zv
