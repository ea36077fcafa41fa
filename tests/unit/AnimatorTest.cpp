// Animators: clips of keyframes from animator assets, triggers, events, and faults in the assets.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Animator.h"
#include "platform/Registry.h"
#include "platform/Rendering.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;
using zvtest::WriteFile;

// Records the operations that animation events run on its object, with the clock; sets a trigger
// from inside a frame, as the app's own code does.
class EventLog : public Component {
  ZV_COMPONENT(EventLog)
 public:
  std::string pending;  // set in the next Update
  double setAt = -1;
  void Update() override {
    if (pending.empty()) return;
    gameObject().GetComponent<Animator>()->SetTrigger(pending);
    pending.clear();
    setAt = Time::time();
  }
  static std::vector<std::pair<std::string, double>>& Seen() {
    static std::vector<std::pair<std::string, double>> s;
    return s;
  }
  void reflect(Visitor& v) override {
    v.op("Ping", this, &EventLog::Ping);
    v.op("Say", this, &EventLog::Say);
  }
  void Ping() { Seen().push_back({"ping", Time::time()}); }
  void Say(const std::string& s) { Seen().push_back({s, Time::time()}); }
};

constexpr const char* kPop = R"({"format":1,"entry":"Hidden","triggers":{"Scale":"Pop"},"clips":{
  "Hidden":{"curves":[{"prop":"scale","keys":[{"t":0,"v":0}]}]},
  "Pop":{"curves":[
    {"prop":"scale","keys":[{"t":0,"v":[0,0,1]},{"t":0.5,"v":[2,2,1]},{"t":1,"v":[1,1,1],"ease":"outQuad"}]},
    {"prop":"pos","keys":[{"t":0,"v":[0,0]},{"t":1,"v":[4,2]}]},
    {"path":"Child","prop":"rot","keys":[{"t":0,"v":0},{"t":1,"v":90}]},
    {"path":"Child","prop":"alpha","keys":[{"t":0,"v":1},{"t":1,"v":0}]}]}}})";

constexpr const char* kEvents = R"({"format":1,"triggers":{"Go":"Beat","Chain":"Once"},"clips":{
  "Beat":{"loop":true,"length":0.5,"events":[{"t":0,"op":"Ping"},{"t":0.25,"op":"Say","arg":"half"},{"t":0.1,"op":"Nobody"}]},
  "Once":{"length":0.3,"next":"After","events":[{"t":0.3,"op":"Say","arg":"end"}]},
  "After":{"events":[{"t":0,"op":"Say","arg":"after"}]}}})";

constexpr const char* kBroken = R"({"format":1,"entry":"Nope","triggers":{"Go":"Missing"},"clips":{
  "A":{"curves":[{"prop":"size","keys":[{"t":0,"v":1}]},
                 {"prop":"scale","keys":[{"t":0.5,"v":[1,1]},{"t":0.2,"v":1}]},
                 {"prop":"pos","keys":[{"t":0,"v":"up"}]}],
       "events":[{"t":-1,"op":"X"}],"length":0.1,"wobble":true}}})";

// A looping entry clip "A" of `curves` curves of `keys` keys each and `events` events, all within a second.
std::string Flood(int curves, int keys, int events) {
  std::string s = R"({"format":1,"entry":"A","triggers":{"Go":"A"},"clips":{"A":{"loop":true,"length":1,"curves":[)";
  for (int c = 0; c < curves; ++c) {
    s += std::string(c ? "," : "") + R"({"prop":"rot","keys":[)";
    for (int k = 0; k < keys; ++k) s += std::string(k ? "," : "") + R"({"t":)" + std::to_string(k / (keys + 1.0)) + R"(,"v":0})";
    s += "]}";
  }
  s += R"(],"events":[)";
  for (int e = 0; e < events; ++e) s += std::string(e ? "," : "") + R"({"t":)" + std::to_string(e / (events + 1.0)) + R"(,"op":"Ping"})";
  return s + "]}}}";
}

class AnimatorTest : public zvtest::EngineFixture {
 protected:
  AnimatorTest() { deferStart = true; }
  void SetUp() override {
    RegisterComponent<EventLog>();
    EventLog::Seen().clear();
    EngineFixture::SetUp();
    const std::string root = tmp.File("assets");
    WriteFile(root + "/scenes/list.json", R"({"format":1,"scenes":[]})");
    WriteFile(root + "/resources/Animations/Test.anim.json", kPop);
    WriteFile(root + "/resources/Animations/Events.anim.json", kEvents);
    WriteFile(root + "/resources/Animations/Broken.anim.json", kBroken);
    WriteFile(root + "/resources/Animations/BadJson.anim.json", "{\"format\":1,\n\"clips\": {,}}");
    WriteFile(root + "/resources/Animations/Huge.anim.json",
              R"({"format":1,"entry":"A","clips":{"A":{"curves":[{"prop":"rot","keys":[{"t":0,"v":1e999}]}]}}})");
    WriteFile(root + "/resources/Animations/Far.anim.json",
              R"({"format":1,"clips":{"A":{"curves":[{"prop":"rot","keys":[{"t":0,"v":1e30},{"t":1e30,"v":0}]}]}}})");
    WriteFile(root + "/resources/Animations/Deep.anim.json",
              R"({"format":)" + std::string(100, '[') + std::string(100, ']') + "}");
    WriteFile(root + "/resources/Animations/Future.anim.json", R"({"format":2,"clips":[],"whatever":1})");
    // Floods: more curves, keys or events in one clip than a frame may go through.
    WriteFile(root + "/resources/Animations/ManyCurves.anim.json", Flood(257, 1, 0));
    WriteFile(root + "/resources/Animations/ManyKeys.anim.json", Flood(2, 5001, 0));
    WriteFile(root + "/resources/Animations/ManyEvents.anim.json", Flood(1, 2, 1001));
    WriteFile(root + "/resources/Animations/AtTheLimits.anim.json", Flood(2, 5000, 1000));
    options.assetsRoot = root;
    Start();
  }
  // A scene with the animator on "Button" (a child "Child" with a sprite) using `controller`.
  void Load(const std::string& controller) {
    LoadSceneText(R"({"format":1,"objects":[{"name":"Main Camera","components":[{"type":"Camera"}]},
      {"name":"Button","components":[{"type":"Animator","controller":")" + controller + R"("},{"type":"EventLog"}],
       "children":[{"name":"Child","components":[{"type":"SpriteRenderer"}]}]}]})");
  }
  GameObject* Button() { return FindObject("Button"); }
  Animator* Anim() { return Button()->GetComponent<Animator>(); }
  std::vector<std::string> Logs() {
    std::vector<std::string> out;
    for (auto& j : Trace("log")) out.push_back(j["text"]);
    return out;
  }
};

// The entry clip holds the object from the first frame; a trigger plays its clip from the clock of
// the frame it came in, between keys by each key's easing, and ends exactly on the last keys.
TEST_F(AnimatorTest, TriggerPlaysItsClipThroughTheKeys) {
  Load("animations/TEST");  // letter case aside, as every asset path
  Frames(1);
  EXPECT_EQ(Button()->localScale(), (Vec3{0, 0, 0}));
  EXPECT_EQ(Anim()->CurrentClip(), "Hidden");
  Frames(5);
  const double t0 = Time::time();
  Anim()->SetTrigger("Scale");
  auto trig = Trace("trigger");
  ASSERT_EQ(trig.size(), 1u);
  EXPECT_EQ(trig[0]["obj"], "Button");
  EXPECT_EQ(trig[0]["id"], Button()->GetInstanceId());
  EXPECT_EQ(trig[0]["name"], "Scale");
  EXPECT_EQ(Anim()->CurrentClip(), "Pop");

  struct Probe {
    double at;
    float scale, x, rot, alpha;
  } probes[] = {
      {0.25, 1.0f, 1.0f, 22.5f, 0.75f},    // linear half way to the second key
      {0.5, 2.0f, 2.0f, 45.0f, 0.5f},      // on the second key
      {0.75, 1.25f, 3.0f, 67.5f, 0.25f},   // out-quad: three quarters of the way at half the time
      {1.5, 1.0f, 4.0f, 90.0f, 0.0f},      // past the end: the last keys exactly
  };
  GameObject* child = FindObject("Button/Child");
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.at);
    RunUntil(t0 + p.at);
    EXPECT_NEAR(Button()->localScale().x, p.scale, 1e-4);
    EXPECT_NEAR(Button()->localScale().y, p.scale, 1e-4);
    EXPECT_NEAR(Button()->localPosition().x, p.x, 1e-4);
    EXPECT_NEAR(Button()->localPosition().y, p.x / 2, 1e-4);
    EXPECT_NEAR(child->localRotation(), p.rot, 1e-3);
    EXPECT_NEAR(child->GetComponent<SpriteRenderer>()->color().a, p.alpha, 1e-4);
  }
  // A clip that has ended leaves its object to others.
  Tweens::Scale(*Button(), {3, 3, 1}, {.duration = 0.1f});
  Frames(12);
  EXPECT_NEAR(Button()->localScale().x, 3.0f, 1e-4);
}

// A trigger the asset does not know is traced and changes nothing; so is one without an asset.
TEST_F(AnimatorTest, UnknownTriggerChangesNothing) {
  Load("Animations/Test");
  Frames(2);
  Anim()->SetTrigger("Wave");
  Frames(30);
  EXPECT_EQ(Anim()->CurrentClip(), "Hidden");
  EXPECT_EQ(Button()->localScale(), (Vec3{0, 0, 0}));
  EXPECT_EQ(Trace("trigger").size(), 1u);
}

// Events run their operations on the animator's object when the clip's time passes them, once
// each, on every loop of a looping clip; a clip that runs into the next carries the time over.
TEST_F(AnimatorTest, EventsRunWhenTheirTimeIsPassed) {
  Load("Animations/Events");
  Frames(3);
  auto* log = Button()->GetComponent<EventLog>();
  log->pending = "Go";
  Frames(1);
  const double t0 = log->setAt;
  RunUntil(t0 + 1.2);
  std::vector<std::pair<std::string, double>> expected = {
      {"ping", t0}, {"half", t0 + 0.25}, {"ping", t0 + 0.5}, {"half", t0 + 0.75}, {"ping", t0 + 1.0}};
  ASSERT_EQ(EventLog::Seen().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(EventLog::Seen()[i].first, expected[i].first);
    EXPECT_NEAR(EventLog::Seen()[i].second, expected[i].second, 1e-6) << "not in the first frame past its time";
  }
  // The event whose operation nobody has is reported once, however often the clip loops.
  int reported = 0;
  for (auto& l : Logs())
    if (l == "Animations/Events.anim.json: clips.Beat.events[2]: no operation 'Nobody' on 'Button'") ++reported;
  EXPECT_EQ(reported, 1);

  EventLog::Seen().clear();
  log->pending = "Chain";
  Frames(1);
  const double t1 = log->setAt;
  RunUntil(t1 + 0.5);
  ASSERT_EQ(EventLog::Seen().size(), 2u);
  EXPECT_EQ(EventLog::Seen()[0].first, "end");
  EXPECT_EQ(EventLog::Seen()[1].first, "after");
  EXPECT_NEAR(EventLog::Seen()[0].second, t1 + 0.3, 1e-6);
  EXPECT_NEAR(EventLog::Seen()[1].second, t1 + 0.3, 1e-6);
  EXPECT_EQ(Anim()->CurrentClip(), "After");
}

// Twice the speed plays the clip in half the time.
TEST_F(AnimatorTest, SpeedScalesTheClipsTime) {
  Load("Animations/Test");
  Anim()->speed = 2;
  Frames(2);
  const double t0 = Time::time();
  Anim()->SetTrigger("Scale");
  RunUntil(t0 + 0.25);
  EXPECT_NEAR(Button()->localScale().x, 2.0f, 1e-4);
}

// Every fault of an asset is reported with the file and the place; an animator with a broken, badly
// written, newer or missing asset stays still.
TEST_F(AnimatorTest, FaultsInAssetsAreReportedAndLeaveTheAnimatorStill) {
  const std::string f = "Animations/Broken.anim.json: ";
  struct Case {
    const char* controller;
    std::vector<std::string> logs;
  } cases[] = {
      {"Animations/Broken",
       {f + "clips.A.wobble: unknown field",
        f + "clips.A.curves[0].prop: expected \"scale\", \"pos\", \"rot\" or \"alpha\"",
        f + "clips.A.curves[1].keys[1].t: earlier than the key before it",
        f + "clips.A.curves[2].keys[0].v: expected [x, y, z] or [x, y]",
        f + "clips.A.events[0].t: expected a time in seconds, 0 or more",
        f + "clips.A.length: shorter than its last key or event",
        f + "entry: no clip 'Nope'",
        f + "triggers.Go: no clip 'Missing'"}},
      {"Animations/BadJson", {"Animations/BadJson.anim.json: line 2, column 11: syntax error"}},
      {"Animations/Huge", {"Animations/Huge.anim.json: line 1, column 82: the number 1e999 is too big"}},
      // Past a float a value cannot even be converted.
      {"Animations/Far", {"Animations/Far.anim.json: clips.A.curves[0].keys[0].v: expected a number",
                          "Animations/Far.anim.json: clips.A.curves[0].keys[1].t: expected a time in seconds, 0 or more"}},
      {"Animations/Deep", {"Animations/Deep.anim.json: line 1, column 74: nested deeper than 64 levels"}},
      {"Animations/Future", {"Animations/Future.anim.json: format: unknown format 2 (this reader knows 1)"}},
      {"Animations/Nowhere", {"Animator on 'Button': no animator asset 'Animations/Nowhere' (animations/nowhere.anim.json)"}},
      {"Animations/ManyCurves",
       {"Animations/ManyCurves.anim.json: clips.A.curves: 257 curves, more than a clip may have (256)"}},
      {"Animations/ManyKeys",
       {"Animations/ManyKeys.anim.json: clips.A.curves: 10002 keys in all, more than a clip may have (10000)"}},
      {"Animations/ManyEvents",
       {"Animations/ManyEvents.anim.json: clips.A.events: 1001 events, more than a clip may have (1000)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controller);
    ClearTrace();
    Load(c.controller);
    Frames(2);
    Anim()->SetTrigger("Go");
    Frames(30);
    EXPECT_EQ(Button()->localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(Anim()->CurrentClip(), "");
    auto logs = Logs();
    ASSERT_EQ(logs.size(), c.logs.size()) << ::testing::PrintToString(logs);
    for (std::size_t i = 0; i < logs.size(); ++i) {
      // Bad JSON is worded by the parser after its place.
      if (c.logs[i].find("syntax error") != std::string::npos) EXPECT_EQ(logs[i].rfind(c.logs[i], 0), 0u) << logs[i];
      else EXPECT_EQ(logs[i], c.logs[i]);
    }
  }
  // At the limits a clip is taken, and plays.
  ClearTrace();
  Load("Animations/AtTheLimits");
  Frames(2);
  EXPECT_EQ(Anim()->CurrentClip(), "A");
  EXPECT_TRUE(Logs().empty()) << ::testing::PrintToString(Logs());
  // A second animator of the same broken asset doesn't report it again.
  ClearTrace();
  Load("Animations/Broken");
  Frames(1);
  EXPECT_TRUE(Logs().empty());
}

}  // namespace
