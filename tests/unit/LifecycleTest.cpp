// Component lifecycle: Awake at first activation, OnEnable / OnDisable as a component starts and
// stops running, exactly one Start before its first Update, OnDisable before OnDestroy.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/Component.h"
#include "platform/Registry.h"
#include "support/EngineFixture.h"

namespace {
using namespace zv;

std::vector<std::string> g_calls;

// Logs each lifecycle call as "tag:Call@frame"; only the first Update is logged.
class Recorder : public Component {
  ZV_COMPONENT(Recorder)
 public:
  std::string tag;
  std::string switchesOn;  // an object that its Start switches on
  void reflect(Visitor& v) override {
    v.field("tag", tag);
    v.field("switchesOn", switchesOn);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    Note("Start");
    if (!switchesOn.empty()) FindObject(switchesOn)->SetActive(true);
  }
  void Update() override {
    if (updated_) return;
    updated_ = true;
    Note("Update");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) {
    const std::string& who = tag.empty() ? gameObject().name() : tag;
    g_calls.push_back(who + ":" + what + "@" + std::to_string(Engine::Get().frame()));
  }
  bool updated_ = false;
};

// What the driver does to an object in a given frame, from its Update (or its FixedUpdate).
struct Step {
  int frame;
  std::string op;  // on, off, enable, disable, destroy, parent (arg: the new parent, "" the root), fixed-on
  std::string path;
  std::string arg = "";
};
std::vector<Step> g_steps;

class Driver : public Component {
  ZV_COMPONENT(Driver)
 public:
  void Update() override { Run(false); }
  void FixedUpdate() override { Run(true); }

 private:
  void Run(bool fixed) {
    for (const Step& s : g_steps) {
      if (s.frame != static_cast<int>(Engine::Get().frame()) || (s.op == "fixed-on") != fixed) continue;
      GameObject* o = FindObject(s.path);
      ASSERT_NE(o, nullptr) << s.path;
      if (s.op == "on" || s.op == "fixed-on") o->SetActive(true);
      else if (s.op == "off") o->SetActive(false);
      else if (s.op == "enable") o->GetComponent<Recorder>()->SetEnabled(true);
      else if (s.op == "disable") o->GetComponent<Recorder>()->SetEnabled(false);
      else if (s.op == "destroy") Destroy(o);
      else if (s.op == "parent") o->SetParent(s.arg.empty() ? nullptr : FindObject(s.arg));
      else FAIL() << "unknown step " << s.op;
    }
  }
};

class LifecycleTest : public zvtest::EngineFixture {
 protected:
  void SetUp() override {
    RegisterComponent<Recorder>();
    RegisterComponent<Driver>();
    g_calls.clear();
    g_steps.clear();
    EngineFixture::SetUp();
  }
  // A scene of the driver first, then these objects.
  void Load(const std::string& objects) {
    LoadSceneText(R"({"format":1,"objects":[{"name":"Driver","components":[{"type":"Driver"}]},)" + objects + "]}");
  }
};

struct LifecycleCase {
  const char* name;
  const char* objects;
  std::vector<Step> steps;
  std::vector<std::string> calls;
};

void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

class LifecycleCases : public LifecycleTest, public ::testing::WithParamInterface<LifecycleCase> {};

constexpr const char* kActive = R"({"name":"R","components":[{"type":"Recorder"}]})";
constexpr const char* kInactive = R"({"name":"R","active":false,"components":[{"type":"Recorder"}]})";
const std::vector<std::string> kFromLoad{"R:Awake@0", "R:OnEnable@0", "R:Start@0", "R:Update@0"};
std::vector<std::string> FromLoad(std::vector<std::string> more) {
  std::vector<std::string> all = kFromLoad;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

// Each call comes in its order and frame: Awake and OnEnable when the object is first active, Start
// at the next frame's beginning (before its first Update), once; OnDisable whenever it stops running.
TEST_P(LifecycleCases, CallsComeInOrderAndFrame) {
  const LifecycleCase& c = GetParam();
  g_steps = c.steps;
  Load(c.objects);
  Frames(8);
  EXPECT_EQ(g_calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LifecycleCases,
    ::testing::Values(
        LifecycleCase{"starts_inactive_switched_on_at_frame_3", kInactive, {{3, "on", "R"}},
                      {"R:Awake@3", "R:OnEnable@3", "R:Start@4", "R:Update@4"}},
        LifecycleCase{"parent_starts_inactive",
                      R"({"name":"P","active":false,"children":[{"name":"R","components":[{"type":"Recorder"}]}]})",
                      {{2, "on", "P"}},
                      {"R:Awake@2", "R:OnEnable@2", "R:Start@3", "R:Update@3"}},
        LifecycleCase{"on_off_on_before_it_started_gets_one_start", kInactive,
                      {{1, "on", "R"}, {1, "off", "R"}, {4, "on", "R"}},
                      {"R:Awake@1", "R:OnEnable@1", "R:OnDisable@1", "R:OnEnable@4", "R:Start@5", "R:Update@5"}},
        LifecycleCase{"off_and_on_after_it_started_gets_no_second_start", kActive,
                      {{2, "off", "R"}, {5, "on", "R"}}, FromLoad({"R:OnDisable@2", "R:OnEnable@5"})},
        LifecycleCase{"set_enabled_toggles_and_a_repeat_changes_nothing", kActive,
                      {{2, "disable", "R"}, {3, "disable", "R"}, {4, "enable", "R"}, {5, "enable", "R"}},
                      FromLoad({"R:OnDisable@2", "R:OnEnable@4"})},
        LifecycleCase{"disabled_when_first_active_waits_for_enabling", kInactive,
                      {{1, "disable", "R"}, {1, "on", "R"}, {3, "enable", "R"}},
                      {"R:Awake@1", "R:OnEnable@3", "R:Start@4", "R:Update@4"}},
        LifecycleCase{"destroyed_while_running", kActive, {{2, "destroy", "R"}},
                      FromLoad({"R:OnDisable@2", "R:OnDestroy@2"})},
        LifecycleCase{"destroyed_while_switched_off", kActive, {{1, "off", "R"}, {2, "destroy", "R"}},
                      FromLoad({"R:OnDisable@1", "R:OnDestroy@2"})},
        LifecycleCase{"never_active_then_destroyed_gets_no_call", kInactive, {{2, "destroy", "R"}}, {}},
        LifecycleCase{"a_tree_wakes_parent_components_first_in_file_order",
                      R"({"name":"P","active":false,
                          "components":[{"type":"Recorder","tag":"P1"},{"type":"Recorder","tag":"P2"}],
                          "children":[{"name":"C","components":[{"type":"Recorder"}]}]})",
                      {{1, "on", "P"}, {3, "off", "P"}},
                      {"P1:Awake@1", "P1:OnEnable@1", "P2:Awake@1", "P2:OnEnable@1", "C:Awake@1", "C:OnEnable@1",
                       "P1:Start@2", "P2:Start@2", "C:Start@2", "P1:Update@2", "P2:Update@2", "C:Update@2",
                       "P1:OnDisable@3", "P2:OnDisable@3", "C:OnDisable@3"}},
        LifecycleCase{"moved_under_an_inactive_parent_and_back",
                      R"({"name":"R","components":[{"type":"Recorder"}]},{"name":"Q","active":false})",
                      {{2, "parent", "R", "Q"}, {4, "parent", "Q/R", ""}},
                      FromLoad({"R:OnDisable@2", "R:OnEnable@4"})},
        LifecycleCase{"moved_out_of_an_inactive_parent_before_it_woke",
                      R"({"name":"Q","active":false,"children":[{"name":"R","components":[{"type":"Recorder"}]}]})",
                      {{2, "parent", "Q/R", ""}},
                      {"R:Awake@2", "R:OnEnable@2", "R:Start@3", "R:Update@3"}},
        // Switched on by a Start after the physics steps: it starts in that frame, before its Update.
        LifecycleCase{"switched_on_by_a_start_in_the_same_frame",
                      R"({"name":"R","active":false,"components":[{"type":"Recorder"}]},
                         {"name":"S","active":false,"components":[{"type":"Recorder","switchesOn":"R"}]})",
                      {{3, "fixed-on", "S"}},
                      {"S:Awake@3", "S:OnEnable@3", "S:Start@3", "R:Awake@3", "R:OnEnable@3", "R:Start@3",
                       "S:Update@3", "R:Update@3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A component awoken and switched off before its first frame, then switched on by another's Start
// after the physics steps, starts in that same pass: in the frame it is active, before its Update.
TEST_F(LifecycleTest, WaitingComponentSwitchedOnByAStartStartsInThatFrame) {
  g_steps = {{3, "fixed-on", "S"}};
  Load(R"({"name":"R","components":[{"type":"Recorder"}]},
          {"name":"S","active":false,"components":[{"type":"Recorder","switchesOn":"R"}]})");
  FindObject("R")->SetActive(false);
  Frames(8);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"R:Awake@0", "R:OnEnable@0", "R:OnDisable@0", "S:Awake@3",
                                               "S:OnEnable@3", "S:Start@3", "R:OnEnable@3", "R:Start@3",
                                               "R:Update@3", "S:Update@3"}));
}

// A scene load ends the old scene's running components with OnDisable, then OnDestroy.
TEST_F(LifecycleTest, SceneLoadDisablesThenDestroys) {
  Load(kActive);
  Frames(1);
  g_calls.clear();
  LoadSceneText(R"({"format":1,"objects":[]})");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"R:OnDisable@1", "R:OnDestroy@1"}));
}

// An inactive child of a copy placed under a parent wakes and starts when it is switched on.
TEST_F(LifecycleTest, InactiveChildOfACopyUnderAParentWakesWhenSwitchedOn) {
  Load(R"({"name":"Holder"})");
  Prefab p;
  p.path = "Prefabs/Box";
  p.data = std::make_shared<const nlohmann::json>(nlohmann::json::parse(R"({ "format": 1, "root": { "name": "Box",
      "children": [ { "name": "Lid", "active": false, "components": [ { "type": "Recorder" } ] } ] } })"));
  GameObject* box = Instantiate(std::make_shared<const Prefab>(p), {0, 0, 0}, 0, FindObject("Holder"));
  ASSERT_NE(box, nullptr);
  Frames(2);
  EXPECT_TRUE(g_calls.empty());
  box->Find("Lid")->SetActive(true);
  Frames(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Lid:Awake@2", "Lid:OnEnable@2", "Lid:Start@2", "Lid:Update@2"}));
}

}  // namespace
