#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/PrefsStore.h"
#include "support/EngineFixture.h"

namespace {
namespace fs = std::filesystem;
using zv::PrefsStore;
using zvtest::ReadFile;
using zvtest::WriteFile;

class PrefsStoreTest : public ::testing::Test {
 protected:
  zvtest::TempDir tmp;
  // In a folder that does not exist yet: the store makes it.
  std::string file = tmp.File("config/zoravik/settings.json");
  std::vector<std::string> log;
  PrefsStore::LogFn Log() {
    return [this](const std::string& s) { log.push_back(s); };
  }
  std::vector<std::string> FolderContents() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(fs::path(file).parent_path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Values, their types and deletions survive a restart: a second store on the same file reads them.
TEST_F(PrefsStoreTest, ValuesSurviveARestart) {
  {
    PrefsStore s(file, Log());
    s.SetInt("MusicOn", 1);
    s.SetInt("MusicOn", 0);
    s.SetInt("kolichestvoMain", -2147483647 - 1);
    s.SetString("Language", "Russian");
    s.SetString("Note", "Русский \"quoted\"\n");
    s.SetInt("UjeOcenili", 1);
    s.DeleteKey("UjeOcenili");
  }
  PrefsStore s(file, Log());
  EXPECT_EQ(s.GetInt("MusicOn"), std::optional<int>(0));
  EXPECT_EQ(s.GetInt("kolichestvoMain"), std::optional<int>(-2147483647 - 1));
  EXPECT_EQ(s.GetString("Language"), std::optional<std::string>("Russian"));
  EXPECT_EQ(s.GetString("Note"), std::optional<std::string>("Русский \"quoted\"\n"));
  EXPECT_FALSE(s.HasKey("UjeOcenili"));
  EXPECT_FALSE(s.GetInt("UjeOcenili").has_value());
  // A key of the other type is absent for that getter, though the key exists.
  EXPECT_TRUE(s.HasKey("Language"));
  EXPECT_FALSE(s.GetInt("Language").has_value());
  EXPECT_FALSE(s.GetString("MusicOn").has_value());
  EXPECT_TRUE(log.empty()) << log.front();
}

// A missing file is an empty store, silently, and nothing is written until something changes.
TEST_F(PrefsStoreTest, MissingFileIsEmptyAndSilent) {
  PrefsStore s(file, Log());
  EXPECT_FALSE(s.HasKey("MusicOn"));
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(fs::exists(file));
}

// The file holds exactly the documented shape, and writing leaves no temp file beside it.
TEST_F(PrefsStoreTest, WritesTheDocumentedFormatAndNoTempFiles) {
  PrefsStore s(file, Log());
  for (int i = 0; i < 5; ++i) s.SetInt("MusicOn", i % 2);
  s.SetString("Language", "Russian");
  auto doc = nlohmann::json::parse(ReadFile(file));
  EXPECT_EQ(doc,
            nlohmann::json::parse(R"({"format":1,"values":{"MusicOn":{"int":0},"Language":{"string":"Russian"}}})"));
  EXPECT_EQ(FolderContents(), std::vector<std::string>{"settings.json"});
}

// A file that is not what the store writes is reported once, naming the file; it is moved aside with
// its content kept; the store starts empty, stays usable and writes a good file afterwards.
TEST_F(PrefsStoreTest, BrokenFileIsReportedOnceAndMovedAside) {
  struct Case {
    const char* name;
    const char* content;
    const char* says;  // a fragment of the message
  } cases[] = {
      {"bad JSON", R"({"format":1,"values":{"MusicOn":{"int":1})", "line 1, column"},
      {"empty file", "", "line 1, column 1"},
      {"an array", R"([{"format":1}])", "array"},
      {"no format", R"({"values":{}})", "format"},
      {"newer format", R"({"format":2,"values":{"MusicOn":{"int":1}}})", "newer"},
      {"format as text", R"({"format":"1","values":{}})", "format"},
      {"values an array", R"({"format":1,"values":[]})", "values"},
      {"int holding a string", R"({"format":1,"values":{"MusicOn":{"int":"1"}}})", "values.MusicOn"},
      {"int holding a fraction", R"({"format":1,"values":{"MusicOn":{"int":1.5}}})", "values.MusicOn"},
      {"int too large", R"({"format":1,"values":{"MusicOn":{"int":2147483648}}})", "values.MusicOn"},
      {"int too small", R"({"format":1,"values":{"MusicOn":{"int":-2147483649}}})", "values.MusicOn"},
      {"string holding a number", R"({"format":1,"values":{"Language":{"string":7}}})", "values.Language"},
      {"bare value", R"({"format":1,"values":{"MusicOn":1}})", "values.MusicOn"},
      {"unknown type", R"({"format":1,"values":{"MusicOn":{"bool":true}}})", "values.MusicOn"},
      {"two types", R"({"format":1,"values":{"MusicOn":{"int":1,"string":"a"}}})", "values.MusicOn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zvtest::TempDir dir;
    std::string f = dir.File("settings.json");
    WriteFile(f, c.content);
    std::vector<std::string> lines;
    auto store = std::make_unique<PrefsStore>(f, [&](const std::string& s) { lines.push_back(s); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(f), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(f));
    EXPECT_EQ(ReadFile(f + ".broken"), c.content);
    EXPECT_FALSE(store->HasKey("MusicOn"));
    EXPECT_FALSE(store->HasKey("Language"));

    store->SetInt("MusicOn", 1);
    store.reset();
    PrefsStore again(f, [&](const std::string& s) { lines.push_back(s); });
    EXPECT_EQ(again.GetInt("MusicOn"), std::optional<int>(1));
    EXPECT_EQ(lines.size(), 1u);
  }
}

// A file moved aside earlier is never overwritten: the next broken file takes the next free name.
TEST_F(PrefsStoreTest, MovedAsideFilesAreKept) {
  fs::create_directories(fs::path(file).parent_path());
  const char* contents[] = {"first {", "second [", "third"};
  for (const char* c : contents) {
    WriteFile(file, c);
    PrefsStore s(file, Log());
  }
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(ReadFile(file + ".broken"), "first {");
  EXPECT_EQ(ReadFile(file + ".broken.2"), "second [");
  EXPECT_EQ(ReadFile(file + ".broken.3"), "third");
}

// A write that cannot happen is reported once, however many changes fail, and the values stay in memory.
TEST_F(PrefsStoreTest, WriteFailureIsReportedOnceAndKeepsValues) {
  // A plain file where the folder should be: no folder can be made there, whoever runs the test.
  WriteFile(tmp.File("blocker"), "");
  std::string f = tmp.File("blocker/zoravik/settings.json");
  PrefsStore s(f, Log());
  s.SetInt("MusicOn", 1);
  s.SetString("Language", "Russian");
  s.DeleteKey("MusicOn");
  s.SetInt("kolichestvoMain", 3);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find(f), std::string::npos) << log[0];
  EXPECT_EQ(s.GetString("Language"), std::optional<std::string>("Russian"));
  EXPECT_EQ(s.GetInt("kolichestvoMain"), std::optional<int>(3));
  EXPECT_FALSE(s.HasKey("MusicOn"));
}

// The default file lives under XDG_CONFIG_HOME when that is an absolute path, else under HOME/.config.
TEST(PrefsStoreDefaultFile, FollowsXdgThenHome) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  } saved[] = {{"XDG_CONFIG_HOME", {}}, {"HOME", {}}};
  for (auto& s : saved)
    if (const char* v = getenv(s.name)) s.value = v;

  struct Case {
    const char* xdg;  // null: unset
    const char* home;
    const char* expected;
  } cases[] = {
      {"/x/cfg", "/home/a", "/x/cfg/zoravik/settings.json"},
      {nullptr, "/home/a", "/home/a/.config/zoravik/settings.json"},
      {"", "/home/a", "/home/a/.config/zoravik/settings.json"},
      {"relative/cfg", "/home/a", "/home/a/.config/zoravik/settings.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    if (c.xdg)
      setenv("XDG_CONFIG_HOME", c.xdg, 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(PrefsStore::DefaultFile(), c.expected);
  }
  for (auto& s : saved) {
    if (s.value)
      setenv(s.name, s.value->c_str(), 1);
    else
      unsetenv(s.name);
  }
}

}  // namespace
