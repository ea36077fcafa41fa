// The in-app rate window, as the main menu holds it and as another scene places its prefab.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Rendering.h"
#include "support/EngineFixture.h"

namespace {
using nlohmann::json;

class OcenitTest : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    options.language = "English";
    EngineFixture::SetUp();
  }
  void Show(const std::string& root) {
    zv::GameObject* o = zv::FindObject(root);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->SendMessage("PokazatOcenit"), 1);
  }
  void TapObject(const std::string& path) {
    zv::GameObject* o = zv::FindObject(path);
    ASSERT_NE(o, nullptr) << path;
    Tap(o->WorldPosition().xy());
    Frames(1);
  }
  std::vector<json> Of(const std::string& ev, const std::string& key, const std::string& value) {
    std::vector<json> out;
    for (auto& j : Trace(ev))
      if (j.value(key, json()) == value) out.push_back(j);
    return out;
  }
  std::vector<json> Prefs(const std::string& key) { return Of("pref", "key", key); }
  // Answers the gate's question right, as a grown-up does, and waits for the answer to be judged.
  void PassTheGate() {
    const std::string panel = "ParentControl/Okno/Panel/";
    zv::GameObject* q = zv::FindObject(panel + "Vopros");
    ASSERT_NE(q, nullptr);
    const std::string text = q->GetComponent<zv::TextMesh>()->text();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(^(\d+)([-+])(\d+)=)"))) << text;
    const int answer = m[2] == "-" ? std::stoi(m[1]) - std::stoi(m[3]) : std::stoi(m[1]) + std::stoi(m[3]);
    for (int i = 0; i < 3; ++i) {
      const std::string b = panel + "Otvet" + std::to_string(i);
      if (zv::FindObject(b + "/Label")->GetComponent<zv::TextMesh>()->text() == std::to_string(answer)) {
        TapObject(b);
        RunUntil(now() + 1.2);
        return;
      }
    }
    FAIL() << "no button shows " << answer;
  }
};

// Showing grows the window in 0.8 s (out-back) over the backdrop; rating, once the gate is passed,
// opens the store page, stores "UjeOcenili" 1 and the version, and closes (in-back, 0.8 s), and the
// menu's instance stores -20.
TEST_F(OcenitTest, RatingOpensTheStorePageRecordsItAndCloses) {
  LoadScene("_Main");
  RunUntil(2.5);
  ClearTrace();
  Show("Ocenit");
  Frames(1);
  auto grow = Of("tween", "obj", "Ocenit/Okno");
  ASSERT_EQ(grow.size(), 1u);
  EXPECT_EQ(grow[0]["to"], json::array({1, 1, 1}));
  EXPECT_EQ(grow[0]["ease"], "outBack");
  EXPECT_EQ(grow[0]["dur"], 0.8);
  ASSERT_EQ(Of("active", "obj", "Ocenit/Fon").size(), 1u);
  RunUntil(now() + 1);
  // The backdrop keeps the menu beneath from being pressed.
  TapObject("Games/NaidiBukvu");
  TapObject("Exit");
  RunUntil(now() + 3);
  EXPECT_TRUE(Trace("quit").empty());
  EXPECT_EQ(Trace("scene").size(), 0u);
  ClearTrace();
  TapObject("Ocenit/Okno/Rate");
  RunUntil(now() + 1);
  EXPECT_TRUE(Trace("url").empty()) << "the store page before the gate";
  EXPECT_TRUE(Prefs("UjeOcenili").empty());
  PassTheGate();
  auto urls = Trace("url");
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0]["url"], "https://play.google.com/store/apps/details?id=org.zoravik.alphabet");
  ASSERT_EQ(Prefs("UjeOcenili").size(), 1u);
  EXPECT_EQ(Prefs("UjeOcenili")[0]["value"], 1);
  ASSERT_EQ(Prefs("OceniliVersion").size(), 1u);
  EXPECT_EQ(Prefs("OceniliVersion")[0]["value"], ZV_VERSION);
  ASSERT_EQ(Prefs("kolichestvoMain").size(), 1u);
  EXPECT_EQ(Prefs("kolichestvoMain")[0]["value"], -20);
  auto shrink = Of("tween", "obj", "Ocenit/Okno");
  ASSERT_EQ(shrink.size(), 1u);
  EXPECT_EQ(shrink[0]["to"], json::array({0, 0, 0}));
  EXPECT_EQ(shrink[0]["ease"], "inBack");
  EXPECT_EQ(shrink[0]["dur"], 0.8);
  const double closing = shrink[0]["t"];
  RunUntil(closing + 0.75);
  EXPECT_TRUE(Of("active", "obj", "Ocenit/Okno").empty()) << "still shrinking";
  RunUntil(closing + 0.85);
  for (const char* o : {"Ocenit/Okno", "Ocenit/Fon"}) {
    auto off = Of("active", "obj", o);
    ASSERT_EQ(off.size(), 1u) << o;
    EXPECT_EQ(off[0]["active"], false);
  }
}

// Closing the menu's instance stores -20 under "kolichestvoMain" every time, and nothing else.
TEST_F(OcenitTest, ClosingTheMenusInstanceStoresMinusTwentyEveryTime) {
  LoadScene("_Main");
  RunUntil(2.5);
  ClearTrace();
  for (int i = 0; i < 3; ++i) {
    Show("Ocenit");
    RunUntil(now() + 1);
    TapObject("Ocenit/Okno/Close");
    RunUntil(now() + 1);
  }
  auto prefs = Trace("pref");
  ASSERT_EQ(prefs.size(), 3u);
  for (auto& p : prefs) {
    EXPECT_EQ(p["key"], "kolichestvoMain");
    EXPECT_EQ(p["value"], -20);
  }
  EXPECT_TRUE(Trace("url").empty());
}

// A copy of the prefab in another scene (the letter scene N's) records a rating and never writes
// "kolichestvoMain".
TEST_F(OcenitTest, ThePrefabElsewhereNeverWritesTheMenusKey) {
  LoadSceneText(R"({"format":1,"objects":[
    {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5}]},
    {"name":"Ocenit","prefab":"Prefabs/OcenitWindow"},
    {"name":"ParentControl","prefab":"Prefabs/ParentGate"}]})");
  Frames(2);
  ClearTrace();
  Show("Ocenit");
  RunUntil(now() + 1);
  TapObject("Ocenit/Okno/Close");
  RunUntil(now() + 1);
  Show("Ocenit");
  RunUntil(now() + 1);
  TapObject("Ocenit/Okno/Rate");
  RunUntil(now() + 1);
  PassTheGate();
  RunUntil(now() + 1);
  EXPECT_TRUE(Prefs("kolichestvoMain").empty());
  EXPECT_EQ(Prefs("UjeOcenili").size(), 1u);
  EXPECT_EQ(Trace("url").size(), 1u);
  EXPECT_EQ(Of("active", "obj", "Ocenit/Okno").size(), 4u) << "shown and closed twice";
}

}  // namespace
