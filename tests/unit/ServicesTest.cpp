// The platform functions of settings, assets and localisation, on a running headless engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/PrefsStore.h"
#include "engine/core/Trace.h"
#include "engine/headless/HeadlessBackend.h"
#include "platform/Assets.h"
#include "platform/Localization.h"
#include "platform/OS.h"
#include "platform/Settings.h"
#include "support/EngineFixture.h"

namespace {
using zvtest::WriteFile;
namespace Loc = zv::Localization;

constexpr const char* kStrings = R"({ "format": 1, "phrases": {
  "Exit": { "English": "Press Back again to exit", "Russian": "Нажмите ещё раз" },
  "Praise1": { "English": { "clip": "Sound/en/praise_1" }, "Russian": { "clip": "SOUND/RU/Praise_1", "text": "Молодец" } }
} })";

// 0.5 s of 16-bit mono silence at 8000 Hz.
std::string HalfSecondWav() {
  auto le = [](std::string& s, unsigned v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  std::string s = "RIFF";
  le(s, 36 + 8000, 4);
  s += "WAVEfmt ";
  le(s, 16, 4);
  le(s, 1, 2);
  le(s, 1, 2);
  le(s, 8000, 4);
  le(s, 16000, 4);
  le(s, 2, 2);
  le(s, 16, 2);
  s += "data";
  le(s, 8000, 4);
  return s + std::string(8000, '\0');
}

void MakeAssets(const std::string& root) {
  WriteFile(root + "/scenes/list.json", R"({"format":1,"scenes":[]})");
  WriteFile(root + "/strings/strings.json", kStrings);
  WriteFile(root + "/resources/Sound/ru/praise_1.wav", HalfSecondWav());
}

class ServicesTest : public zvtest::EngineFixture {
 protected:
  ServicesTest() { deferStart = true; }
  void SetUp() override {
    EngineFixture::SetUp();
    MakeAssets(tmp.File("assets"));
    options.assetsRoot = tmp.File("assets");
    Start();
  }
};

// Each change to the settings is traced as `pref` with its value (null for a deletion) and is on disk.
TEST_F(ServicesTest, PrefChangesAreTracedAndStored) {
  zv::Prefs::SetInt("MusicOn", 0);
  zv::Prefs::SetString("Note", "abc");
  zv::Prefs::SetInt("UjeOcenili", 1);
  zv::Prefs::DeleteKey("UjeOcenili");
  auto lines = Trace("pref");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["key"], "MusicOn");
  EXPECT_EQ(lines[0]["value"], 0);
  EXPECT_EQ(lines[1]["key"], "Note");
  EXPECT_EQ(lines[1]["value"], "abc");
  EXPECT_EQ(lines[3]["key"], "UjeOcenili");
  EXPECT_TRUE(lines[3]["value"].is_null());

  // The defaults apply to absent keys and to keys of the other type.
  EXPECT_EQ(zv::Prefs::GetInt("MusicOn", 1), 0);
  EXPECT_EQ(zv::Prefs::GetInt("Note", 7), 7);
  EXPECT_EQ(zv::Prefs::GetString("MusicOn", "none"), "none");
  EXPECT_EQ(zv::Prefs::GetInt("UjeOcenili", 5), 5);
  EXPECT_FALSE(zv::Prefs::HasKey("UjeOcenili"));

  zv::PrefsStore onDisk(options.prefsFile, [](const std::string& s) { ADD_FAILURE() << s; });
  EXPECT_EQ(onDisk.GetInt("MusicOn"), std::optional<int>(0));
  EXPECT_EQ(onDisk.GetString("Note"), std::optional<std::string>("abc"));
  EXPECT_FALSE(onDisk.HasKey("UjeOcenili"));
}

// Changing the language stores it, traces `lang`, and tells the subscribers, who may unsubscribe meanwhile.
TEST_F(ServicesTest, SetLanguageStoresTracesAndNotifies) {
  std::vector<std::string> calls;
  int second = 0;
  int self = 0;
  int first = Loc::OnLanguageChanged([&] {
    calls.push_back("first:" + Loc::Language());
    Loc::Unsubscribe(second);  // removed before its turn in this very round
  });
  second = Loc::OnLanguageChanged([&] { calls.push_back("second"); });
  self = Loc::OnLanguageChanged([&] {
    calls.push_back("self");
    Loc::Unsubscribe(self);
  });
  EXPECT_GT(first, 0);
  EXPECT_NE(first, second);

  Loc::SetLanguage("Russian");
  EXPECT_EQ(calls, (std::vector<std::string>{"first:Russian", "self"}));
  EXPECT_EQ(zv::Prefs::GetString("Language"), "Russian");
  auto lang = Trace("lang");
  ASSERT_EQ(lang.size(), 1u);
  EXPECT_EQ(lang[0]["language"], "Russian");

  calls.clear();
  Loc::Unsubscribe(first);
  Loc::SetLanguage("English");
  EXPECT_TRUE(calls.empty());
}

// Texts and clips of phrases follow the current language; what the table lacks is empty or null.
TEST_F(ServicesTest, PhrasesFollowTheLanguage) {
  Loc::SetLanguage("English");
  EXPECT_EQ(Loc::Text("Exit"), "Press Back again to exit");
  EXPECT_EQ(Loc::Clip("Praise1"), nullptr);  // its English clip file does not exist
  EXPECT_EQ(Loc::Clip("Exit"), nullptr);     // a text only
  EXPECT_EQ(Loc::Text("Nothing"), "");
  EXPECT_TRUE(Loc::HasPhrase("Praise1"));
  EXPECT_FALSE(Loc::HasPhrase("Nothing"));

  Loc::SetLanguage("Russian");
  EXPECT_EQ(Loc::Text("Exit"), "Нажмите ещё раз");
  zv::ClipRef clip = Loc::Clip("Praise1");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Length(), 0.5f);
  EXPECT_EQ(clip, zv::Assets::LoadClip("Sound/ru/praise_1"));
  EXPECT_EQ(zv::Assets::Root(), tmp.File("assets"));
}

// Sets the locale variables for a while, and puts back what they were.
class LocaleVars {
 public:
  LocaleVars(const char* all, const char* messages, const char* lang) {
    Set("LC_ALL", all);
    Set("LC_MESSAGES", messages);
    Set("LANG", lang);
  }
  ~LocaleVars() {
    for (auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (*value) setenv(name, value, 1);
    else unsetenv(name);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The start-up language is the one given in the options (not stored), else the stored one, else the
// system's: Russian for a Russian locale, English otherwise, stored at that first start.
TEST(InitLanguage, OptionsThenStoredThenTheLocale) {
  zvtest::TempDir tmp;
  MakeAssets(tmp.File("assets"));
  struct Case {
    const char* option;
    const char* stored;  // null: no stored choice
    const char* all;     // LC_ALL, LC_MESSAGES, LANG ("" unset)
    const char* messages;
    const char* lang;
    const char* expected;
    const char* storedAfter;  // null: still none
  } cases[] = {
      {"", nullptr, "", "", "C.UTF-8", "English", "English"},
      {"", nullptr, "", "", "", "English", "English"},
      {"", nullptr, "", "", "ru_RU.UTF-8", "Russian", "Russian"},
      {"", nullptr, "", "", "ru", "Russian", "Russian"},
      {"", nullptr, "", "", "RU_ru", "Russian", "Russian"},
      {"", nullptr, "", "", "rup_RO", "English", "English"},  // Aromanian is not Russian
      {"", nullptr, "en_US.UTF-8", "", "ru_RU.UTF-8", "English", "English"},  // LC_ALL comes first
      {"", nullptr, "", "ru_UA.UTF-8", "en_GB.UTF-8", "Russian", "Russian"},  // then LC_MESSAGES
      {"", "Russian", "", "", "C.UTF-8", "Russian", "Russian"},
      {"", "English", "", "", "ru_RU.UTF-8", "English", "English"},  // the first start's choice stays
      {"English", "Russian", "", "", "", "English", "Russian"},
      // Any other stored value would give no phrase at all: the system's language instead, the value kept.
      {"", "Klingon", "", "", "ru_RU.UTF-8", "Russian", "Klingon"},
      {"", "", "", "", "C.UTF-8", "English", ""},
      {"", "russian", "", "", "", "English", "russian"},
      {"Russian", nullptr, "", "", "C.UTF-8", "Russian", nullptr},
      {"English", nullptr, "", "", "ru_RU.UTF-8", "English", nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " / " + (c.stored ? c.stored : "(none)") + " / " + c.all + " " + c.messages +
                 " " + c.lang);
    LocaleVars vars(c.all, c.messages, c.lang);
    zv::EngineOptions o;
    o.assetsRoot = tmp.File("assets");
    o.prefsFile = tmp.File("prefs" + std::to_string(n++) + ".json");
    o.language = c.option;
    if (c.stored) {
      zv::PrefsStore(o.prefsFile, [](const std::string& s) { ADD_FAILURE() << s; }).SetString("Language", c.stored);
    }
    {
      zv::HeadlessBackend backend;
      zv::Engine engine(backend, o);
      EXPECT_EQ(Loc::Language(), c.expected);
    }
    auto after = zv::PrefsStore(o.prefsFile, [](const std::string& s) { ADD_FAILURE() << s; }).GetString("Language");
    if (c.storedAfter) EXPECT_EQ(after.value_or("(none)"), c.storedAfter);
    else EXPECT_FALSE(after.has_value()) << *after;
  }
}

}  // namespace

namespace {

// The trace says "url" only for an address that is handed on; any other is refused by the one rule
// every backend keeps, and said in a log line instead.
TEST_F(ServicesTest, OnlyAddressesHandedOnAreTracedAsUrls) {
  struct Case {
    std::string url;
    bool handedOn;
  } cases[] = {
      {"https://play.google.com/store/apps/details?id=org.zoravik.alphabet", true},
      {"mailto:help@example.org", true},
      {"market://details?id=org.zoravik.alphabet", false},
      {"file:///etc/passwd", false},
      {"https://example.org/a b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    ClearTrace();
    zv::OS::OpenURL(c.url);
    auto urls = Trace("url");
    auto logs = Trace("log");
    if (c.handedOn) {
      ASSERT_EQ(urls.size(), 1u);
      EXPECT_EQ(urls[0]["url"], c.url);
      EXPECT_TRUE(logs.empty());
    } else {
      EXPECT_TRUE(urls.empty());
      ASSERT_EQ(logs.size(), 1u);
      EXPECT_EQ(logs[0]["text"].get<std::string>().rfind("not opened (only http, https and mailto", 0), 0u);
    }
  }
}

// A stored language of the other type (a number) is reported as an unknown one is, the system's
// language used instead, and the stored value left as it is.
TEST(InitLanguage, ANumberIsReportedLikeAnUnknownLanguage) {
  zvtest::TempDir tmp;
  MakeAssets(tmp.File("assets"));
  LocaleVars vars("", "", "ru_RU.UTF-8");
  zv::EngineOptions o;
  o.assetsRoot = tmp.File("assets");
  o.prefsFile = tmp.File("prefs.json");
  zv::PrefsStore(o.prefsFile, [](const std::string& s) { ADD_FAILURE() << s; }).SetInt("Language", 5);
  std::vector<std::string> logs;
  zv::trace::SetSink([&](const std::string& l) {
    auto j = nlohmann::json::parse(l);
    if (j["ev"] == "log") logs.push_back(j["text"]);
  });
  {
    zv::HeadlessBackend backend;
    zv::Engine engine(backend, o);
    EXPECT_EQ(Loc::Language(), "Russian");
  }
  zv::trace::SetSink(nullptr);
  EXPECT_EQ(logs, (std::vector<std::string>{"settings: Language: holds a number, expected \"English\" or \"Russian\"; using Russian"}));
  EXPECT_EQ(zv::PrefsStore(o.prefsFile, nullptr).GetInt("Language"), std::optional<int>(5));
}

}  // namespace
