// The engine's lists of components by type: made when a type is first asked for, in tree order,
// a subclass in its base's list, and a component gone from its lists at once when it is destroyed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentLists.h"
#include "engine/core/Engine.h"
#include "platform/Audio.h"
#include "platform/Rendering.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

// A drawable of a kind the engine does not know: it is in its base's list.
class BadgeRenderer : public SpriteRenderer {
  ZV_COMPONENT(BadgeRenderer)
};

class ComponentListsTest : public zvtest::EngineFixture {
 protected:
  template <class T>
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const auto& e : engine().components().Of<T>(engine())) out.push_back(e.component->gameObject().name());
    return out;
  }
};

TEST_F(ComponentListsTest, ATypesListIsMadeWhenFirstAskedInTreeOrder) {
  LoadSceneText(R"({"format":1,"objects":[
    {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5}]},
    {"name":"A","components":[{"type":"SpriteRenderer"},{"type":"AudioSource"}],
     "children":[{"name":"A1","active":false,"components":[{"type":"SpriteRenderer"}]}]},
    {"name":"B","components":[{"type":"TextMesh","text":"b"}]},
    {"name":"C","components":[{"type":"SpriteRenderer"}]}]})");
  Frames(1);
  EXPECT_EQ(Names<SpriteRenderer>(), (std::vector<std::string>{"A", "A1", "C"})) << "inactive ones too";
  // A type no backend asked for before: its list is made now, from the whole tree.
  EXPECT_EQ(Names<AudioSource>(), std::vector<std::string>{"A"});
  EXPECT_EQ(Names<TextMesh>(), std::vector<std::string>{"B"});

  // Added later, in a subclass: it takes its place in tree order in its base's list.
  FindObject("B")->AddComponent<BadgeRenderer>();
  EXPECT_EQ(Names<SpriteRenderer>(), (std::vector<std::string>{"A", "A1", "B", "C"}));
  EXPECT_EQ(Names<BadgeRenderer>(), std::vector<std::string>{"B"});

  // Destroyed: out of every list it was in, at once.
  Destroy(FindObject("B"));
  Frames(1);
  EXPECT_EQ(Names<SpriteRenderer>(), (std::vector<std::string>{"A", "A1", "C"}));
  EXPECT_TRUE(Names<BadgeRenderer>().empty());
  EXPECT_TRUE(Names<TextMesh>().empty());
  // Entries of different types compare by their place in the tree.
  const auto& sprites = engine().components().Of<SpriteRenderer>(engine());
  const auto& sounds = engine().components().Of<AudioSource>(engine());
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_LT(sprites[0].seq, sounds[0].seq);
  EXPECT_LT(sounds[0].seq, sprites[1].seq);
}

}  // namespace
