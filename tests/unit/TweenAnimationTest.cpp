// A tween set up in a scene file, and a component that a scene file switches off.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneFile.h"
#include "platform/Animator.h"
#include "platform/Tween.h"
#include "support/EngineFixture.h"

namespace {

class SceneTweenTest : public zvtest::EngineFixture {
 protected:
  void Load(const std::string& tween) {
    LoadSceneText(R"({"format":1,"objects":[{"name":"Main Camera","components":[{"type":"Camera"}]},
      {"name":"Lips","components":[{"type":"SpriteRenderer","color":[1,1,1,0]},)" + tween + "]}]}");
    Frames(1);
  }
};

// Play starts the tween as the scene set it up; a bad setting is reported once, and Play then does nothing.
TEST_F(SceneTweenTest, PlaysAsSetUpOrReportsItsFault) {
  struct Case {
    const char* fields;
    const char* fault;  // in the log line; none: the tween runs
  };
  const Case cases[] = {
      {R"("prop":"color","toColor":"#E8336BFF","duration":0.8,"ease":"outSine","loops":2,"yoyo":true)", nullptr},
      {R"("prop":"scale","toVector":[2,2,1],"duration":0.5)", nullptr},
      {R"("prop":"spin","duration":0.5)", "unknown prop 'spin'"},
      {R"("prop":"alpha","ease":"bouncy")", "unknown ease 'bouncy'"},
      {R"("prop":"alpha","loops":0)", "loops must be 1 or more"},
      {R"("prop":"posX","duration":-1)", "must not be negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    ClearTrace();
    Load(std::string(R"({"type":"TweenAnimation",)") + c.fields + "}");
    ASSERT_EQ(zv::FindObject("Lips")->SendMessage("Play"), 1);
    Frames(1);
    auto logs = Trace("log");
    auto tweens = Trace("tween");
    if (!c.fault) {
      EXPECT_TRUE(logs.empty());
      ASSERT_EQ(tweens.size(), 1u);
      EXPECT_EQ(tweens[0]["obj"], "Lips");
      continue;
    }
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0]["text"].get<std::string>().find(c.fault), std::string::npos) << logs[0].dump();
    EXPECT_TRUE(tweens.empty());
  }
}

// With autoPlay the tween starts with the scene, on its own object when no target is named.
TEST_F(SceneTweenTest, AutoPlayStartsWithTheScene) {
  Load(R"({"type":"TweenAnimation","prop":"color","toColor":"#FF0000FF","duration":1,"autoPlay":true})");
  auto tweens = Trace("tween");
  ASSERT_EQ(tweens.size(), 1u);
  EXPECT_EQ(tweens[0]["prop"], "color");
  EXPECT_EQ(tweens[0]["dur"], 1);
}

// "enabled" must be true or false; a component written switched off stays off.
TEST_F(SceneTweenTest, EnabledIsABooleanAndKeepsAComponentOff) {
  LoadSceneText(R"({"format":1,"objects":[{"name":"A","components":[{"type":"Animator","enabled":false}]}]})");
  Frames(1);
  EXPECT_FALSE(zv::FindObject("A")->GetComponent<zv::Animator>()->Running());
  auto b = zv::BuildSceneFromText(
      R"({"format":1,"objects":[{"name":"B","components":[{"type":"Animator","enabled":"no"}]}]})", "B.json");
  EXPECT_FALSE(b.ok());
  ASSERT_EQ(b.errors.size(), 1u);
  EXPECT_EQ(b.errors[0], "B.json: objects[0].components[0].enabled: expected true or false");
}

}  // namespace
