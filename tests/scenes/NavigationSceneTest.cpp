// Scene loading and navigation: the held scene load and its minimum, the request guard, loads at
// once, the reload of the current scene, and the main menu's way into the first game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Rendering.h"
#include "platform/Scenes.h"
#include "shell/BukvaButton.h"
#include "shell/Knopka_bukvi.h"
#include "shell/MySceneManagement.h"
#include "shell/Zamochki.h"
#include "support/EngineFixture.h"
#include "support/Headless.h"

namespace {
using nlohmann::json;
using zvtest::kFrame;
constexpr double kTol = kFrame + 0.0011;

// Two world buttons bound to one MySceneManagement, a menu loader, a UI letter button with its
// panel in the top-left corner, and two tappable letters.
constexpr const char* kScene = R"({"format":1,"objects":[
  {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5}]},
  {"name":"Loader","components":[{"type":"MySceneManagement"}]},
  {"name":"Menu","components":[{"type":"Zamochki"}]},
  {"name":"Button1","pos":[-4,0,0],"components":[{"type":"BoxCollider2D","size":[2,2]},
    {"type":"EventTrigger","onClick":[{"target":"Loader","op":"LoadSceneAsync","arg":"NaidiBukvu"}]}]},
  {"name":"Button2","pos":[4,0,0],"components":[{"type":"BoxCollider2D","size":[2,2]},
    {"type":"EventTrigger","onClick":[{"target":"Loader","op":"LoadSceneAsync","arg":"_Main"}]}]},
  {"name":"MenuButton","pos":[0,-3,0],"components":[{"type":"BoxCollider2D","size":[2,2]},
    {"type":"EventTrigger","onClick":[{"target":"Menu","op":"LoadSceneAsync","arg":"NaidiBukvu"}]}]},
  {"name":"Knopka","pos":[-4,3,0],"components":[{"type":"BoxCollider2D","size":[2,2]},
    {"type":"Knopka_bukvi","sceneName":"NaidiBukvu"}]},
  {"name":"KnopkaBezImeni","pos":[4,3,0],"components":[{"type":"BoxCollider2D","size":[2,2]},
    {"type":"Knopka_bukvi"}]},
  {"name":"LetterButton","components":[{"type":"UIRect","anchorMin":[0,0.9],"anchorMax":[0.1,1]},
    {"type":"Button"},{"type":"BukvaButton","sceneName":"NaidiBukvu","fadePanel":"Fade"}]},
  {"name":"Fade","components":[{"type":"UIRect"},{"type":"UIImage","raycastTarget":false}]}
]})";

constexpr zv::Vec2 kButton1{-4, 0};
constexpr zv::Vec2 kButton2{4, 0};
constexpr zv::Vec2 kMenuButton{0, -3};
constexpr zv::Vec2 kLetterButton{-7.2f, 4.5f};  // inside the top-left tenth of the view

class Navigation : public zvtest::EngineFixture {
 protected:
  void SetUpWith(float readyDelay) {
    deferStart = true;
    EngineFixture::SetUp();
    options.sceneReadyDelay = readyDelay;
    Start();
    LoadSceneText(kScene, "Test");
    Frames(2);
    ClearTrace();
  }
  void SetUp() override {}  // each test chooses its ready delay

  template <class T>
  T* Get(const std::string& path) {
    zv::GameObject* o = zv::FindObject(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Taps in the next frame; returns that frame's clock.
  double TapAt(zv::Vec2 p) {
    const double t = now();
    Tap(p);
    Frames(1);
    return t;
  }
  std::vector<json> Scenes(const std::string& name) {
    std::vector<json> out;
    for (auto& j : Trace("scene"))
      if (j["name"] == name) out.push_back(j);
    return out;
  }
};

struct HeldCase {
  const char* what;
  const char* loader;  // "Loader" (MySceneManagement), "Menu" (Zamochki) or "LetterButton" (BukvaButton)
  float waitTime;
  float readyDelay;
  double shownAfter;   // seconds from the request to the new scene
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.what; }

class HeldSceneLoad : public Navigation, public ::testing::WithParamInterface<HeldCase> {
 protected:
  void SetUp() override { SetUpWith(GetParam().readyDelay); }
};

// The new scene is shown no sooner than the minimum after the request and, after that, in the first
// frame in which it is ready.
TEST_P(HeldSceneLoad, ShowsTheSceneAtTheLaterOfTheMinimumAndReadiness) {
  const HeldCase& k = GetParam();
  Get<zv::MySceneManagement>("Loader")->waitTime = k.waitTime;
  Get<zv::Zamochki>("Menu")->waitTime = k.waitTime;
  const zv::Vec2 where = std::string(k.loader) == "Loader" ? kButton1
                         : std::string(k.loader) == "Menu" ? kMenuButton
                                                            : kLetterButton;
  const double t0 = TapAt(where);
  RunUntil(t0 + k.shownAfter + 1);
  auto shown = Scenes("NaidiBukvu");
  ASSERT_EQ(shown.size(), 1u);
  // Readiness is seen in a frame, so a ready time between frames shows in the next one.
  const double expected = std::ceil((t0 + k.shownAfter) * 60 - 1e-6) / 60;
  EXPECT_NEAR(shown[0]["t"].get<double>(), expected, kTol);
  EXPECT_GE(shown[0]["t"].get<double>(), t0 + k.shownAfter - 0.0011) << "shown before its minimum";
}

INSTANTIATE_TEST_SUITE_P(
    Timings, HeldSceneLoad,
    ::testing::Values(HeldCase{"ready early waits the rest", "Loader", 0.3f, 0.05f, 0.3},
                      HeldCase{"ready late shows at once", "Loader", 0.3f, 1.0f, 1.0},
                      HeldCase{"no minimum", "Loader", 0.0f, 0.05f, 0.05},
                      HeldCase{"longer minimum", "Loader", 0.8f, 0.1f, 0.8},
                      HeldCase{"menu ready early", "Menu", 0.3f, 0.05f, 0.3},
                      HeldCase{"menu ready late", "Menu", 0.3f, 1.0f, 1.0},
                      HeldCase{"letter button keeps its own 0.2 s", "LetterButton", 0.5f, 0.1f, 0.2},
                      HeldCase{"letter button ready late", "LetterButton", 0.5f, 0.6f, 0.6}),
    [](const ::testing::TestParamInfo<HeldCase>& i) {
      std::string s = i.param.what;
      for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return s;
    });

class LoaderGuard : public Navigation {
 protected:
  void SetUp() override { SetUpWith(0.05f); }
};

// Only the first request reaches a MySceneManagement: later taps and calls are ignored, and a first
// request for a scene the app lacks still blocks every later one.
TEST_F(LoaderGuard, FirstRequestOnlyEvenWhenItLoadsNothing) {
  auto* loader = Get<zv::MySceneManagement>("Loader");
  const double t0 = TapAt(kButton1);
  TapAt(kButton2);
  loader->LoadSceneAsync("_Main");
  RunUntil(t0 + 1);
  auto shown = Trace("scene");
  ASSERT_EQ(shown.size(), 1u) << "one load only";
  EXPECT_EQ(shown[0]["name"], "NaidiBukvu");
  EXPECT_NEAR(shown[0]["t"].get<double>(), t0 + 0.3, kTol);
}

TEST_F(LoaderGuard, UnknownSceneKeepsTheGuardSet) {
  auto* loader = Get<zv::MySceneManagement>("Loader");
  loader->LoadSceneAsync("Nowhere");
  Frames(1);
  TapAt(kButton1);
  Frames(90);
  EXPECT_TRUE(Trace("scene").empty()) << "a later request got through the guard";
  int unknown = 0;
  for (auto& j : Trace("log"))
    if (j["text"].get<std::string>().find("Nowhere") != std::string::npos) ++unknown;
  EXPECT_EQ(unknown, 1) << "the unknown scene is reported by the platform, once";
}

// The menu loader keeps no guard: a request after one for an unknown scene still loads.
TEST_F(LoaderGuard, MenuLoaderTakesEveryRequest) {
  auto* menu = Get<zv::Zamochki>("Menu");
  menu->LoadSceneAsync("Nowhere");
  Frames(1);
  const double t0 = TapAt(kMenuButton);
  RunUntil(t0 + 1);
  auto shown = Scenes("NaidiBukvu");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NEAR(shown[0]["t"].get<double>(), t0 + 0.3, kTol);
}

// A letter button's press makes its panel catch touches at once, so nothing beneath is pressed again.
TEST_F(LoaderGuard, LetterButtonPanelCatchesTouchesOncePressed) {
  auto* fade = Get<zv::UIImage>("Fade");
  ASSERT_FALSE(fade->raycastTarget);
  TapAt(kLetterButton);
  EXPECT_TRUE(fade->raycastTarget);
}

// A tappable letter loads its scene at once; without a scene name it ignores taps.
TEST_F(LoaderGuard, TappableLetterLoadsAtOnce) {
  TapAt({4, 3});
  Frames(30);
  EXPECT_TRUE(Trace("scene").empty());
  EXPECT_TRUE(Trace("log").empty()) << "an empty name must not even be asked for";
  const double t = TapAt({-4, 3});
  auto shown = Scenes("NaidiBukvu");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NEAR(shown[0]["t"].get<double>(), t, kTol);
}

class Reload : public Navigation {
 protected:
  void SetUp() override {
    deferStart = true;
    EngineFixture::SetUp();
    Start();
    LoadScene("_Main");
    Frames(2);
  }
};

// The reload of the current scene needs no minimum and ignores the guard.
TEST_F(Reload, LoadActiveSceneReloadsDespiteTheGuard) {
  zv::GameObject* o = zv::CreateObject("Reloader");
  auto* loader = o->AddComponent<zv::MySceneManagement>();
  loader->LoadSceneAsync("Nowhere");  // sets the guard
  ClearTrace();
  const double t = now();
  loader->LoadActiveScene();
  Frames(3);
  auto shown = Scenes("_Main");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_LE(shown[0]["t"].get<double>(), t + 2 * kFrame + 0.0011);
}

// The main menu's button of Find the letter opens it through the menu's held load, once however
// often it is tapped.
TEST(NavigationScene, FindTheLetterButtonOpensTheFirstGame) {
  zvtest::Run run = zvtest::RunHeadless({"--seed", "1", "--until", "3", "--scene-ready-delay", "0.05", "--lang", "English"},
                                        "2.0 tap Games/NaidiBukvu\n2.05 tap Games/NaidiBukvu\n");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  auto scenes = run.Events("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0]["name"], "_Main");
  EXPECT_EQ(scenes[0]["index"], 0);
  EXPECT_EQ(scenes[1]["name"], "NaidiBukvu");
  EXPECT_EQ(scenes[1]["index"], 1);
  EXPECT_NEAR(scenes[1]["t"].get<double>(), 2.3, kTol);
}

}  // namespace

namespace {
const char* const kGames[] = {"NaidiBukvu", "NaidiKartinku", "NaidiKartinki", "SostavSlovo", "Raskraska"};

// A tap on every game's home button loads the menu at once.
TEST(NavigationScene, EveryGamesHomeButtonLoadsTheMenu) {
  for (const char* game : kGames) {
    SCOPED_TRACE(game);
    zvtest::Run run = zvtest::RunHeadless({"--scene", game, "--seed", "1", "--until", "3"}, "2.0 tap Home\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto scenes = run.Events("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["name"], "_Main");
    EXPECT_NEAR(scenes[1]["t"].get<double>(), 2.0, kTol);
  }
}

class GameHome : public zvtest::EngineFixture {};

// Every game's home button is the same button in the same place: the top left, 0.95 in from both
// edges, on every screen shape.
TEST_F(GameHome, SameButtonSamePlace) {
  backend().SetFullScreen(true);  // as tablets and phones run; windowed, the view would be fitted to 1.6
  for (auto [w, h] : {std::pair{1024, 768}, {1280, 800}, {1920, 1080}, {2400, 1080}}) {
    zv::InputEvent resize;
    resize.kind = zv::InputEvent::Resize;
    resize.width = w;
    resize.height = h;
    backend().Push(resize);
    Frames(1);
    for (const char* game : kGames) {
      SCOPED_TRACE(std::string(game) + " " + std::to_string(w) + "x" + std::to_string(h));
      LoadScene(game);
      Frames(2);
      // The view as the scene shows it: a game narrower than 16:10 shows more above and below.
      zv::Camera* cam = zv::Camera::main();
      ASSERT_NE(cam, nullptr);
      const float halfH = cam->orthographicSize;
      const float halfW = halfH * static_cast<float>(w) / static_cast<float>(h);
      EXPECT_GE(2 * halfW, 16 - 1e-3f);
      zv::GameObject* home = zv::FindObject("Home");
      ASSERT_NE(home, nullptr);
      ASSERT_NE(home->GetComponent<zv::Knopka_bukvi>(), nullptr);
      EXPECT_EQ(home->GetComponent<zv::Knopka_bukvi>()->sceneName, "_Main");
      EXPECT_NEAR(home->WorldPosition().x, -halfW + 0.95f, 1e-3);
      EXPECT_NEAR(home->WorldPosition().y, halfH - 0.95f, 1e-3);
    }
  }
}
}  // namespace
