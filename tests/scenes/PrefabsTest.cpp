// The app's prefabs: each one builds without a fault, a copy makes its objects and components in the
// order a written-out object does (object ids and so the traces depend on it), and the navigation
// buttons lead where their copy says.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/SceneFile.h"
#include "platform/Assets.h"
#include "support/EngineFixture.h"

namespace {
using nlohmann::json;
namespace fs = std::filesystem;

class Prefabs : public zvtest::EngineFixture {
 protected:
  // Every object of a tree in creation order of a written-out object: itself, its components, then
  // its children; with each object's id, components' ids and world position.
  static void Walk(const zv::GameObject& o, std::vector<std::string>& out, zv::InstanceId base) {
    auto rel = [base](const zv::Object& x) { return std::to_string(x.GetInstanceId() - base); };
    const zv::Vec3 p = o.WorldPosition();
    std::string line = o.name() + " #" + rel(o) + " @" + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                       std::to_string(p.z) + (o.activeSelf() ? "" : " inactive");
    for (auto& c : o.components()) {
      line += ' ';
      line += c->TypeName();
      line += '#';
      line += rel(*c);
    }
    out.push_back(line);
    for (auto& ch : o.children()) Walk(*ch, out, base);
  }
  static std::vector<std::string> Shape(const zv::BuiltScene& s) {
    std::vector<std::string> out;
    if (s.roots.empty()) return out;
    const zv::InstanceId base = s.roots.front()->GetInstanceId();
    for (auto& r : s.roots) Walk(*r, out, base);
    return out;
  }
  static std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (auto& l : v) s += l + "\n";
    return s;
  }
};

// Every prefab file of the app builds, with no fault reported, under the name it is found by.
TEST_F(Prefabs, EveryPrefabBuildsWithoutAFault) {
  const fs::path dir = fs::path(ZV_SOURCE_ASSETS) / "resources" / "Prefabs";
  int seen = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    const std::string file = e.path().filename().string();
    const std::string suffix = ".prefab.json";
    if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    const std::string path = "Prefabs/" + file.substr(0, file.size() - suffix.size());
    SCOPED_TRACE(path);
    ++seen;
    zv::PrefabRef p = zv::Assets::LoadPrefab(path);
    ASSERT_NE(p, nullptr);
    std::vector<std::string> errors;
    auto copy = zv::BuildPrefabCopy(*p, errors);
    EXPECT_NE(copy, nullptr);
    EXPECT_EQ(Joined(errors), "");
  }
  EXPECT_GT(seen, 0) << "no prefabs under " << dir;
}

// A copy with overrides, nested copies included, creates the same objects and components in the same
// order and at the same world positions as the same tree written out object by object.
TEST_F(Prefabs, ACopyIsMadeInTheOrderOfTheObjectWrittenOut) {
  // The written-out row of star slots and stars, as the scene of Find the letter had it.
  std::string stars = R"({ "name": "Stars", "pos": [0, 4.2, 0], "children": [)";
  for (int i = 0; i < 10; ++i)
    stars += R"({ "name": "Slot)" + std::to_string(i) + R"(", "pos": [)" + json(-6.75 + 1.5 * i).dump() +
             R"(, 0, 0], "components": [
            { "type": "SpriteRenderer", "sprite": "UI/star", "color": "#2B3A5C73", "size": [1.1, 1.1], "sortingOrder": 2 } ] }, )";
  for (int i = 0; i < 10; ++i)
    stars += std::string(i ? ", " : "") + R"({ "name": "Star)" + std::to_string(i) + R"(", "pos": [)" +
             json(-6.75 + 1.5 * i).dump() + R"(, 0, 0], "scale": 0, "components": [
            { "type": "SpriteRenderer", "sprite": "UI/star", "size": [1.1, 1.1], "sortingOrder": 3 } ] })";
  stars += " ] }";
  struct Case {
    const char* what;
    std::string written;
    std::string copied;
  } cases[] = {
      {"letter card (children after the root's components)",
       R"({ "name": "Cards", "pos": [0, -3.2, 0], "children": [ { "name": "Card1", "pos": [-1.8, -6, 0], "components": [
            { "type": "SpriteRenderer", "sprite": "UI/card", "color": "#1B2A6B", "size": [3, 2.8], "sortingOrder": 1 },
            { "type": "BoxCollider2D", "size": [3, 2.8] },
            { "type": "EventTrigger", "onClick": [ { "target": "Before", "op": "Play", "arg": "Idle" } ] } ],
          "children": [ { "name": "Letter", "components": [
            { "type": "TextMesh", "text": "A", "fontSize": 1.6, "sortingOrder": 2 } ] } ] } ] })",
       R"({ "name": "Cards", "pos": [0, -3.2, 0], "children": [
          { "name": "Card1", "prefab": "Prefabs/LetterCard", "pos": [-1.8, -6, 0], "override": { "": { "EventTrigger": {
            "onClick": [ { "target": "Before", "op": "Play", "arg": "Idle" } ] } } } } ] })"},
      {"a row of stars (copies inside a copy)", stars, R"({ "name": "Stars", "prefab": "Prefabs/StarRow", "pos": [0, 4.2, 0] })"},
      {"menu letter button",
       R"({ "name": "S", "pos": [-5.25, -1.5, 0], "components": [
            { "type": "SpriteRenderer", "sprite": "UI/Menu/tile", "size": [1.4, 1.4], "sortingOrder": 1 },
            { "type": "BoxCollider2D", "size": [1.4, 1.4] }, { "type": "Button" },
            { "type": "BukvaButton", "sceneName": "S" } ],
          "children": [ { "name": "Letter", "pos": [0, 0.02, 0], "components": [
            { "type": "TextMesh", "text": "S", "fontSize": 0.62, "color": "#E0B000", "sortingOrder": 2 } ] } ] })",
       R"({ "name": "S", "prefab": "Prefabs/LetterButton", "pos": [-5.25, -1.5, 0], "override": {
            "": { "BukvaButton": { "sceneName": "S" } },
            "Letter": { "TextMesh": { "text": "S", "color": "#E0B000" } } } })"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto scene = [](const std::string& object) {
      return R"({ "format": 1, "objects": [ { "name": "Before", "components": [ { "type": "Animator" } ] }, )" + object +
             R"(, { "name": "After" } ] })";
    };
    zv::BuiltScene written = zv::BuildSceneFromText(scene(k.written), "written.json");
    zv::BuiltScene copied = zv::BuildSceneFromText(scene(k.copied), "copied.json");
    ASSERT_TRUE(written.ok()) << Joined(written.errors);
    ASSERT_TRUE(copied.ok()) << Joined(copied.errors);
    EXPECT_EQ(Joined(Shape(written)), Joined(Shape(copied)));
    EXPECT_EQ(zv::SaveScene(written.roots).dump(), zv::SaveScene(copied.roots).dump());
  }
}

struct NavCase {
  const char* prefab;
  const char* override;  // JSON, or "" for none
  const char* leadsTo;
};

void PrintTo(const NavCase& c, std::ostream* os) { *os << c.prefab; }

class NavigationButtons : public zvtest::EngineFixture, public ::testing::WithParamInterface<NavCase> {};

// A navigation button's copy, tapped where the screen layout put it, loads its scene at once.
TEST_P(NavigationButtons, LoadTheirSceneWhenTapped) {
  const NavCase& k = GetParam();
  std::string copy = std::string(R"({ "name": "Button", "prefab": ")") + k.prefab + "\"";
  if (*k.override) copy += std::string(R"(, "override": )") + k.override;
  copy += " }";
  LoadSceneText(R"({ "format": 1, "objects": [
    { "name": "Main Camera", "components": [ { "type": "Camera", "orthographicSize": 5 } ] }, )" + copy + " ] }");
  Frames(2);
  ClearTrace();
  zv::GameObject* button = zv::FindObject("Button");
  ASSERT_NE(button, nullptr);
  const zv::Vec3 at = button->WorldPosition();
  EXPECT_GT(std::abs(at.x), 6.0f) << "placed near a side of the view by its screen layout";
  Tap({at.x, at.y});
  Frames(2);
  auto scenes = Trace("scene");
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0]["name"], k.leadsTo);
}

INSTANTIATE_TEST_SUITE_P(
    AppPrefabs, NavigationButtons,
    ::testing::Values(NavCase{"Prefabs/HomeButton", "", "_Main"},
                      NavCase{"Prefabs/NextButton", R"({ "": { "Knopka_bukvi": { "sceneName": "NaidiBukvu" } } })",
                              "NaidiBukvu"},
                      NavCase{"Prefabs/PrevButton", R"({ "": { "Knopka_bukvi": { "sceneName": "NaidiBukvu" } } })",
                              "NaidiBukvu"}),
    [](const ::testing::TestParamInfo<NavCase>& i) {
      std::string s = i.param.prefab;
      return s.substr(s.find('/') + 1);
    });

}  // namespace
