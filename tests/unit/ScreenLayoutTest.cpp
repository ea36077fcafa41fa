// The screen layout helper: places and scales objects by fractions of the view, on any screen.
#include <gtest/gtest.h>

#include <string>

#include "layout/ScreenLayout.h"
#include "platform/Component.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

class ScreenLayoutTest : public zvtest::EngineFixture {
 protected:
  // A camera at (1, 2) of orthographic size 5, and one object laid out by `layout` (JSON fields).
  void Load(const std::string& layout, const std::string& extra = "") {
    LoadSceneText(R"({"format":1,"objects":[
      {"name":"Main Camera","pos":[1,2,-10],"components":[{"type":"Camera","orthographicSize":5}]},
      {"name":"Thing","pos":[0,0,3],"scale":[2,2,1],"components":[{"type":"ScreenLayout",)" + layout + R"(}]})" + extra +
                  "]}");
  }
  GameObject* Thing() { return FindObject("Thing"); }
  void Resize(int w, int h) {
    InputEvent e;
    e.kind = InputEvent::Resize;
    e.width = w;
    e.height = h;
    backend().Push(e);
    Frames(1);
  }
};

// The anchor is a point of the view by fractions from its bottom left, plus an offset in world units;
// the object's own z stays.
TEST_F(ScreenLayoutTest, PlacesAtFractionsOfTheView) {
  struct Case {
    const char* fields;
    Vec3 at;  // at 1280 x 800: the view is 16 by 10 around the camera at (1, 2)
  } cases[] = {
      {R"("anchor":[0.5,0.5])", {1, 2, 3}},
      {R"("anchor":[0,1])", {-7, 7, 3}},
      {R"("anchor":[1,0],"offset":[-0.5,0.25])", {8.5f, -2.75f, 3}},
      {R"("anchor":[0.25,0.75])", {-3, 4.5f, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    Load(c.fields);
    Frames(1);
    Vec3 p = Thing()->WorldPosition();
    EXPECT_NEAR(p.x, c.at.x, 1e-5);
    EXPECT_NEAR(p.y, c.at.y, 1e-5);
    EXPECT_EQ(p.z, c.at.z);
    EXPECT_EQ(Thing()->localScale(), (Vec3{2, 2, 1})) << "no size, no aspect points: the scale is left alone";
  }
}

// The scale makes the object fit into its share of the view (or fill it, with cover), whatever the
// screen's shape, and follows the aspect points.
TEST_F(ScreenLayoutTest, ScalesToFitOrFillAndByAspect) {
  struct Case {
    const char* fields;
    int w, h;
    float scale;
  } cases[] = {
      // The view is 16 x 10 at 1.6 and 13.333 x 10 at 4:3.
      {R"("size":[8,2],"fit":[0.5,0.5])", 1280, 800, 1.0f},         // 8 of 8 wide, 2 of 5 high
      {R"("size":[8,2],"fit":[0.5,0.5])", 1024, 768, 0.8333333f},   // the width limits
      {R"("size":[2,8],"fit":[0.5,0.5])", 1024, 768, 0.625f},       // the height limits
      {R"("size":[16,10],"fit":[1,1],"cover":true)", 1024, 768, 1.0f},
      {R"("size":[16,10],"fit":[1,1],"cover":true)", 2400, 1080, 1.3888888f},  // a long phone: fill the width
      {R"("size":[0,4],"fit":[0.9,0.2])", 1280, 800, 0.5f},         // only the height is given
      {R"("aspectScale":[[1.25,0.5],[1.75,1.0]])", 1024, 768, 0.5833333f},  // 4:3 between the points
      {R"("aspectScale":[[1.25,0.5],[1.75,1.0]])", 2400, 1080, 1.0f},       // held beyond the last
      {R"("size":[8,2],"fit":[0.5,0],"aspectScale":[[1,2]])", 1280, 800, 2.0f},  // both multiply
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fields) + " at " + std::to_string(c.w) + "x" + std::to_string(c.h));
    Resize(c.w, c.h);
    Load(c.fields);
    Frames(1);
    EXPECT_NEAR(Thing()->localScale().x, c.scale, 1e-5);
    EXPECT_NEAR(Thing()->localScale().y, c.scale, 1e-5);
    EXPECT_EQ(Thing()->localScale().z, 1) << "z is not a direction of the view";
  }
}

// "creation" applies before the scene's first frame, "start" when the scene starts, "everyFrame"
// keeps it in place against other code; any of them places again when the view changes size.
TEST_F(ScreenLayoutTest, AppliesWhenAskedAndOnResize) {
  struct Case {
    const char* when;
    bool heldEveryFrame;
  } cases[] = {{"creation", false}, {"start", false}, {"everyFrame", true}, {"someday", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    Resize(1280, 800);
    Load(std::string(R"("anchor":[1,0.5],"when":")") + c.when + "\"");
    if (std::string(c.when) == "creation") {
      EXPECT_NEAR(Thing()->WorldPosition().x, 9, 1e-5) << "placed at creation";
    }
    Frames(1);
    EXPECT_NEAR(Thing()->WorldPosition().x, 9, 1e-5);
    Thing()->SetLocalPosition({0, 0, 0});
    Frames(1);
    EXPECT_NEAR(Thing()->WorldPosition().x, c.heldEveryFrame ? 9 : 0, 1e-5);
    Resize(1024, 800);  // the view becomes 12.8 wide
    EXPECT_NEAR(Thing()->WorldPosition().x, 1 + 6.4, 1e-5);
  }
}

// Under a moved and scaled parent, the object still lands on its point of the view.
TEST_F(ScreenLayoutTest, PlacesInTheWorldUnderAParent) {
  LoadSceneText(R"({"format":1,"objects":[
    {"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5}]},
    {"name":"Row","pos":[3,1,0],"scale":[2,2,1],"children":[
      {"name":"Thing","components":[{"type":"ScreenLayout","anchor":[0,0]}]}]}]})");
  Frames(1);
  Vec3 p = FindObject("Row/Thing")->WorldPosition();
  EXPECT_NEAR(p.x, -8, 1e-5);
  EXPECT_NEAR(p.y, -5, 1e-5);
}

}  // namespace
