// The window as the desktop shows it, in this process on a virtual X server: its title in the chosen
// language, following a change of language, and its icon read from the assets once the first frame
// is out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/sdl/SdlBackend.h"
#include "platform/Localization.h"
#include "sdl/SdlTestSupport.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

// Each test makes a backend with its window, builds an engine on it, attaches the backend, and
// then asks SDL for the title the window really has. The icon has no such query, so its failure is
// looked for in the log lines that the fixture's trace sink gathers.
class WindowLookTest : public zvsdl::XvfbSuite {
 protected:
  void SetUp() override {
    XvfbSuite::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // setup would go on with no X server.
    if (HasFatalFailure()) return;
    UseSoftwareWindow();
    trace::SetSink([this](const std::string& l) {
      auto j = nlohmann::json::parse(l);
      if (j["ev"] == "log") logs_.push_back(j["text"]);
    });
  }
  // The sink holds this fixture's pointer, so it has to go before the fixture does.
  void TearDown() override { trace::SetSink(nullptr); }

  zvtest::TempDir tmp;
  std::vector<std::string> logs_;
};

TEST_F(WindowLookTest, TitleInTheLanguageAndIconFromTheAssets) {
  struct Case {
    std::string language, icon, title;
    bool iconRead;
  } cases[] = {
      {"Russian", "resources/UI/Menu/naidi_bukvu.svg", "Зоравик", true},
      {"English", "resources/UI/Menu/naidi_bukvu.svg", "Zoravik", true},
      {"English", "resources/UI/Menu/no_such_icon.svg", "Zoravik", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language + " " + c.icon);
    // The fixture outlives the cases, so an icon fault left from one would count against the next.
    logs_.clear();
    SdlConfig config;
    config.title = "fallback";
    config.titlePhrase = "WindowTitle";
    config.icon = c.icon;
    SdlBackend backend(config, {});
    ASSERT_TRUE(backend.ok()) << backend.error();
    EngineOptions o;
    o.prefsFile = tmp.File("settings.json");
    o.language = c.language;
    Engine engine(backend, o);
    backend.Attach();
    EXPECT_EQ(SDL_GetWindowTitle(backend.window()), c.title);
    // No frame runs between the change and the check: the first case must go from "Зоравик" to
    // "Zoravik" at once.
    Localization::SetLanguage(c.language == "Russian" ? "English" : "Russian");
    EXPECT_EQ(SDL_GetWindowTitle(backend.window()), std::string(c.language == "Russian" ? "Zoravik" : "Зоравик"));
    auto iconFault = [&] {
      bool fault = false;
      for (auto& l : logs_) fault = fault || l.find("window's icon") != std::string::npos;
      return fault;
    };
    // Even the missing icon is silent here, since it is read only with the first frame; the third
    // case turns from false to true across Frame(0).
    EXPECT_FALSE(iconFault());
    engine.Frame(0);
    EXPECT_EQ(backend.presents(), 1u);
    EXPECT_EQ(iconFault(), !c.iconRead) << testing::PrintToString(logs_);
    backend.Detach();
  }
}

// Without a phrase the title given stays.
TEST_F(WindowLookTest, TitleWithoutAPhraseStays) {
  SdlConfig config;
  config.title = "Plain";
  SdlBackend backend(config, {});
  ASSERT_TRUE(backend.ok()) << backend.error();
  EngineOptions o;
  o.prefsFile = tmp.File("settings.json");
  Engine engine(backend, o);
  backend.Attach();
  Localization::SetLanguage("Russian");
  EXPECT_STREQ(SDL_GetWindowTitle(backend.window()), "Plain");
  backend.Detach();
}

}  // namespace
