/*
 * Writes small JSON phrase tables to a temporary folder, loads them and checks what the table
 * answers per phrase and language. The fixture's loader writes the text to one fixed path and
 * collects reported lines in a log, so a test can load repeatedly into the same table. That log
 * grows across loads until a test clears it. The tests cover lookups, refusal of faulty input, a
 * missing file and replacement on reload.
 */
#include <gtest/gtest.h>

#include "engine/core/LocalizationTable.h"
#include "support/EngineFixture.h"

namespace {
using zvtest::WriteFile;

// A plain string gives a phrase only text, while an object can give a clip, with or without text.
constexpr const char* kTable = R"({ "format": 1, "phrases": {
  "Exit": { "English": "Press Back again to exit", "Russian": "Нажмите ещё раз, чтобы выйти" },
  "Praise1": { "English": { "clip": "Sound/en/praise_1" },
               "Russian": { "clip": "Sound/ru/praise_1", "text": "Молодец!" } },
  "OnlyEnglish": { "English": "Hello" }
} })";

class LocalizationTableTest : public ::testing::Test {
 protected:
  // Must stay declared before the path below, whose initialiser calls it.
  zvtest::TempDir tmp;
  std::string file = tmp.File("strings/strings.json");
  std::vector<std::string> log;
  zv::LocalizationTable table;
  bool Load(const std::string& text) {
    WriteFile(file, text);
    return table.Load(file, [this](const std::string& s) { log.push_back(s); });
  }
};

// Each phrase gives its text and clip path per language; what the table lacks is empty.
TEST_F(LocalizationTableTest, TextsAndClipsPerLanguage) {
  ASSERT_TRUE(Load(kTable));
  struct Case {
    const char* phrase;
    const char* language;
    const char* text;
    const char* clip;
  } cases[] = {
      {"Exit", "English", "Press Back again to exit", ""},
      {"Exit", "Russian", "Нажмите ещё раз, чтобы выйти", ""},
      {"Praise1", "English", "", "Sound/en/praise_1"},
      {"Praise1", "Russian", "Молодец!", "Sound/ru/praise_1"},
      {"OnlyEnglish", "Russian", "", ""},
      {"Exit", "russian", "", ""},
      {"Missing", "English", "", ""},
      {"exit", "English", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phrase) + " / " + c.language);
    // There is no fallback: OnlyEnglish in Russian gives empty text, not "Hello". Names match by
    // exact case, so "exit" and "russian" find nothing.
    EXPECT_EQ(table.Text(c.phrase, c.language), c.text);
    EXPECT_EQ(table.ClipPath(c.phrase, c.language), c.clip);
  }
  EXPECT_TRUE(table.Has("OnlyEnglish"));
  EXPECT_FALSE(table.Has("Missing"));
  EXPECT_TRUE(log.empty());
}

// A faulty table is refused whole, each fault reported once with the file and its place.
TEST_F(LocalizationTableTest, FaultyTableIsReportedAndEmpty) {
  struct Case {
    const char* name;
    std::string text;
    // Order matters, since fragment i is sought in log line i.
    std::vector<std::string> says;  // one fragment per expected line
  } cases[] = {
      {"bad JSON", "{ \"format\": 1,\n  \"phrases\": { \"Exit\": { \"English\": \"x\" } }\n", {": line 3, column 1: "}},
      {"an array", "[]", {"object at the top"}},
      {"a number too big", R"({"format":1,"phrases":{"Exit":{"English":"x","Count":1e400}}})",
       {": line 1, column 54: the number 1e400 is too big"}},
      {"nested too deep", R"({"format":)" + std::string(200, '[') + std::string(200, ']') + R"(,"phrases":{}})",
       {": line 1, column 74: nested deeper than 64 levels"}},
      {"a deep unknown format", R"({"format":)" + std::string(60, '[') + std::string(60, ']') + R"(,"phrases":{}})",
       {"unknown format a list, expected 1"}},
      {"newer format", R"({"format":2,"phrases":{"Exit":{"English":"x"}}})", {"format"}},
      {"no phrases", R"({"format":1})", {"phrases"}},
      {"phrase not an object", R"({"format":1,"phrases":{"Exit":{"English":"x"},"Bad":"y"}})", {"phrases.Bad"}},
      {"text a number", R"({"format":1,"phrases":{"Exit":{"English":"x","Russian":5}}})", {"phrases.Exit.Russian"}},
      {"clip not a string",
       R"({"format":1,"phrases":{"Exit":{"English":"x"},"P":{"English":{"clip":["a"]}}}})",
       {"phrases.P.English.clip"}},
      {"every fault once",
       R"({"format":1,"extra":0,"phrases":{"Exit":{"English":"x"},"P":{"English":{"clp":"a"},"Russian":{}}}})",
       {"\"extra\"", "phrases.P.English: unknown field \"clp\"", "phrases.P.Russian"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    // Loading a good table first proves that a refused load also drops the phrases held before. It
    // must log nothing, or the count below would be off. In the depth case the outer object is
    // level 1, so the 64th bracket, at column 10 + 64 = 74, is level 65; sixty brackets stay
    // within the limit and reach the format check.
    ASSERT_TRUE(Load(kTable));
    EXPECT_FALSE(Load(c.text));
    EXPECT_FALSE(table.Has("Exit"));
    EXPECT_EQ(table.Text("Exit", "English"), "");
    // Stops here on a mismatch, which keeps the index into the expected fragments in range.
    ASSERT_EQ(log.size(), c.says.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
      // Searching backwards from position 0 matches only a prefix.
      EXPECT_EQ(log[i].rfind(file + ": ", 0), 0u) << log[i];
      EXPECT_NE(log[i].find(c.says[i]), std::string::npos) << log[i];
    }
  }
}

// A missing table file is reported once and leaves no phrases.
TEST_F(LocalizationTableTest, MissingFileIsReportedOnce) {
  // Bypasses the fixture's loader, which would create the file.
  EXPECT_FALSE(table.Load(tmp.File("nowhere/strings.json"), [this](const std::string& s) { log.push_back(s); }));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find(tmp.File("nowhere/strings.json")), std::string::npos);
  EXPECT_FALSE(table.Has("Exit"));
}

// Loading again replaces the table: phrases the new file lacks are gone.
TEST_F(LocalizationTableTest, ReloadReplaces) {
  ASSERT_TRUE(Load(kTable));
  ASSERT_TRUE(Load(R"({"format":1,"phrases":{"Exit":{"English":"Bye"}}})"));
  EXPECT_EQ(table.Text("Exit", "English"), "Bye");
  // Languages are not merged either: Exit survives the reload, but its Russian text does not.
  EXPECT_EQ(table.Text("Exit", "Russian"), "");
  EXPECT_FALSE(table.Has("Praise1"));
}

}  // namespace
