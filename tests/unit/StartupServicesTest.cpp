// Usage statistics off at start-up, and a windowed screen kept at 1.6.
#include <gtest/gtest.h>

#include "platform/Analytics.h"
#include "platform/Input.h"
#include "platform/Registry.h"
#include "shell/AnalyticsOFF.h"
#include "shell/WindowsAspect.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

// The start-up hook turns off every kind of collection the service has, whatever was set before.
TEST(AnalyticsOFFTest, TurnsEverySwitchOff) {
  Analytics::SetInitializeOnStartup(true);
  Analytics::SetEnabled(true);
  Analytics::SetPerformanceReporting(true);
  Analytics::SetDeviceStats(true);
  AnalyticsOFF::OnBeforeSceneLoadRuntimeMethod();
  EXPECT_FALSE(Analytics::InitializeOnStartup());
  EXPECT_FALSE(Analytics::Enabled());
  EXPECT_FALSE(Analytics::PerformanceReporting());
  EXPECT_FALSE(Analytics::DeviceStats());
}

class WindowsAspectTest : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    RegisterComponent<WindowsAspect>();
    EngineFixture::SetUp();
  }
  // The screen changes size as a window manager would make it, keeping the backend's mode.
  void Resize(int w, int h) {
    backend().SetResolution(w, h, backend().FullScreen());
    Frames(3);
  }
  void LoadFitter() {
    LoadSceneText(R"({"format":1,"objects":[
      {"name":"Main Camera","components":[{"type":"Camera"}]},
      {"name":"Canvas","components":[{"type":"UIRect"},{"type":"WindowsAspect"}]}]})");
  }
  std::vector<std::string> Logs() {
    std::vector<std::string> out;
    for (auto& l : Trace("log")) out.push_back(l["text"]);
    return out;
  }
};

// A window is set to its width by width / 1.6 (the fraction cut off) when the scene starts.
TEST_F(WindowsAspectTest, WindowTakesTheWidthOver1Point6) {
  struct Case {
    int w, h, expectedH;
  } cases[] = {{1280, 900, 800}, {1366, 900, 853}, {1000, 500, 625}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    Resize(c.w, c.h);
    LoadFitter();
    Frames(4);
    EXPECT_EQ(Screen::width(), c.w);
    EXPECT_EQ(Screen::height(), c.expectedH);
  }
}

// On a size change the two lines are written around the fitting, with the sizes the platform gives
// at each moment; a fitted window asks for nothing more.
TEST_F(WindowsAspectTest, SizeChangeWritesTwoLinesAndSettles) {
  LoadFitter();
  Frames(2);
  ClearTrace();
  Resize(1280, 900);
  Frames(4);
  EXPECT_EQ(Screen::height(), 800);
  EXPECT_EQ(Logs(), (std::vector<std::string>{
                        "Screen width: 1280 Screen height: 900", "Screen width: 1280 Screen height: 900",
                        "Screen width: 1280 Screen height: 800", "Screen width: 1280 Screen height: 800"}));
}

// Full screen is left as it is: only the two lines are written on a size change.
TEST_F(WindowsAspectTest, FullScreenIsLeftAlone) {
  backend().SetFullScreen(true);
  Resize(1280, 900);
  LoadFitter();
  Frames(3);
  EXPECT_EQ(Screen::height(), 900);
  ClearTrace();
  Resize(1000, 700);
  Frames(3);
  EXPECT_EQ(Screen::width(), 1000);
  EXPECT_EQ(Screen::height(), 700);
  EXPECT_TRUE(backend().FullScreen());
  EXPECT_EQ(Logs(), (std::vector<std::string>{"Screen width: 1000 Screen height: 700", "Screen width: 1000 Screen height: 700"}));
}

}  // namespace
