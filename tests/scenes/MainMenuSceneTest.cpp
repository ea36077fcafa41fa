// The main menu: its buttons come in one after another, Back shows a toast and a second Back quits,
// the rate dialog in both languages, every button leads where it says, and the layout on any screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"
#include "support/EngineFixture.h"
#include "support/Headless.h"

namespace {
using nlohmann::json;
using zvtest::kFrame;
constexpr double kTol = kFrame + 0.0011;

json ReadJson(const std::string& rel) {
  std::ifstream in(std::string(ZV_SOURCE_ASSETS) + "/" + rel);
  return json::parse(in);
}

// The menu's controller in the scene file, and the animators it brings in, in order.
std::vector<std::string> AnimatorsOfTheMenu() {
  const json scene = ReadJson("scenes/_Main.json");
  for (auto& o : scene["objects"])
    for (auto& c : o.value("components", json::array()))
      if (c["type"] == "MainMenu") return c["massivAnim"].get<std::vector<std::string>>();
  return {};
}

std::string ExitText(const std::string& language) {
  return ReadJson("strings/strings.json")["phrases"]["Exit"][language].get<std::string>();
}

double T(const json& j) { return j["t"].get<double>(); }

// The scene loader's report of a scene it was asked for and cannot show: not in the list, or no file.
bool IsRefusal(const std::string& log, const std::string& scene) {
  return log == "no scene '" + scene + "' in the scene list" || log.rfind(scene + ".json: ", 0) == 0;
}

// The first button starts 1 s after the menu starts and each further one 0.1 s after the one before,
// in the order the menu lists them, each through its trigger "Scale".
TEST(MainMenuScene, ButtonsComeInOneAfterAnother) {
  const std::vector<std::string> order = AnimatorsOfTheMenu();
  ASSERT_GE(order.size(), 7u) << "five games, the letters, rating and exit";
  zvtest::Run run = zvtest::RunHeadless({"--until", "3", "--lang", "English"});
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  auto triggers = run.Events("trigger");
  ASSERT_EQ(triggers.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(order[i]);
    EXPECT_EQ(triggers[i]["obj"], order[i]);
    EXPECT_EQ(triggers[i]["name"], "Scale");
    EXPECT_NEAR(T(triggers[i]), 1.0 + 0.1 * static_cast<double>(i), kTol);
  }
}

// Back once shows the current language's "Exit" as a short toast; Back again within 2 s quits, a
// later one shows the toast again and opens a new 2 s.
TEST(MainMenuScene, BackTwiceWithinTwoSecondsQuits) {
  struct Case {
    const char* script;
    const char* lang;
    int toasts;
    double quitAt;  // < 0: no quit
  } cases[] = {
      {"0.5 key back\n1.5 key back\n", "English", 1, 1.5},
      {"0.5 key back\n3.5 key back\n", "English", 2, -1},
      {"0.5 key back\n3.5 key back\n5.0 key back\n", "English", 2, 5.0},
      {"0.5 key back\n2.4 key back\n", "Russian", 1, 2.4},
      {"0.5 key back\n3.0 key back\n4.9 key back\n", "Russian", 2, 4.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + ": " + c.script);
    zvtest::Run run = zvtest::RunHeadless({"--until", "7", "--lang", c.lang}, c.script);
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto toasts = run.Events("toast");
    ASSERT_EQ(toasts.size(), static_cast<std::size_t>(c.toasts));
    for (auto& t : toasts) {
      EXPECT_EQ(t["text"], ExitText(c.lang));
      EXPECT_EQ(t["long"], false);
    }
    EXPECT_NEAR(T(toasts[0]), 0.5, kTol);
    auto quits = run.Events("quit");
    if (c.quitAt < 0) {
      EXPECT_TRUE(quits.empty());
    } else {
      ASSERT_EQ(quits.size(), 1u);
      EXPECT_NEAR(T(quits[0]), c.quitAt, kTol);
      EXPECT_EQ(T(run.trace.back()), T(quits[0])) << "the app went on after quitting";
    }
  }
}

// The exit button quits at once.
TEST(MainMenuScene, ExitButtonQuits) {
  zvtest::Run run = zvtest::RunHeadless({"--until", "5", "--lang", "English"}, "2.5 tap Exit\n");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  auto quits = run.Events("quit");
  ASSERT_EQ(quits.size(), 1u);
  EXPECT_NEAR(T(quits[0]), 2.5, kTol);
  EXPECT_TRUE(run.Events("toast").empty());
}

// The rate dialog's positive answer brings up the grown-ups' gate (the store page waits for its right
// answer, tested with the other ways out); its negative answer and a dismissal bring up nothing;
// whatever the answer, nothing is opened or stored.
TEST(MainMenuScene, RateDialogAnswers) {
  struct Case {
    const char* answer;
    bool opens;
  } cases[] = {{"positive", true}, {"negative", false}, {"cancel", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    zvtest::Run run = zvtest::RunHeadless({"--until", "4", "--lang", "English"},
                                          std::string("2.5 tap Rate\n3.0 dialog ") + c.answer + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto dialogs = run.Events("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_NEAR(T(dialogs[0]), 2.5, kTol);
    EXPECT_EQ(dialogs[0]["cancelable"], true);
    EXPECT_TRUE(run.Events("url").empty());
    auto gate = run.Events("active", "obj", "ParentControl/Okno");
    if (c.opens) {
      ASSERT_EQ(gate.size(), 1u);
      EXPECT_EQ(gate[0]["active"], true);
      EXPECT_NEAR(T(gate[0]), 3.0, kTol);
    } else {
      EXPECT_TRUE(gate.empty());
    }
    EXPECT_TRUE(run.Events("pref").empty()) << "the rate dialog stored something";
    EXPECT_TRUE(run.Events("log").empty()) << run.Events("log")[0].dump();
  }
}

// Drives the real menu frame by frame.
class MainMenuTest : public zvtest::EngineFixture {
 protected:
  MainMenuTest() { deferStart = true; }
  void SetUp() override {}
  void StartIn(const std::string& language) {
    EngineFixture::SetUp();
    options.language = language;
    Start();
    ClearTrace();
    LoadScene("_Main");
  }
  void TapObject(const std::string& path) {
    zv::GameObject* o = zv::FindObject(path);
    ASSERT_NE(o, nullptr) << path;
    Tap(o->WorldPosition().xy());
    Frames(1);
  }
  // Whether the scene was asked for: shown, or refused by the scene list as unknown.
  bool Requested(const std::string& scene) {
    for (auto& j : Trace("scene"))
      if (j["name"] == scene) return true;
    for (auto& j : Trace("log"))
      if (IsRefusal(j["text"], scene)) return true;
    return false;
  }
};

// The texts of the rate dialog, byte for byte, from the phrase table: the Russian ones in Russian, the
// English ones in any other language.
TEST_F(MainMenuTest, RateDialogTextsPerLanguage) {
  const std::string stars = "\u2B50\uFE0F\u2B50\uFE0F\u2B50\uFE0F\u2B50\uFE0F\u2B50\uFE0F";
  struct Case {
    const char* language;
    std::string title, message, positive, negative;
  } cases[] = {
      {"Russian", "\u2764\u041E\u0446\u0435\u043D\u0438\u0442\u0435 \u0438\u0433\u0440\u0443\u2764\uFE0F " + stars,
       "\u0415\u0441\u043B\u0438 \u0432\u0430\u043C \u043F\u043E\u043D\u0440\u0430\u0432\u0438\u043B\u0430\u0441\u044C "
       "\u043D\u0430\u0448\u0430 \u0438\u0433\u0440\u0430,\n\u043F\u043E\u0436\u0430\u043B\u0443\u0439\u0441\u0442\u0430, "
       "\u043D\u0430\u0439\u0434\u0438\u0442\u0435 \u0432\u0440\u0435\u043C\u044F, \u0447\u0442\u043E\u0431\u044B\n"
       "\u043E\u0446\u0435\u043D\u0438\u0442\u044C \u0435\u0451. \u042D\u0442\u043E \u043D\u0435 "
       "\u0437\u0430\u0439\u043C\u0451\u0442 \u0431\u043E\u043B\u044C\u0448\u0435\n\u043C\u0438\u043D\u0443\u0442\u044B. "
       "\u0421\u043F\u0430\u0441\u0438\u0431\u043E \u0437\u0430 \u0432\u0430\u0448\u0443 "
       "\u043F\u043E\u0434\u0434\u0435\u0440\u0436\u043A\u0443! \U0001F60A",
       "\u041E\u0446\u0435\u043D\u0438\u0442\u044C \u0441\u0435\u0439\u0447\u0430\u0441\U0001F44D",
       "\u041F\u043E\u0437\u0436\u0435\U0001F91E"},
      {"English", stars, "If you like this application,\nplease rate it!\n", "Rate now\U0001F44D", "Later\U0001F91E"},
      {"Deutsch", stars, "If you like this application,\nplease rate it!\n", "Rate now\U0001F44D", "Later\U0001F91E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    StartIn(c.language);
    RunUntil(now() + 2.5);
    TapObject("Rate");
    auto dialogs = Trace("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]["title"], c.title);
    EXPECT_EQ(dialogs[0]["message"], c.message);
    EXPECT_EQ(dialogs[0]["positive"], c.positive);
    EXPECT_EQ(dialogs[0]["negative"], c.negative);
    TearDown();
  }
}

// Each game's button opens its game's scene, and Back in each game returns to the menu.
TEST(MainMenuScene, GameButtonsOpenTheirGamesAndBackReturns) {
  for (const char* game : {"NaidiBukvu", "NaidiKartinku", "NaidiKartinki", "SostavSlovo", "Raskraska"}) {
    SCOPED_TRACE(game);
    zvtest::Run run = zvtest::RunHeadless({"--until", "5", "--lang", "English", "--scene-ready-delay", "0.05"},
                                          std::string("2.5 tap Games/") + game + "\n4.0 key back\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto scenes = run.Events("scene");
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[1]["name"], game);
    EXPECT_NEAR(T(scenes[1]), 2.8, kTol);
    EXPECT_EQ(scenes[2]["name"], "_Main");
    EXPECT_NEAR(T(scenes[2]), 4.0, kTol);
  }
}

// Each letter's button asks for its letter's scene, and only the first press of a menu counts.
TEST_F(MainMenuTest, LetterButtonsOpenTheirLetters) {
  StartIn("English");
  for (char c = 'A'; c <= 'Z'; ++c) {
    const std::string letter(1, c);
    SCOPED_TRACE(letter);
    RunUntil(now() + 2.0);  // the letters are in
    ClearTrace();
    TapObject("Letters/Block/" + letter);
    TapObject(std::string("Letters/Block/") + (c == 'A' ? "B" : "A"));  // held off by the panel
    Frames(15);
    EXPECT_TRUE(Requested(letter));
    EXPECT_FALSE(Requested(c == 'A' ? "B" : "A"));
    LoadScene("_Main");
  }
}

// On tablets and phones held sideways, every button of the menu is inside the view, overlaps no other,
// and is at least 90 px across for every 800 px of the screen's shorter side (15 mm on a 10-inch tablet).
TEST_F(MainMenuTest, ButtonsFitAnyScreenWithoutOverlapAndBigEnough) {
  struct Screen {
    int w, h;
  } screens[] = {{1280, 800}, {2560, 1600}, {1024, 768}, {2048, 1536}, {2400, 1080}, {1920, 1080}};
  for (const Screen& s : screens) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    EngineFixture::SetUp();
    options.language = "English";
    Start();
    backend().SetFullScreen(true);  // as tablets and phones run; windowed, the view would be fitted to 1.6
    zv::InputEvent resize;
    resize.kind = zv::InputEvent::Resize;
    resize.width = s.w;
    resize.height = s.h;
    backend().Push(resize);
    Frames(1);
    LoadScene("_Main");
    RunUntil(now() + 3);
    zv::Camera* cam = zv::Camera::main();
    ASSERT_NE(cam, nullptr);
    const float ppu = static_cast<float>(s.h) / (2 * cam->orthographicSize);  // pixels per world unit
    const float least = 90.f * static_cast<float>(std::min(s.w, s.h)) / 800 - 0.5f;
    const float halfW = cam->orthographicSize * cam->aspect(), halfH = cam->orthographicSize;
    struct Box {
      std::string path;
      float x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    engine().ForEachObject([&](zv::GameObject& o) {
      if (!o.activeInHierarchy() || !o.GetComponent<zv::Collider2D>()) return;
      auto* r = o.GetComponent<zv::SpriteRenderer>();
      ASSERT_NE(r, nullptr) << o.Path() << " can be pressed but shows nothing";
      // At rest: the parent's scale, the button's own being its animator's.
      zv::Vec3 ps = o.parent() ? o.parent()->WorldScale() : zv::Vec3{1, 1, 1};
      zv::Vec3 p = o.WorldPosition();
      float hw = r->size.x * ps.x / 2, hh = r->size.y * ps.y / 2;
      boxes.push_back({o.Path(), p.x - hw, p.y - hh, p.x + hw, p.y + hh});
    });
    ASSERT_GE(boxes.size(), 33u) << "5 games, 26 letters, rating and exit";
    for (const Box& b : boxes) {
      SCOPED_TRACE(b.path);
      EXPECT_GE((b.x1 - b.x0) * ppu, least);
      EXPECT_GE((b.y1 - b.y0) * ppu, least);
      EXPECT_GE(b.x0, -halfW);
      EXPECT_LE(b.x1, halfW);
      EXPECT_GE(b.y0, -halfH);
      EXPECT_LE(b.y1, halfH);
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const Box &a = boxes[i], &b = boxes[j];
        bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
        EXPECT_TRUE(apart) << a.path << " overlaps " << b.path;
      }
    TearDown();
  }
}

}  // namespace

namespace {
// A letter whose scene cannot be shown (its file gone from an installed tree) gives the touches back,
// so the menu never stays locked: an assets folder of links to the real one, without Q's scene.
TEST(MainMenuScene, LetterThatCannotOpenLeavesTheMenuWorking) {
  namespace fs = std::filesystem;
  const std::string letter = "Q";
  zvtest::TempDir dir;
  const fs::path real = ZV_SOURCE_ASSETS, copy = dir.File("assets");
  fs::create_directories(copy / "scenes");
  for (const auto& e : fs::directory_iterator(real))
    if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), copy / e.path().filename());
  for (const auto& e : fs::directory_iterator(real / "scenes"))
    if (e.path().filename() != letter + ".json") fs::create_symlink(e.path(), copy / "scenes" / e.path().filename());
  zvtest::Run run = zvtest::RunHeadless({"--assets", copy.string(), "--until", "4", "--lang", "English"},
                                        "2.5 tap Letters/Block/" + letter + "\n3.0 tap Games/NaidiBukvu\n");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  auto scenes = run.Events("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]["name"], "NaidiBukvu");
  EXPECT_NEAR(T(scenes[1]), 3.3, kTol);
  bool named = false;
  for (auto& l : run.Events("log")) named = named || IsRefusal(l["text"], letter);
  EXPECT_TRUE(named) << "the loader names the scene it could not read";
}
}  // namespace
