// The picture catalogue: lookups by letter, the shared shuffle and the shared cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "catalogue/ImenaKartinok.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

constexpr const char* kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"></svg>)";
constexpr const char* kScene = R"({"format":1,"objects":[{"name":"Main Camera","components":[{"type":"Camera"}]}]})";
constexpr char16_t kNoLetter = u'#';  // begins no name, so the cursor moves one place per call

// Every test starts from the state of a fresh process, with a sprite for every name.
class ImenaKartinokTest : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    deferStart = true;
    EngineFixture::SetUp();
    const std::string root = tmp.File("assets");
    for (const std::string& imya : ImenaKartinok::NachalnyiPoryadok())
      zvtest::WriteFile(root + "/resources/" + imya + ".svg", kSvg);
    zvtest::WriteFile(root + "/scenes/list.json", R"({"format":1,"scenes":[]})");
    zvtest::WriteFile(root + "/strings/strings.json", R"({"format":1,"phrases":{}})");
    options.assetsRoot = root;
    Start();
    ImenaKartinok::ResetForTests();
  }
  void TearDown() override {
    ImenaKartinok::ResetForTests();
    EngineFixture::TearDown();
  }

  static std::string Imya(int i) { return ImenaKartinok::massivImenKartinok()[static_cast<std::size_t>(i)]; }
};

// The starting order holds all 146 names, row by row as in the vocabulary's table.
TEST_F(ImenaKartinokTest, StartingOrderHasTheRowsInPlace) {
  const auto& imena = ImenaKartinok::NachalnyiPoryadok();
  ASSERT_EQ(imena.size(), 146u);
  struct Row {
    int start;
    const char* first;
    const char* last;
  };
  const Row rows[] = {{0, "alligator", "apricot"}, {18, "cactus", "cucumber"}, {64, "hamster", "hat"},
                      {131, "unicorn", "umbrella"}, {133, "volcano", "violin"}, {137, "wolf", "whale"},
                      {141, "x-ray fish", "x-ray fish"}, {142, "yak", "yacht"}, {144, "zebra", "zero"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.first);
    EXPECT_EQ(imena[static_cast<std::size_t>(r.start)], r.first);
    std::size_t end = static_cast<std::size_t>(r.start);
    while (end + 1 < imena.size() && imena[end + 1][0] == imena[end][0]) ++end;
    EXPECT_EQ(imena[end], r.last);
  }
  std::vector<std::string> sorted = imena;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a name appears twice";
  EXPECT_EQ(ImenaKartinok::massivImenKartinok(), imena);
  EXPECT_EQ(ImenaKartinok::indexMassivSpritov(), -1);
}

// A letter in upper or lower case finds the first name of that letter, and its sprite by the name's path.
TEST_F(ImenaKartinokTest, FirstNameOfALetterInEitherCase) {
  struct Case {
    char16_t c;
    const char* imya;
  };
  const Case cases[] = {{u'a', "alligator"}, {u'A', "alligator"}, {u'h', "hamster"}, {u'I', "ice"},
                        {u'u', "unicorn"},   {u'V', "volcano"},   {u'x', "x-ray fish"}, {u'X', "x-ray fish"},
                        {u'z', "zebra"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.imya);
    auto imya = ImenaKartinok::VernutImyaSpritePoBukve(k.c);
    ASSERT_TRUE(imya.has_value());
    EXPECT_EQ(*imya, k.imya);
    SpriteRef sprite = ImenaKartinok::VernutSpritePoBukve(k.c);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->path, k.imya);
  }
  // The hyphen and the space stay in the path of the sprite's file.
  EXPECT_NE(ImenaKartinok::VernutSpritePoBukve(u'x')->file.find("x-ray fish.svg"), std::string::npos);
  // Lookups by letter leave the cursor alone.
  EXPECT_EQ(ImenaKartinok::indexMassivSpritov(), -1);
}

// A character that begins no name finds neither a name nor a sprite.
TEST_F(ImenaKartinokTest, NonLetterFindsNothing) {
  for (char16_t c : {u'#', u'1', u' ', u'\u044f'}) {
    EXPECT_FALSE(ImenaKartinok::VernutImyaSpritePoBukve(c).has_value());
    EXPECT_EQ(ImenaKartinok::VernutSpritePoBukve(c), nullptr);
  }
}

// After a shuffle the lookup returns the letter's first name in the new order.
TEST_F(ImenaKartinokTest, LookupFollowsTheShuffledOrder) {
  ImenaKartinok::PeremeshatMassivImen();
  for (char16_t c : {u'b', u'c', u's'}) {
    const auto& imena = ImenaKartinok::massivImenKartinok();
    auto first = std::find_if(imena.begin(), imena.end(), [c](const std::string& n) { return n[0] == c; });
    ASSERT_NE(first, imena.end());
    EXPECT_EQ(ImenaKartinok::VernutImyaSpritePoBukve(c), *first);
  }
}

// Every shuffle moves every name, loses none, and leaves one single cycle.
TEST_F(ImenaKartinokTest, ShuffleMovesEveryNameAndKeepsThemAll) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const std::vector<std::string> before = ImenaKartinok::massivImenKartinok();
    ImenaKartinok::PeremeshatMassivImen();
    const std::vector<std::string>& after = ImenaKartinok::massivImenKartinok();
    ASSERT_EQ(after.size(), 146u);
    std::map<std::string, int> gdeBylo;
    for (int i = 0; i < 146; ++i) gdeBylo[before[static_cast<std::size_t>(i)]] = i;
    for (int i = 0; i < 146; ++i) {
      ASSERT_NE(after[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)]) << "stayed at " << i;
      ASSERT_EQ(gdeBylo.count(after[static_cast<std::size_t>(i)]), 1u);
    }
    // Follow where each position's name came from: one cycle through all 146 positions.
    int i = 0, length = 0;
    do {
      i = gdeBylo[after[static_cast<std::size_t>(i)]];
      ++length;
    } while (i != 0 && length <= 146);
    EXPECT_EQ(length, 146);
  }
}

// Successive calls walk the current order from position 0, and the cursor wraps from 145 to 0,
// skipping the names of the letter asked for.
TEST_F(ImenaKartinokTest, CursorWrapsAndSkipsTheLetterAskedFor) {
  ImenaKartinok::PeremeshatMassivImen();
  for (int i = 0; i < 146; ++i) {
    SpriteRef s = ImenaKartinok::VernutRandomSprite(kNoLetter);
    ASSERT_EQ(ImenaKartinok::indexMassivSpritov(), i);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->path, Imya(i));
  }
  ImenaKartinok::VernutRandomSprite(kNoLetter);
  EXPECT_EQ(ImenaKartinok::indexMassivSpritov(), 0) << "from 145 the cursor wraps to 0";
  // From 145 the next look is at 0; names of the letter asked for are passed over.
  ImenaKartinok::ResetForTests();
  for (int i = 0; i < 146; ++i) ImenaKartinok::VernutRandomSprite(kNoLetter);
  ASSERT_EQ(ImenaKartinok::indexMassivSpritov(), 145);
  SpriteRef s = ImenaKartinok::VernutRandomSprite(u'A');
  EXPECT_EQ(ImenaKartinok::indexMassivSpritov(), 4);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->path, "bag");
}

// Three calls for c give three different names, none of them a c name.
TEST_F(ImenaKartinokTest, ThreeCallsForCGiveThreeOtherNames) {
  // In the starting order, from just before the c row: the walk jumps over all 17 c names.
  for (int i = 0; i < 18; ++i) ImenaKartinok::VernutRandomSprite(kNoLetter);
  ASSERT_EQ(ImenaKartinok::indexMassivSpritov(), 17);
  std::vector<std::string> got;
  for (int i = 0; i < 3; ++i) got.push_back(ImenaKartinok::VernutRandomSprite(u'c')->path);
  EXPECT_EQ(got, (std::vector<std::string>{"deer", "dog", "doll"}));

  // In a shuffled order, wherever the cursor stands.
  ImenaKartinok::PeremeshatMassivImen();
  for (int start = 0; start < 146; start += 7) {
    got.clear();
    for (int i = 0; i < 3; ++i) got.push_back(ImenaKartinok::VernutRandomSprite(u'c')->path);
    for (const std::string& n : got) EXPECT_NE(n[0], 'c') << n;
    EXPECT_NE(got[0], got[1]);
    EXPECT_NE(got[1], got[2]);
    EXPECT_NE(got[0], got[2]);
  }
}

// The order and the cursor are the process's: a scene change keeps both.
TEST_F(ImenaKartinokTest, TableOutlivesSceneChanges) {
  LoadSceneText(kScene, "First");
  Frames(2);
  ImenaKartinok::PeremeshatMassivImen();
  for (int i = 0; i < 5; ++i) ImenaKartinok::VernutRandomSprite(kNoLetter);
  const std::vector<std::string> order = ImenaKartinok::massivImenKartinok();

  LoadSceneText(kScene, "Second");
  Frames(2);
  EXPECT_EQ(ImenaKartinok::massivImenKartinok(), order);
  EXPECT_EQ(ImenaKartinok::indexMassivSpritov(), 4);
  EXPECT_EQ(ImenaKartinok::VernutRandomSprite(kNoLetter)->path, order[5]);
}

// The letters a name can be heard to begin with besides its own, in either case; others are not.
TEST(ImenaKartinokZvuchit, SoundAlikeLetters) {
  struct Case {
    const char* imya;
    char16_t bukva;
    bool zvuchit;
  } cases[] = {
      {"camel", u'K', true},  {"cat", u'k', true},     {"carrot", u'S', false}, {"kangaroo", u'C', true},
      {"key", u'Q', false},   {"quail", u'K', true},   {"queen", u'C', true},   {"giraffe", u'J', true},
      {"goat", u'j', true},   {"jaguar", u'G', true},  {"jam", u'D', false},    {"eight", u'A', true},
      {"egg", u'A', false},   {"one", u'W', true},     {"orange", u'W', false}, {"x-ray fish", u'E', true},
      {"unicorn", u'Y', true}, {"umbrella", u'Y', false}, {"chick", u'T', false}, {"dog", u'T', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.imya);
    EXPECT_EQ(ImenaKartinok::ZvuchitNaBukvu(c.imya, c.bukva), c.zvuchit);
  }
}

}  // namespace
