// The app's settings file and the store page address taken from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/AppConfig.h"
#include "shell/StorePage.h"
#include "support/EngineFixture.h"

namespace {
using zvtest::WriteFile;

class AppConfigTest : public zvtest::EngineFixture {
 protected:
  AppConfigTest() { deferStart = true; }
  // A fresh assets folder with this config.json (none for null).
  void StartWith(const char* config) {
    EngineFixture::SetUp();
    const std::string root = tmp.File("assets" + std::to_string(runs_++));
    WriteFile(root + "/scenes/list.json", R"({"format":1,"scenes":[]})");
    WriteFile(root + "/strings/strings.json", R"({"format":1,"phrases":{}})");
    if (config) WriteFile(root + "/config.json", config);
    options.assetsRoot = root;
    Start();
    ClearTrace();
  }
  void SetUp() override {}
  int runs_ = 0;
  std::vector<std::string> Logs() {
    std::vector<std::string> out;
    for (auto& j : Trace("log")) out.push_back(j["text"]);
    return out;
  }
};

// Settings are read by name; faults are reported once with their place, and the good settings of a
// file with faults are still read.
TEST_F(AppConfigTest, ReadsSettingsAndReportsFaultsOnce) {
  StartWith(R"({"format":1,"settings":{"storePage":"https://example.org/app","count":3,"supportMail":"help@example.org"},"extra":true})");
  EXPECT_EQ(zv::AppConfig::Get("storePage"), "https://example.org/app");
  EXPECT_EQ(zv::AppConfig::Get("supportMail"), "help@example.org");
  EXPECT_EQ(zv::AppConfig::Get("count"), "");
  EXPECT_EQ(zv::AppConfig::Get("nothing"), "");
  EXPECT_EQ(Logs(), (std::vector<std::string>{"config.json: extra: unknown field", "config.json: settings.count: expected a text"}));
}

// A missing file is no fault: every setting is empty. A broken or newer one is reported and gives nothing.
TEST_F(AppConfigTest, MissingBrokenOrNewerFiles) {
  struct Case {
    const char* file;
    const char* log;  // the start of the one report, or null for none
  } cases[] = {
      {nullptr, nullptr},
      {"{\"format\":1,\n \"settings\": {\"storePage\": }}", "config.json: line 2, column 28: syntax error"},
      {R"({"format":2,"settings":{"storePage":"https://example.org"}})", "config.json: format: unknown format 2"},
      {R"({"settings":{"storePage":"https://example.org"}})", "config.json: format: missing"},
      {R"({"format":1,"settings":{"storePage":"https://example.org","n":-1e400}})",
       "config.json: line 1, column 63: the number -1e400 is too big"},
      {R"({"format":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]],"settings":{}})",
       "config.json: format: unknown format a list (this reader knows 1)"},
      {R"({"format":"1","settings":{"storePage":"https://example.org"}})",
       "config.json: format: unknown format \"1\" (this reader knows 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "(no file)");
    StartWith(c.file);
    EXPECT_EQ(zv::AppConfig::Get("storePage"), "");
    auto logs = Logs();
    if (!c.log) {
      EXPECT_TRUE(logs.empty());
    } else {
      ASSERT_EQ(logs.size(), 1u);
      EXPECT_EQ(logs[0].rfind(c.log, 0), 0u) << logs[0];
    }
    TearDown();
  }
}

// Only a plain https:// address of printable characters is taken as the store page: what the system
// is handed to open, on every platform (a market:// address would be checked here and refused there).
TEST(StorePage, OnlyPlainStoreAddresses) {
  struct Case {
    std::string address;
    bool ok;
  } cases[] = {
      {"https://play.google.com/store/apps/details?id=org.zoravik.alphabet", true},
      {"market://details?id=org.zoravik.alphabet", false},
      {"http://play.google.com/store", false},
      {"https://", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--flag", false},
      {"https://example.org/\xD0\x96", false},
      {" https://example.org", false},
      {"", false},
      {"https://example.org/" + std::string(3000, 'a'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address.substr(0, 80));
    EXPECT_EQ(zv::IsStorePageAddress(c.address), c.ok);
  }
}

// A store page setting that is not such an address gives none, and says why.
TEST_F(AppConfigTest, UnsafeStorePageGivesNone) {
  StartWith(R"({"format":1,"settings":{"storePage":"file:///home/user/secret"}})");
  EXPECT_EQ(zv::StorePageAddress(), "");
  auto logs = Logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("settings.storePage"), std::string::npos);
}

class ShippedConfig : public zvtest::EngineFixture {};

// The app's own settings file names a store page that passes, and a support mail address.
TEST_F(ShippedConfig, NamesAStorePageAndASupportMail) {
  const std::string page = zv::StorePageAddress();
  EXPECT_EQ(page.rfind("https://", 0), 0u) << page;
  EXPECT_EQ(page, zv::AppConfig::Get("storePage"));
  EXPECT_NE(zv::AppConfig::Get("supportMail").find('@'), std::string::npos);
}

}  // namespace
