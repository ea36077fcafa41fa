#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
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
  static std::vector<std::string> FolderContentsOf(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> FolderContents() const { return FolderContentsOf(fs::path(file).parent_path()); }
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
    std::string content;
    const char* says;  // a fragment of the message
  } cases[] = {
      // A number beyond a double is not a syntax error to the parser, but it is a fault of the file all the same.
      {"a number too large for a double", R"({"format":1,"values":{"MusicOn":{"int":1e400}}})", "1e400"},
      {"format too large for a double", R"({"format":-1e400,"values":{}})", "1e400"},
      {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), "array"},
      {"larger than a settings file can be",
       R"({"format":1,"values":{"Note":{"string":")" + std::string(PrefsStore::kMaxFileSize, 'a') + "\"}}}",
       "larger"},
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

// A path that is not a regular file is reported once and neither read nor written over: a FIFO does not
// block the start, a link to an endless device is not read, and changes stay in memory.
TEST_F(PrefsStoreTest, PathThatIsNotARegularFileIsNeitherReadNorReplaced) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* says;
  } cases[] = {
      {"a FIFO", [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, "not a regular file"},
      {"a link to a FIFO",
       [](const std::string& f) {
         ASSERT_EQ(mkfifo((f + ".fifo").c_str(), 0600), 0);
         fs::create_symlink(f + ".fifo", f);
       },
       "not a regular file"},
      {"a link to /dev/zero", [](const std::string& f) { fs::create_symlink("/dev/zero", f); }, "not a regular file"},
      {"a link to /dev/null", [](const std::string& f) { fs::create_symlink("/dev/null", f); }, "not a regular file"},
      {"a folder", [](const std::string& f) { fs::create_directory(f); }, "folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zvtest::TempDir dir;
    std::string f = dir.File("settings.json");
    c.make(f);
    const auto before = fs::symlink_status(f).type();
    std::vector<std::string> lines;
    // On a thread, so that a start that hangs fails the case instead of the whole run.
    auto start = std::async(std::launch::async, [&] {
      return std::make_unique<PrefsStore>(f, [&](const std::string& s) { lines.push_back(s); });
    });
    if (start.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // Release a reader stuck on the FIFO so that the thread can end.
      int w = open(f.c_str(), O_WRONLY | O_NONBLOCK);
      if (w >= 0) close(w);
      start.wait();
      ADD_FAILURE() << "the start hung";
      continue;
    }
    auto store = start.get();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(f), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    store->SetInt("MusicOn", 1);
    store->SetString("Language", "Russian");
    EXPECT_EQ(store->GetInt("MusicOn"), std::optional<int>(1));
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(fs::symlink_status(f).type(), before);
    EXPECT_FALSE(fs::exists(f + ".broken"));
  }
}

// A settings file that is a link to a regular file (kept in another folder, say) is written where
// the link points: the link stays, and its target has the new settings.
TEST_F(PrefsStoreTest, ALinkToAFileIsWrittenThroughToItsTarget) {
  struct Case {
    const char* name;
    std::function<std::string(const zvtest::TempDir&)> make;  // makes the link, gives the file it ends at
  } cases[] = {
      {"a relative link",
       [](const zvtest::TempDir& d) {
         fs::create_directory(d.File("kept"));
         fs::create_symlink("kept/real.json", d.File("settings.json"));
         return d.File("kept/real.json");
       }},
      {"an absolute link",
       [](const zvtest::TempDir& d) {
         fs::create_symlink(d.File("real.json"), d.File("settings.json"));
         return d.File("real.json");
       }},
      {"a link to a link",
       [](const zvtest::TempDir& d) {
         fs::create_symlink("middle.json", d.File("settings.json"));
         fs::create_symlink("real.json", d.File("middle.json"));
         return d.File("real.json");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zvtest::TempDir dir;
    const std::string real = c.make(dir);
    zvtest::WriteFile(real, R"({"format":1,"values":{"MusicOn":{"int":0}}})");
    const std::string f = dir.File("settings.json");
    std::vector<std::string> lines;
    {
      PrefsStore store(f, [&](const std::string& s) { lines.push_back(s); });
      EXPECT_EQ(store.GetInt("MusicOn"), std::optional<int>(0));
      store.SetInt("MusicOn", 1);
    }
    EXPECT_TRUE(lines.empty()) << lines[0];
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(f)));
    EXPECT_NE(zvtest::ReadFile(real).find(R"("MusicOn":{"int":1})"), std::string::npos) << zvtest::ReadFile(real);
    EXPECT_EQ(PrefsStore(f, nullptr).GetInt("MusicOn"), std::optional<int>(1));
  }
}

// File operations that fail as the test asks; everything else is the system's.
struct FailingFiles : zv::PrefsFiles {
  int openErrno = 0, readErrno = 0;
  int Open(const std::string& path, int flags) override {
    if (openErrno) {
      errno = openErrno;
      return -1;
    }
    return PrefsFiles::Open(path, flags);
  }
  ssize_t Read(int fd, void* buf, std::size_t n) override {
    if (readErrno) {
      errno = readErrno;
      return -1;
    }
    return PrefsFiles::Read(fd, buf, n);
  }
};

// A file that cannot be read may hold good settings: it is reported once and never written over, and the
// changes of this run are kept in memory.
TEST_F(PrefsStoreTest, UnreadableFileIsNeverWrittenOver) {
  struct Case {
    const char* name;
    int openErrno, readErrno;
    const char* says;
  } cases[] = {
      {"no permission", EACCES, 0, std::strerror(EACCES)},
      {"a read error", 0, EIO, std::strerror(EIO)},
      {"a link loop", ELOOP, 0, std::strerror(ELOOP)},
  };
  const std::string content = R"({"format":1,"values":{"MusicOn":{"int":0}}})";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zvtest::TempDir dir;
    std::string f = dir.File("settings.json");
    WriteFile(f, content);
    FailingFiles files;
    files.openErrno = c.openErrno;
    files.readErrno = c.readErrno;
    std::vector<std::string> lines;
    PrefsStore s(f, [&](const std::string& l) { lines.push_back(l); }, files);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(f), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    EXPECT_FALSE(s.HasKey("MusicOn"));
    s.SetInt("MusicOn", 1);
    s.SetString("Language", "Russian");
    s.DeleteKey("Language");
    EXPECT_EQ(s.GetInt("MusicOn"), std::optional<int>(1));
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(ReadFile(f), content);
    EXPECT_EQ(FolderContentsOf(dir.path()), std::vector<std::string>{"settings.json"});
  }
}

// The same with real permissions, where the test is not run by a user who can read anything.
TEST_F(PrefsStoreTest, FileWithoutReadPermissionIsNeverWrittenOver) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  const std::string content = R"({"format":1,"values":{"MusicOn":{"int":0}}})";
  fs::create_directories(fs::path(file).parent_path());
  WriteFile(file, content);
  fs::permissions(file, fs::perms::owner_write);
  {
    PrefsStore s(file, Log());
    s.SetInt("MusicOn", 1);
    EXPECT_EQ(s.GetInt("MusicOn"), std::optional<int>(1));
  }
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(file), content);
  EXPECT_EQ(log.size(), 1u);
}

// Temp files left by a write that was killed before its rename are removed at the start; only names of the
// store's own pattern, regular files, and old enough that no other instance can be writing them.
TEST_F(PrefsStoreTest, StaleTempFilesAreRemovedAtStart) {
  struct Entry {
    const char* name;
    bool folder;
    bool old;
    bool removed;
  } entries[] = {
      {"settings.json.tmp.AbC123", false, true, true},
      {"settings.json.tmp.zzzzzz", false, true, true},
      {"settings.json.tmp.XyZ789", false, false, false},  // fresh: perhaps another instance's
      {"settings.json.tmp.ab", false, true, false},
      {"settings.json.tmp.AbC1234", false, true, false},
      {"settings.json.tmp.Ab-123", false, true, false},
      {"other.json.tmp.AbC123", false, true, false},
      {"settings.json.broken", false, true, false},
      {"settings.json.tmp.Dir123", true, true, false},
  };
  fs::path dir = fs::path(file).parent_path();
  fs::create_directories(dir);
  const std::string content = R"({"format":1,"values":{"MusicOn":{"int":1}}})";
  WriteFile(file, content);
  for (const Entry& e : entries) {
    fs::path p = dir / e.name;
    if (e.folder)
      fs::create_directory(p);
    else
      WriteFile(p.string(), "{\"format\":1,");
    if (e.old) fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  PrefsStore s(file, Log());
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_EQ(s.GetInt("MusicOn"), std::optional<int>(1));
  for (const Entry& e : entries) EXPECT_EQ(fs::exists(dir / e.name), !e.removed) << e.name;
  EXPECT_EQ(ReadFile(file), content);
}

// A known key holding what it cannot hold is absent, with one line for the whole file; the other values are
// read and the file stays where it is.
TEST_F(PrefsStoreTest, KnownKeysWithBadValuesAreAbsentAndTheFileIsKept) {
  struct Case {
    const char* name;
    const char* values;
    std::vector<const char*> bad;  // the keys named in the line, absent afterwards
  } cases[] = {
      {"MusicOn as a string", R"("MusicOn":{"string":"on"},"Language":{"string":"Russian"})", {"MusicOn"}},
      {"MusicOn above 1", R"("MusicOn":{"int":2},"Language":{"string":"English"})", {"MusicOn"}},
      {"MusicOn below 0", R"("MusicOn":{"int":-1})", {"MusicOn"}},
      {"Language unknown", R"("Language":{"string":"German"},"MusicOn":{"int":0})", {"Language"}},
      {"Language as a number", R"("Language":{"int":1})", {"Language"}},
      {"both", R"("Language":{"string":""},"MusicOn":{"int":7})", {"Language", "MusicOn"}},
      // Quoted in part, cut where a character starts (the line must stay UTF-8).
      {"Language long", R"("Language":{"string":"Русский язык, но не тот, что нужен"})", {"Language"}},
      {"all good", R"("Language":{"string":"Russian"},"MusicOn":{"int":1})", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zvtest::TempDir dir;
    std::string f = dir.File("settings.json");
    const std::string content = std::string(R"({"format":1,"values":{"Other":{"int":5},)") + c.values + "}}";
    WriteFile(f, content);
    std::vector<std::string> lines;
    // "Language" stands for a key with a list of allowed strings; the store's own list leaves the
    // language to the localisation, which keeps a value it does not know.
    std::vector<zv::PrefsKeyRule> rules = PrefsStore::KnownKeys();
    rules.push_back({"Language", false, 0, 0, {"English", "Russian"}});
    PrefsStore s(f, [&](const std::string& l) { lines.push_back(l); }, zv::PrefsFiles::System(), rules);
    EXPECT_EQ(s.GetInt("Other"), std::optional<int>(5));
    if (c.bad.empty()) {
      EXPECT_TRUE(lines.empty()) << lines.front();
      EXPECT_TRUE(s.HasKey("Language"));
      EXPECT_TRUE(s.HasKey("MusicOn"));
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find(f), std::string::npos) << lines[0];
      EXPECT_NO_THROW(nlohmann::json(lines[0]).dump()) << lines[0];
      for (const char* key : c.bad) {
        EXPECT_NE(lines[0].find(key), std::string::npos) << lines[0];
        EXPECT_FALSE(s.HasKey(key)) << key;
      }
    }
    EXPECT_EQ(ReadFile(f), content);
    EXPECT_FALSE(fs::exists(f + ".broken"));
  }
}

// Two instances on one file, each making its changes in turn: every change of either survives the
// other's later writes, and the last write of a key both changed wins.
TEST_F(PrefsStoreTest, TwoInstancesKeepEachOthersChanges) {
  using Step = std::function<void(PrefsStore&)>;
  auto setInt = [](const char* k, int v) { return Step([=](PrefsStore& s) { s.SetInt(k, v); }); };
  auto setStr = [](const char* k, const char* v) { return Step([=](PrefsStore& s) { s.SetString(k, v); }); };
  auto erase = [](const char* k) { return Step([=](PrefsStore& s) { s.DeleteKey(k); }); };
  struct Case {
    const char* name;
    std::vector<std::pair<int, Step>> steps;  // which instance (0 or 1) does what, in order
    std::string expected;                      // the file's values afterwards
  } cases[] = {
      {"language, then music",
       {{0, setStr("Language", "Russian")}, {1, setInt("MusicOn", 0)}},
       R"({"Language":{"string":"Russian"},"MusicOn":{"int":0},"kolichestvoMain":{"int":3}})"},
      {"each changes twice, taking turns",
       {{0, setStr("Language", "Russian")}, {1, setInt("MusicOn", 0)}, {0, setInt("UjeOcenili", 1)},
        {1, setInt("MusicOn", 1)}},
       R"({"Language":{"string":"Russian"},"MusicOn":{"int":1},"UjeOcenili":{"int":1},"kolichestvoMain":{"int":3}})"},
      {"the same key: the later write wins, and an earlier one is not written again",
       {{0, setStr("Language", "Russian")}, {1, setStr("Language", "English")}, {0, setInt("MusicOn", 0)}},
       R"({"Language":{"string":"English"},"MusicOn":{"int":0},"kolichestvoMain":{"int":3}})"},
      {"a deletion by one, a change by the other",
       {{0, erase("kolichestvoMain")}, {1, setInt("MusicOn", 0)}},
       R"({"Language":{"string":"English"},"MusicOn":{"int":0}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zvtest::TempDir dir;
    std::string f = dir.File("settings.json");
    WriteFile(f, R"({"format":1,"values":{"Language":{"string":"English"},"MusicOn":{"int":1},"kolichestvoMain":{"int":3}}})");
    PrefsStore a(f, Log()), b(f, Log());
    PrefsStore* both[] = {&a, &b};
    for (auto& [who, step] : c.steps) step(*both[who]);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(f))["values"], nlohmann::json::parse(c.expected));
    // A restart reads what both chose.
    PrefsStore later(f, Log());
    const nlohmann::json expected = nlohmann::json::parse(c.expected);
    for (auto& [k, v] : expected.items()) EXPECT_TRUE(later.HasKey(k)) << k;
  }
  EXPECT_TRUE(log.empty()) << log.front();
}

// After its own write, an instance reads the other's values too, within what each key may hold.
TEST_F(PrefsStoreTest, AWriteTakesInTheOtherInstancesValues) {
  PrefsStore a(file, Log()), b(file, Log());
  b.SetInt("MusicOn", 0);
  EXPECT_FALSE(a.HasKey("MusicOn"));
  a.SetString("Language", "Russian");
  EXPECT_EQ(a.GetInt("MusicOn"), std::optional<int>(0));
  // A value the other wrote that a key may not hold is kept in the file and absent here.
  WriteFile(file, R"({"format":1,"values":{"Language":{"string":"Russian"},"MusicOn":{"int":9}}})");
  a.SetInt("UjeOcenili", 1);
  EXPECT_FALSE(a.HasKey("MusicOn"));
  EXPECT_EQ(nlohmann::json::parse(ReadFile(file))["values"]["MusicOn"]["int"], 9);
  EXPECT_TRUE(log.empty()) << log.front();
}

// A file removed, or made unreadable as settings, since the start: the write keeps this instance's values.
TEST_F(PrefsStoreTest, AWriteOverAGoneOrBrokenFileKeepsThisInstancesValues) {
  for (const char* replacement : {"", "not json"}) {
    SCOPED_TRACE(replacement);
    zvtest::TempDir dir;
    std::string f = dir.File("settings.json");
    WriteFile(f, R"({"format":1,"values":{"Language":{"string":"Russian"}}})");
    PrefsStore a(f, Log());
    if (*replacement) WriteFile(f, replacement);
    else fs::remove(f);
    a.SetInt("MusicOn", 0);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(f))["values"],
              nlohmann::json::parse(R"({"Language":{"string":"Russian"},"MusicOn":{"int":0}})"));
  }
}

// The reader alone, as a fuzzer calls it: it never throws, and it gives values or a fault, never both.
TEST(ParsePrefs, GivesValuesOrAFaultAndNeverThrows) {
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {R"({"format":1,"values":{"A":{"int":-3},"B":{"string":"x"}}})", true},
      {R"({"format":1,"values":{}})", true},
      {"", false},
      {"\xff\xfe", false},
      {R"({"format":1,"values":{"A":{"string":"\ud800"}}})", false},
      {R"({"format":1,"values":{"A":{"int":1},"B":{"int":1e400}}})", false},
      {R"({"format":1,"values":{"A":{"int":1},"B":{"int":true}}})", false},
      {std::string(1000000, '{'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    zv::PrefsParse r;
    ASSERT_NO_THROW(r = zv::ParsePrefs(c.text));
    EXPECT_EQ(r.fault.empty(), c.ok) << r.fault;
    if (!c.ok) {
      EXPECT_TRUE(r.values.empty());
    }
  }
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
