// Input that the readers must refuse as a fault of the file, with its place, and never throw on:
// numbers past a double, nesting past the limit, mistyped fixed fields, numbers a script cannot mean.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/InputScript.h"
#include "engine/core/JsonFile.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Trace.h"
#include "support/EngineFixture.h"

namespace {
namespace fs = std::filesystem;

std::string Nested(int depth, const std::string& inner = "0") {
  return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

// Every failure is false with "line L, column C: <what>", whatever kind of failure the parser has.
TEST(ParseJsonText, EveryKindOfFailureIsAFaultWithItsPlace) {
  struct Case {
    std::string text;
    const char* expected;  // the whole message, or null when the text is good
  } cases[] = {
      {R"({"a": 1e400})", "line 1, column 7: the number 1e400 is too big"},
      {"{\"a\": [1,\n  -2E+999]}", "line 2, column 3: the number -2E+999 is too big"},
      {"[1" + std::string(400, '0') + "]", "line 1, column 2: the number 100000000000000000000000... is too big"},
      {R"({"a": 1e-400, "b": 1.7976931348623157e308})", nullptr},  // underflow is 0; the largest double is fine
      {R"({"a": "1e400 [[[[ \" {{{{"})", nullptr},                 // inside a string nothing counts
      {Nested(zv::kMaxJsonDepth), nullptr},
      {Nested(zv::kMaxJsonDepth + 1), "line 1, column 65: nested deeper than 64 levels"},
      {"{\"a\":" + Nested(100000), "line 1, column 69: nested deeper than 64 levels"},
      {R"({"a": })", "line 1, column 7: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    nlohmann::json v;
    std::string error;
    bool ok = false;
    ASSERT_NO_THROW(ok = zv::ParseJsonText(c.text, v, error));
    if (!c.expected) {
      EXPECT_TRUE(ok) << error;
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error, c.expected);
    }
  }
}

// A message quotes a value flat and short, whatever its depth or length.
TEST(JsonExcerpt, ShortAndFlat) {
  EXPECT_EQ(zv::JsonExcerpt(nlohmann::json::parse(Nested(60))), "a list");
  EXPECT_EQ(zv::JsonExcerpt(nlohmann::json::parse(R"({"a":{"b":1}})")), "an object");
  EXPECT_EQ(zv::JsonExcerpt(nlohmann::json("1")), "\"1\"");
  EXPECT_EQ(zv::JsonExcerpt(nlohmann::json(std::string(100, 'x'))), "\"" + std::string(39, 'x') + "...");
  // A cut never splits a character: 19 two-byte letters after the quote, not 19 and a half.
  std::string cyrillic;
  for (int i = 0; i < 50; ++i) cyrillic += "ж";
  std::string expected = "\"";
  for (int i = 0; i < 19; ++i) expected += "ж";
  EXPECT_EQ(zv::JsonExcerpt(nlohmann::json(cyrillic)), expected + "...");
}

// The scene list refuses a mistyped or overflowing field as not a list, instead of throwing.
TEST(SceneList, FaultyListsAreRefused) {
  zvtest::TempDir tmp;
  const char* cases[] = {
      R"({"format": "1", "scenes": ["A"]})",
      R"({"format": 1e400, "scenes": ["A"]})",
      R"({"format": 1, "scenes": {"A": 1}})",
      R"({"format": [1], "scenes": ["A"]})",
      R"(["format", 1])",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    zvtest::WriteFile(tmp.File("scenes/list.json"), text);
    zv::SceneSystem scenes;
    bool ok = true;
    ASSERT_NO_THROW(ok = scenes.LoadList(tmp.path()));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(scenes.names().empty());
  }
}

// Every entry of the scene list is a plain scene name in scenes/: a number, a null or a path (out of
// the folder, from the root, into a subfolder) refuses the list as a fault of the file, with the
// entry's place, instead of being skipped (which shifts every later scene's number) or read.
TEST(SceneList, EntriesArePlainNamesOrTheListIsRefused) {
  zvtest::TempDir tmp;
  zvtest::WriteFile(tmp.File("outside.json"), R"({"format":1,"objects":[]})");
  struct Case {
    const char* entries;
    const char* says;  // the log line after "list.json: ", or null when the list is taken
  } cases[] = {
      {R"("A", 2, "B")", "scenes[1]: expected a scene's name, found 2"},
      {R"("A", null)", "scenes[1]: expected a scene's name, found null"},
      {R"(["A"])", "scenes[0]: expected a scene's name, found a list"},
      {R"("../outside")", "scenes[0]: '../outside': a scene's name is a plain name in scenes/, without '/', '\\' or ':'"},
      {R"("A", "/etc/passwd")", "scenes[1]: '/etc/passwd': a scene's name is a plain name in scenes/, without '/', '\\' or ':'"},
      {R"("sub/A")", "scenes[0]: 'sub/A': a scene's name is a plain name in scenes/, without '/', '\\' or ':'"},
      {R"("..\\outside")", "scenes[0]: '..\\outside': a scene's name is a plain name in scenes/, without '/', '\\' or ':'"},
      {R"("..")", "scenes[0]: '..' is not a scene's name"},
      {R"("")", "scenes[0]: an empty name"},
      {R"("_Main", "A b", "Ё..ж", "...")", nullptr},
  };
  std::vector<std::string> logs;
  zv::trace::SetSink([&](const std::string& l) {
    auto j = nlohmann::json::parse(l);
    if (j["ev"] == "log") logs.push_back(j["text"]);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    logs.clear();
    zvtest::WriteFile(tmp.File("scenes/list.json"), std::string(R"({"format": 1, "scenes": [)") + c.entries + "]}");
    zv::SceneSystem scenes;
    const bool ok = scenes.LoadList(tmp.path());
    if (!c.says) {
      EXPECT_TRUE(ok);
      EXPECT_TRUE(logs.empty()) << logs[0];
      EXPECT_EQ(scenes.names().size(), 4u);
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(scenes.names().empty());
    EXPECT_EQ(logs, (std::vector<std::string>{tmp.File("scenes/list.json") + ": " + c.says}));
  }
  // A list that cannot be read says why.
  fs::remove(tmp.File("scenes/list.json"));
  fs::create_directory(tmp.File("scenes/list.json"));
  logs.clear();
  EXPECT_FALSE(zv::SceneSystem().LoadList(tmp.path()));
  EXPECT_EQ(logs, (std::vector<std::string>{tmp.File("scenes/list.json") + ": is a folder, not a file"}));
  fs::remove(tmp.File("scenes/list.json"));
  logs.clear();
  EXPECT_FALSE(zv::SceneSystem().LoadList(tmp.path()));
  EXPECT_EQ(logs, (std::vector<std::string>{tmp.File("scenes/list.json") + ": cannot be read: no such file"}));
  zv::trace::SetSink(nullptr);
}

// Every number of a script is checked: a time, point, finger or size that is not a finite number in
// its range is refused with the line, never converted.
TEST(InputScript, BadNumbersAreRefusedWithTheLine) {
  struct Case {
    const char* line;
    const char* error;  // null: taken
  } cases[] = {
      {"nan tap @0,0", "expected a time in seconds, got 'nan'"},
      {"inf tap @0,0", "expected a time in seconds, got 'inf'"},
      {"1e400 tap @0,0", "expected a time in seconds, got '1e400'"},
      {"1e7 tap @0,0", "expected a time in seconds, got '1e7'"},
      {"0x10 tap @0,0", "expected a time in seconds, got '0x10'"},
      {"1 tap @nan,0", "tap needs an object path or @x,y"},
      {"1 tap @0,1e30", "tap needs an object path or @x,y"},
      {"1 drag @0,0 @inf,0", "drag needs two targets: object paths or @x,y"},
      {"1 down @0,0 finger 1e10", "expected a finger number from 0 to 31"},
      {"1 down @0,0 finger nan", "expected a finger number from 0 to 31"},
      {"1 down @0,0 finger -1", "expected a finger number from 0 to 31"},
      {"1 down @0,0 finger 1.5", "expected a finger number from 0 to 31"},
      {"1 resize 1e10 800", "resize needs a width and a height in whole pixels, from 1 to 16384"},
      {"1 resize inf 800", "resize needs a width and a height in whole pixels, from 1 to 16384"},
      {"1 resize 800 nan", "resize needs a width and a height in whole pixels, from 1 to 16384"},
      {"1 resize 800 0", "resize needs a width and a height in whole pixels, from 1 to 16384"},
      {"1.5 down @-2.5,1e2 finger 31", nullptr},
      {"2 resize 16384 1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto parsed = zv::ParseInputScript(std::string("# a comment\n") + c.line + "\n", "s.txt");
    if (!c.error) {
      EXPECT_TRUE(parsed.errors.empty()) << parsed.errors[0];
      EXPECT_EQ(parsed.commands.size(), 1u);
    } else {
      ASSERT_EQ(parsed.errors.size(), 1u);
      EXPECT_EQ(parsed.errors[0], std::string("s.txt:2: ") + c.error);
      EXPECT_TRUE(parsed.commands.empty());
    }
  }
}

// A script saved with a byte-order mark reads as one without; a file that is not a script at all
// stops after a few errors; what a message quotes of the script is cut short.
TEST(InputScript, ByteOrderMarkLongWordsAndBinaryFiles) {
  auto bom = zv::ParseInputScript("\xEF\xBB\xBF" "1.5 tap @0,0\n", "s.txt");
  EXPECT_TRUE(bom.errors.empty()) << bom.errors[0];
  ASSERT_EQ(bom.commands.size(), 1u);
  EXPECT_EQ(bom.commands[0].time, 1.5);

  auto word = zv::ParseInputScript(std::string(1 << 20, 'x') + " tap @0,0\n1 " + std::string(1 << 20, 'y') + "\n", "s.txt");
  ASSERT_EQ(word.errors.size(), 2u);
  EXPECT_EQ(word.errors[0], "s.txt:1: expected a time in seconds, got '" + std::string(60, 'x') + "...'");
  EXPECT_EQ(word.errors[1], "s.txt:2: unknown command '" + std::string(60, 'y') + "...'");

  std::string binary;
  for (long i = 0; i < 1 << 20; ++i) binary += static_cast<char>((i * 7919) % 251 + 1 == 0x23 ? 0x78 : (i * 7919) % 251 + 1);
  auto junk = zv::ParseInputScript(binary, "s.bin");
  ASSERT_EQ(junk.errors.size(), 11u);
  EXPECT_NE(junk.errors.back().find(": too many errors; the rest is not read"), std::string::npos) << junk.errors.back();
  for (const auto& e : junk.errors) EXPECT_LT(e.size(), 200u);
}

}  // namespace
