/*
 * Checks how scene and prefab JSON becomes objects and how objects are written back as JSON. Most
 * tests pass text through Build() to the scene builder, then either follow pointers from the
 * returned roots or compare the complete list of fault messages. The fixture writes a small set of
 * assets and starts the engine on them, so sprites, clips and prefabs resolve by path. Two local
 * components supply the fields: one has a field of each kind under test, the other is a simple
 * target for references and operations. The registry tests at the end need no engine, as
 * registration works on names and factories alone.
 */
#include "engine/core/SceneFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Internals.h"
#include "engine/core/RegistryInternal.h"
#include "platform/Registry.h"
#include "platform/Rendering.h"
#include "support/EngineFixture.h"

namespace {
using nlohmann::json;
using namespace zv;

// Test components of this file only, so that nothing here depends on other components' fields.
class SfTarget : public Component {
  ZV_COMPONENT(SfTarget)
 public:
  // Tells one SfTarget from another once a reference is resolved. The default of 0 also matters to
  // the round-trip test, where a target with no "mark" in the file must be saved without one.
  int mark = 0;
  // Not passed to reflect(), so it is no field of the file; it only counts calls made through
  // bindings.
  int pings = 0;
  void Ping() { ++pings; }
  void reflect(Visitor& v) override {
    // The string is the key in the JSON, matched exactly: "mrak" in the fault tests is an unknown
    // field.
    v.field("mark", mark);
    // Makes "Ping" a name that a binding's "op" may use on an object with this component. A name
    // not listed on the target, such as "Pong", is a fault when the scene is built.
    v.op("Ping", this, &SfTarget::Ping);
  }
};

// One field for each kind of value the reader and saver handle, singly and in lists. A new field
// type needs a member here, a line in reflect() and a value in the reading test.
class SfEverything : public Component {
  ZV_COMPONENT(SfEverything)
 public:
  bool flag = false;
  // Not zero, so a field left out (stays 3) can be told from one written as 0. The round-trip test
  // relies on this: its "count": 0 differs from the default and so must be saved.
  int count = 3;
  float speed = 1.5f;
  std::string word = "slovo";
  char16_t letter = u'A';
  Vec2 v2{1, 2};
  Vec3 v3{1, 2, 3};
  Color tint;
  Range span{1, 2};
  // In the file this is an object's path, such as "Far/Inner".
  Ref<GameObject> other;
  // Also written as an object's path, not a component's: the reader takes the first SfTarget on
  // that object, and it is a fault if there is none.
  Ref<SfTarget> target;
  ClipRef clip;
  // Not null by default, so that a null in the file has something to clear.
  SpriteRef sprite = std::make_shared<Sprite>();
  PrefabRef shablon;
  // Holds a target object, an operation's name and an optional argument, whose kind follows the
  // JSON type.
  Binding onDone;
  std::vector<int> numbers;
  std::vector<char16_t> letters;
  std::vector<Color> colours;
  std::vector<Ref<GameObject>> others;
  std::vector<Ref<SfTarget>> targets;
  std::vector<Binding> onClick;
  // The order of these lines is the order in which faults are reported, whatever the order in the
  // file. In the "wrong types" case the text has count before flag and tint before v2, yet the
  // messages expect flag first and v2 before tint. Moving a line here can therefore break that
  // test.
  void reflect(Visitor& v) override {
    v.field("flag", flag);
    v.field("count", count);
    v.field("speed", speed);
    v.field("word", word);
    v.field("letter", letter);
    v.field("v2", v2);
    v.field("v3", v3);
    v.field("tint", tint);
    v.field("span", span);
    v.field("other", other);
    v.field("target", target);
    v.field("clip", clip);
    v.field("sprite", sprite);
    v.field("shablon", shablon);
    v.field("onDone", onDone);
    v.field("numbers", numbers);
    v.field("letters", letters);
    v.field("colours", colours);
    v.field("others", others);
    v.field("targets", targets);
    v.field("onClick", onClick);
  }
};

// Run before each fixture test. Repeating it does no harm to the tests, since registering a known
// name just puts the new factory in place of the old one.
void RegisterTestComponents() {
  RegisterComponent<SfTarget>();
  RegisterComponent<SfEverything>();
}

// A tiny PNG header: enough for the asset index to know its size.
std::string Png(int w, int h) {
  // The length is given because the text is bytes rather than a C string; these eight are the
  // standard PNG signature.
  std::string s("\x89PNG\r\n\x1a\n", 8);
  // Appends a number with its highest byte first, as PNG stores them. The shift binds tighter than
  // the mask, so each round takes one byte: 64 becomes 00 00 00 40.
  auto be32 = [&](std::uint32_t v) {
    for (int i = 3; i >= 0; --i) s += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  // The length of the IHDR data that follows the chunk's name: 4 bytes of width, 4 of height and
  // the 5 bytes below make 13.
  be32(13);
  s += "IHDR";
  be32(static_cast<std::uint32_t>(w));
  be32(static_cast<std::uint32_t>(h));
  // The explicit 5 is needed: built from the bare literal, the string would end at the first zero
  // byte and keep only two of the five.
  s += std::string("\x08\x06\x00\x00\x00", 5);
  // The chunk's checksum is left at 0 and no pixel data follows, so this serves code that reads
  // the size from the header, not a full decoder.
  be32(0);
  return s;
}

// Paths inside a prefab start from its own root: "Letter" is the child and "" the root itself.
// Both the root and the child carry an SfTarget, with marks 0 and 1, so a reference that lands on
// the wrong one shows. "targets" names the same child twice on purpose: duplicates stay as two
// entries.
const char* kCardPrefab = R"({ "format": 1, "root": {
  "name": "Card", "pos": [0, 1, 0],
  "components": [ { "type": "SfEverything", "word": "card", "other": "Letter", "target": "Letter",
                    "targets": ["Letter", "Letter"], "onClick": [ { "target": "", "op": "Ping" } ] },
                  { "type": "SfTarget" } ],
  "children": [ { "name": "Letter", "components": [ { "type": "SfTarget", "mark": 1 } ] } ]
} })";

// An engine on a folder of test assets, for the fields that go through Assets::.
class SceneFileTest : public zvtest::EngineFixture {
 protected:
  // The order matters. The components are registered and deferStart is set before the base SetUp,
  // and Start() comes last, when the files are written and assetsRoot points at them. Assets are
  // then referred to without "resources/" and without their extension, so
  // resources/Prefabs/Card.prefab.json is "Prefabs/Card".
  void SetUp() override {
    RegisterTestComponents();
    deferStart = true;
    EngineFixture::SetUp();
    std::string res = tmp.File("resources/");
    zvtest::WriteFile(res + "Pics/Apple.png", Png(64, 32));
    zvtest::WriteFile(res + "Sound/tone.ogg",
                      zvtest::ReadFile(std::string(ZV_TEST_DATA) + "/audio/tone_22050hz_16537frames.ogg"));
    zvtest::WriteFile(res + "Prefabs/Card.prefab.json", kCardPrefab);
    // Good JSON with a misspelt field: the prefab loads, and the fault appears only when a copy is
    // built.
    zvtest::WriteFile(res + "Prefabs/Broken.prefab.json",
                      R"({ "format": 1, "root": { "name": "B", "components": [ { "type": "SfTarget", "mrak": 1 } ] } })");
    // 1e400 does not fit a double, so the text itself fails to parse and the prefab counts as
    // absent: a scene using it gets "no prefab".
    zvtest::WriteFile(res + "Prefabs/Huge.prefab.json", R"({ "format": 1, "root": { "name": "H", "pos": [1e400, 0] } })");
    // 3e38 still fits a float, so this one parses and loads, and is refused at building by the
    // limit on the world's size. Together with Huge it covers both stages at which a number can
    // fail.
    zvtest::WriteFile(res + "Prefabs/Far.prefab.json", R"({ "format": 1, "root": { "name": "F", "scale": 3e38 } })");
    zvtest::WriteFile(res + "Prefabs/Loop.prefab.json",
                      R"({ "format": 1, "root": { "name": "L", "children": [ { "prefab": "Prefabs/Loop" } ] } })");
    zvtest::WriteFile(tmp.File("scenes/list.json"), R"({"format": 1, "scenes": ["Test"]})");
    options.assetsRoot = tmp.path();
    Start();
  }

  // The second argument is only the name put at the front of each message; no such file is opened.
  BuiltScene Build(const std::string& text) { return BuildSceneFromText(text, "Test.json"); }

  // The pointer is borrowed: the BuiltScene owns the objects, so it must outlive whatever is found
  // here. Gives the first root of that name, or null. As a faulty build has no roots, tests assert
  // ok() before they follow the result.
  static GameObject* Root(BuiltScene& s, const std::string& name) {
    for (auto& r : s.roots)
      if (r->name() == name) return r.get();
    return nullptr;
  }
  // An object by its path from the built scene's root.
  static GameObject* At(BuiltScene& s, const std::string& path) {
    // Only the first slash splits the path: "Later/Deep/Deeper" looks for the root "Later" and
    // then asks it for "Deep/Deeper". Without a slash the position is npos, substr takes the whole
    // string, and the root itself is the answer.
    auto slash = path.find('/');
    GameObject* r = Root(s, path.substr(0, slash));
    if (!r || slash == std::string::npos) return r;
    return r->Find(path.substr(slash + 1));
  }
};

// For failure output only, so that a failed check prints the reader's own messages.
std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\n";
  return s;
}

// Every field type is read from its JSON form, lists element by element, assets through the index.
TEST_F(SceneFileTest, ReadsEveryFieldType) {
  auto s = Build(R"({ "format": 1, "objects": [
    { "name": "Holder", "components": [ { "type": "SfEverything",
        "flag": true, "count": -7, "speed": 0.25, "word": "kot", "letter": "Ж",
        "v2": [3, 4], "v3": [5, 6], "tint": "#FF800040", "span": [0.5, 2.5],
        "other": "Far/Inner", "target": "Far",
        "clip": "sound/TONE", "sprite": null, "shablon": "Prefabs/Card",
        "onDone": { "target": "Far", "op": "Ping", "arg": 2.5 },
        "numbers": [1, 2, 30000], "letters": ["A", "€", "ё"],
        "colours": [[1, 0, 0], [0, 0.5, 1, 0.25], "#00ff00"],
        "others": ["Far", null, "Holder"], "targets": ["Far", "Far/Inner"],
        "onClick": [ { "target": "Far", "op": "Ping" }, { "target": null, "op": "X", "arg": "s" },
                     { "target": "Far", "op": "Ping", "arg": 4 }, { "target": "Far", "op": "Ping", "arg": false } ] } ] },
    { "name": "Far", "components": [ { "type": "SfTarget" } ],
      "children": [ { "name": "Inner", "components": [ { "type": "SfTarget", "mark": 2 } ] } ] },
    { "name": "Pictures", "components": [ { "type": "SfEverything", "sprite": "PICS/apple", "clip": "Sound/none" } ] },
    { "name": "Missing", "components": [ { "type": "SfEverything", "sprite": "Pics/none" } ] }
  ] })");
  // Must stop the test here: with any fault the roots are empty, Root() gives null and the next
  // line would follow it.
  ASSERT_TRUE(s.ok()) << Joined(s.errors);
  auto* e = Root(s, "Holder")->GetComponent<SfEverything>();
  ASSERT_NE(e, nullptr);
  GameObject* far = Root(s, "Far");
  GameObject* inner = far->Find("Inner");
  EXPECT_TRUE(e->flag);
  EXPECT_EQ(e->count, -7);
  // 0.25 is exact in binary, so plain equality holds; a value such as 0.1 would need the f suffix
  // on the expected side to match.
  EXPECT_EQ(e->speed, 0.25f);
  EXPECT_EQ(e->word, "kot");
  EXPECT_EQ(e->letter, u'Ж');
  EXPECT_EQ(e->v2, (Vec2{3, 4}));
  EXPECT_EQ(e->v3, (Vec3{5, 6, 0}));  // z may be left out
  // The digits are read in pairs as red, green, blue and alpha, each over 255: FF is 1, 80 is
  // 128/255, 00 is 0 and 40 is 64/255. With six digits, as in "#00ff00" in the colours list below,
  // alpha is 1.
  EXPECT_EQ(e->tint, (Color{1, 128 / 255.f, 0, 64 / 255.f}));
  EXPECT_EQ(e->span, (Range{0.5f, 2.5f}));
  EXPECT_EQ(e->other.get(), inner);
  // The path "Far" names an object, yet the field receives that object's SfTarget.
  EXPECT_EQ(e->target.get(), far->GetComponent<SfTarget>());
  // The file asks for "sound/TONE" while the asset is Sound/tone.ogg: letter case is ignored in
  // asset paths.
  ASSERT_TRUE(e->clip);
  EXPECT_EQ(e->clip->frames, 16537);
  // The field starts with a sprite, so this null can only come from the file's null.
  EXPECT_EQ(e->sprite, nullptr);
  ASSERT_TRUE(e->shablon);
  EXPECT_EQ(e->shablon->path, "Prefabs/Card");
  EXPECT_EQ(e->onDone.target.get(), far);
  EXPECT_EQ(e->onDone.op, "Ping");
  // The argument's kind comes from how the JSON value is written: 2.5 is Float, 4 is Int, "s" is
  // String, false is Bool, and no "arg" at all is None.
  EXPECT_EQ(e->onDone.arg.kind, OpArg::Float);
  EXPECT_EQ(e->onDone.arg.f, 2.5f);
  EXPECT_EQ(e->numbers, (std::vector<int>{1, 2, 30000}));
  // Each letter is one UTF-16 unit, however many bytes it takes in the file: "€" is three bytes of
  // UTF-8 and still a single element.
  EXPECT_EQ(e->letters, (std::vector<char16_t>{u'A', u'€', u'ё'}));
  EXPECT_EQ(e->colours, (std::vector<Color>{{1, 0, 0, 1}, {0, 0.5f, 1, 0.25f}, {0, 1, 0, 1}}));
  ASSERT_EQ(e->others.size(), 3u);
  EXPECT_EQ(e->others[0].get(), far);
  // A null in a list keeps its place as an empty reference, so the entries after it do not shift.
  EXPECT_EQ(e->others[1].get(), nullptr);
  EXPECT_EQ(e->others[2].get(), Root(s, "Holder"));
  ASSERT_EQ(e->targets.size(), 2u);
  EXPECT_EQ(e->targets[0].get(), far->GetComponent<SfTarget>());
  EXPECT_EQ(e->targets[1].get(), inner->GetComponent<SfTarget>());
  EXPECT_EQ(inner->GetComponent<SfTarget>()->mark, 2);
  ASSERT_EQ(e->onClick.size(), 4u);
  EXPECT_EQ(e->onClick[0].arg.kind, OpArg::None);
  // With a null target there is no object to look the operation up on, so the unknown op "X" is
  // accepted here.
  EXPECT_EQ(e->onClick[1].target.get(), nullptr);
  EXPECT_EQ(e->onClick[1].arg.kind, OpArg::String);
  EXPECT_EQ(e->onClick[1].arg.s, "s");
  EXPECT_EQ(e->onClick[2].arg.kind, OpArg::Int);
  EXPECT_EQ(e->onClick[2].arg.i, 4);
  EXPECT_EQ(e->onClick[3].arg.kind, OpArg::Bool);
  EXPECT_FALSE(e->onClick[3].arg.b);

  auto* pics = Root(s, "Pictures")->GetComponent<SfEverything>();
  ASSERT_TRUE(pics->sprite);
  EXPECT_EQ(pics->sprite->width, 64);
  EXPECT_EQ(pics->clip, nullptr);  // a missing clip is absent, not a fault
  // The sprite's default is not null, so this shows that a picture that cannot be found replaces
  // the default with null, and does so without a fault.
  EXPECT_EQ(Root(s, "Missing")->GetComponent<SfEverything>()->sprite, nullptr);
  // Fields left out keep the component's own defaults.
  EXPECT_EQ(pics->count, 3);
  EXPECT_EQ(pics->word, "slovo");
}

// Object transforms and flags are read; objects are built outside any scene, components not awoken.
TEST_F(SceneFileTest, ReadsObjectsAndLeavesThemAsleep) {
  auto s = Build(R"({ "format": 1, "objects": [
    { "name": "A", "pos": [1, 2], "rot": 90, "scale": 2, "active": false,
      "components": [ { "type": "SfTarget" } ],
      "children": [ { "name": "B", "pos": [0, 0, 3], "scale": [1, 2, 3] } ] },
    { "name": "C" } ] })");
  ASSERT_TRUE(s.ok()) << Joined(s.errors);
  ASSERT_EQ(s.roots.size(), 2u);
  GameObject* a = s.roots[0].get();
  // Two numbers are enough for a position; z is then 0.
  EXPECT_EQ(a->localPosition(), (Vec3{1, 2, 0}));
  EXPECT_EQ(a->localRotation(), 90.f);
  // A single number sets all three axes, while a list such as B's [1, 2, 3] sets each one.
  EXPECT_EQ(a->localScale(), (Vec3{2, 2, 2}));
  EXPECT_FALSE(a->activeSelf());
  // Building must not wake components: this and the missing scene below show that the objects are
  // only data until they are put into a scene.
  EXPECT_FALSE(EngineAccess::Awoken(*a->components()[0]));
  EXPECT_EQ(EngineAccess::Scene(*a), nullptr);
  GameObject* b = a->Find("B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->parent(), a);
  // These are B's values as written; the position and scale of its parent are not mixed in.
  EXPECT_EQ(b->localPosition(), (Vec3{0, 0, 3}));
  EXPECT_EQ(b->localScale(), (Vec3{1, 2, 3}));
  EXPECT_TRUE(b->activeSelf());
  EXPECT_EQ(s.roots[1]->name(), "C");
}

// References may point at objects and components that come later in the file, at any depth.
TEST_F(SceneFileTest, ForwardReferencesResolve) {
  // "First" names objects that do not exist yet when it is read, so references can be resolved
  // only after the whole tree is built. A reader that resolved them on the spot would fail here.
  auto s = Build(R"({ "format": 1, "objects": [
    { "name": "First", "components": [ { "type": "SfEverything",
        "other": "Later/Deep/Deeper", "target": "Later/Deep", "targets": ["Later"],
        "onClick": [ { "target": "Later/Deep", "op": "Ping" } ] } ] },
    { "name": "Later", "components": [ { "type": "SfTarget", "mark": 1 } ], "children": [
        { "name": "Deep", "components": [ { "type": "SfEverything" }, { "type": "SfTarget", "mark": 2 } ],
          "children": [ { "name": "Deeper" } ] } ] }
  ] })");
  ASSERT_TRUE(s.ok()) << Joined(s.errors);
  auto* e = Root(s, "First")->GetComponent<SfEverything>();
  GameObject* deep = At(s, "Later/Deep");
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(e->other.get(), At(s, "Later/Deep/Deeper"));
  // The first component of the referenced type, skipping others on that object.
  ASSERT_NE(e->target.get(), nullptr);
  // Mark 2 belongs to Deep and mark 1 to Later, so the number proves which object the path
  // reached.
  EXPECT_EQ(e->target->mark, 2);
  EXPECT_EQ(e->targets.at(0)->mark, 1);
  EXPECT_EQ(e->onClick.at(0).target.get(), deep);
  // Calls Ping through the binding, which shows that the operation's name was tied to the
  // component on Deep and not merely stored.
  e->onClick[0].Invoke();
  EXPECT_EQ(deep->GetComponent<SfTarget>()->pings, 1);
}

// Each copy of a prefab gets fresh objects, and a reference inside it points at that copy's own child.
TEST_F(SceneFileTest, PrefabCopyReferencesItsOwnChild) {
  // Put together by hand instead of loaded, so the test depends only on the copying. Both copies
  // read the same shared, constant JSON; whatever differs between them must come from building.
  Prefab p;
  p.path = "Prefabs/Sharik";
  p.data = std::make_shared<const json>(json::parse(kCardPrefab));
  std::vector<std::string> errors;
  auto a = BuildPrefabCopy(p, errors);
  auto b = BuildPrefabCopy(p, errors);
  ASSERT_TRUE(a && b) << Joined(errors);
  EXPECT_TRUE(errors.empty());
  GameObject* letterA = a->Find("Letter");
  GameObject* letterB = b->Find("Letter");
  ASSERT_TRUE(letterA && letterB);
  EXPECT_NE(letterA, letterB);
  auto* ea = a->GetComponent<SfEverything>();
  auto* eb = b->GetComponent<SfEverything>();
  // Had references been resolved once and shared, both copies would point at the same Letter.
  EXPECT_EQ(ea->other.get(), letterA);
  EXPECT_EQ(eb->other.get(), letterB);
  EXPECT_EQ(ea->target.get(), letterA->GetComponent<SfTarget>());
  EXPECT_EQ(eb->target.get(), letterB->GetComponent<SfTarget>());
  // "" is the copy's root itself.
  EXPECT_EQ(ea->onClick.at(0).target.get(), a.get());
  EXPECT_EQ(eb->onClick.at(0).target.get(), b.get());
  // Nothing overrides the transform here, so the root keeps the position written in the prefab.
  EXPECT_EQ(a->localPosition(), (Vec3{0, 1, 0}));
}

// A prefab instance in a scene takes the instance's name, transform and active flag, its extra
// components, and its overrides; scene references reach into the copy; the copy's own references
// stay inside it.
TEST_F(SceneFileTest, PrefabInstancesWithOverrides) {
  // Two kinds of path meet in this scene. Those in the scene file, overrides included, start from
  // the scene's roots and use the instance's name, as in "Card2/Letter"; those in the prefab start
  // from the copy's root. Override keys are the exception: they name an object inside the copy, ""
  // being its root. Card2 gives no "pos", to show that what an instance leaves out stays as in the
  // prefab.
  auto s = Build(R"({ "format": 1, "objects": [
    { "name": "Pointer", "components": [ { "type": "SfEverything", "other": "Card2/Letter", "target": "Card1/Letter" } ] },
    { "name": "Card1", "prefab": "prefabs/card", "pos": [4, 5, 0], "rot": 30, "scale": 2 },
    { "name": "Card2", "prefab": "Prefabs/Card", "active": false,
      "components": [ { "type": "SfTarget", "mark": 9 } ],
      "children": [ { "name": "Extra" } ],
      "override": { "Letter": { "SfTarget": { "mark": 7 } },
                    "": { "SfEverything": { "word": "override", "numbers": [5], "other": "Pointer",
                                            "targets": [null] } } } },
    { "prefab": "Prefabs/Card" }
  ] })");
  ASSERT_TRUE(s.ok()) << Joined(s.errors);
  GameObject* c1 = Root(s, "Card1");
  GameObject* c2 = Root(s, "Card2");
  ASSERT_TRUE(c1 && c2);
  EXPECT_EQ(c1->localPosition(), (Vec3{4, 5, 0}));
  EXPECT_EQ(c1->localRotation(), 30.f);
  EXPECT_EQ(c1->localScale(), (Vec3{2, 2, 2}));
  EXPECT_TRUE(c1->activeSelf());
  EXPECT_EQ(c2->localPosition(), (Vec3{0, 1, 0}));  // the prefab root's own position
  EXPECT_FALSE(c2->activeSelf());
  // An instance without a name keeps the prefab root's.
  EXPECT_NE(Root(s, "Card"), nullptr);

  EXPECT_EQ(c1->Find("Letter")->GetComponent<SfTarget>()->mark, 1);
  // Card1 keeps mark 1 from the same prefab, so an override changes its own copy and not the
  // shared data.
  EXPECT_EQ(c2->Find("Letter")->GetComponent<SfTarget>()->mark, 7);
  auto* e1 = c1->GetComponent<SfEverything>();
  auto* e2 = c2->GetComponent<SfEverything>();
  EXPECT_EQ(e1->word, "card");
  EXPECT_EQ(e2->word, "override");
  EXPECT_EQ(e2->numbers, (std::vector<int>{5}));
  // A list in an override replaces the prefab's whole list.
  ASSERT_EQ(e2->targets.size(), 1u);
  // One null entry, not the prefab's two with the first one cleared: lists are not merged.
  EXPECT_EQ(e2->targets[0].get(), nullptr);
  EXPECT_EQ(e1->targets.size(), 2u);
  // An override's reference is a scene path; the copy's own references are untouched by it.
  EXPECT_EQ(e2->other.get(), Root(s, "Pointer"));
  EXPECT_EQ(e2->target.get(), c2->Find("Letter")->GetComponent<SfTarget>());
  EXPECT_EQ(e1->other.get(), c1->Find("Letter"));
  // Added components come after the prefab's; added children after its children.
  ASSERT_EQ(c2->components().size(), 3u);
  // The cast is unchecked and relies on the order: SfEverything and SfTarget from the prefab are 0
  // and 1, the instance's own SfTarget is 2.
  EXPECT_EQ(static_cast<SfTarget*>(c2->components()[2].get())->mark, 9);
  ASSERT_EQ(c2->children().size(), 2u);
  EXPECT_EQ(c2->children()[1]->name(), "Extra");

  auto* pointer = Root(s, "Pointer")->GetComponent<SfEverything>();
  EXPECT_EQ(pointer->other.get(), c2->Find("Letter"));
  EXPECT_EQ(pointer->target.get(), c1->Find("Letter")->GetComponent<SfTarget>());
}

// Faulty files are refused with one exact message per fault, naming the file and the place.
TEST_F(SceneFileTest, FaultsNameTheFileAndThePlace) {
  struct Case {
    const char* what;
    std::string text;
    // The full list in order: an extra message, a missing one or a changed order fails the case.
    std::vector<std::string> expected;
  };
  // Several cases check that one fault does not breed others. An unknown format stops before the
  // objects, so "nmae" goes unreported; a missing prefab silences its overrides and references
  // into it, such as "A/X"; a broken prefab used twice is reported once. Limits are inclusive:
  // object E at exactly 100000 draws no message. For the nesting column, 50 characters come before
  // the brackets and three levels are already open, so the 62nd bracket is level 65, at column
  // 112. Override faults come sorted by key, as nlohmann::json keeps an object's keys.
  const std::vector<Case> cases = {
      {"bad JSON", "{\n  \"format\": 1,\n  \"objects\": [}\n}",
       {"Test.json: line 3, column 15: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"}},
      // Columns count characters: the Cyrillic name is 2 bytes a letter.
      {"bad JSON after UTF-8", "{ \"format\": 1,\n\"objects\": [ { \"name\": \"Ёжик\" x } ] }",
       {"Test.json: line 2, column 31: syntax error while parsing object - invalid literal; last read: '\"Ёжик\" x'; expected '}'"}},
      {"no format", R"({ "objects": [] })", {"Test.json: missing \"format\" (this reader knows format 1)"}},
      {"newer format", R"({ "format": 2, "objects": [ { "nmae": "ignored" } ] })",
       {"Test.json: format: format 2 is not known (this reader knows format 1)"}},
      {"unknown component", R"({ "format": 1, "objects": [ { "name": "A", "components": [ { "type": "SfTarget" }, { "type": "Nope" } ] } ] })",
       {"Test.json: objects[0].components[1]: unknown component type 'Nope'"}},
      {"unknown field",
       R"({ "format": 1, "objects": [ { "name": "A", "colour": 1, "components": [ { "type": "SfTarget", "mrak": 3 } ] } ] })",
       {"Test.json: objects[0].colour: unknown field", "Test.json: objects[0].components[0].mrak: unknown field"}},
      {"wrong types", R"({ "format": 1, "objects": [ { "name": "A", "pos": "here", "components": [ { "type": "SfEverything",
          "count": 2.5, "flag": 1, "word": 3, "letter": "AB", "tint": [255, 0, 0], "v2": [1], "numbers": 4, "others": [1],
          "onDone": { "op": 3 } } ] } ] })",
       {"Test.json: objects[0].pos: expected [x, y, z] or [x, y]",
        "Test.json: objects[0].components[0].flag: expected true or false",
        "Test.json: objects[0].components[0].count: expected an integer",
        "Test.json: objects[0].components[0].word: expected a string",
        "Test.json: objects[0].components[0].letter: expected a string of one character",
        "Test.json: objects[0].components[0].v2: expected [x, y]",
        "Test.json: objects[0].components[0].tint: colour components go from 0 to 1",
        "Test.json: objects[0].components[0].onDone.op: expected a string",
        "Test.json: objects[0].components[0].onDone: missing \"target\"",
        "Test.json: objects[0].components[0].numbers: expected a list",
        "Test.json: objects[0].components[0].others[0]: expected an object's path or null"}},
      {"reference to no object", R"({ "format": 1, "objects": [
          { "name": "Cards", "children": [ { "name": "Card0" } ] },
          { "name": "Game", "components": [ { "type": "SfTarget" }, { "type": "SfEverything",
              "others": ["Cards/Card0", "Cards", "Cards/Card9"], "target": "Cards",
              "onClick": [ { "target": "Game", "op": "Pong" }, { "target": "Nowhere", "op": "Ping" } ] } ] } ] })",
       {"Test.json: objects[1].components[1].target: no SfTarget on 'Cards'",
        "Test.json: objects[1].components[1].others[2]: no object 'Cards/Card9'",
        "Test.json: objects[1].components[1].onClick[0].op: no operation 'Pong' on 'Game'",
        "Test.json: objects[1].components[1].onClick[1].target: no object 'Nowhere'"}},
      {"missing prefab", R"({ "format": 1, "objects": [ { "name": "A", "prefab": "Prefabs/Nope", "override": { "X": {} } },
          { "name": "B", "components": [ { "type": "SfEverything", "shablon": "Prefabs/Gone", "other": "A/X" } ] } ] })",
       {"Test.json: objects[0].prefab: no prefab 'Prefabs/Nope'",
        "Test.json: objects[1].components[0].shablon: no prefab 'Prefabs/Gone'"}},
      {"faulty prefab, copied twice", R"({ "format": 1, "objects": [ { "name": "A", "prefab": "Prefabs/Broken" },
          { "name": "B", "prefab": "Prefabs/Broken" } ] })",
       {"Prefabs/Broken.prefab.json: root.components[0].mrak: unknown field"}},
      {"bad overrides", R"({ "format": 1, "objects": [ { "name": "A", "prefab": "Prefabs/Card", "override": {
          "": { "Nope": {} }, "Lettre": { "SfTarget": { "mark": 1 } }, "Letter": { "SfEverything": {}, "SfTarget": { "mark": "one" } } } } ] })",
       {"Test.json: objects[0].override[\"\"].Nope: unknown component type 'Nope'",
        "Test.json: objects[0].override[\"Letter\"].SfEverything: no SfEverything on 'Letter'",
        "Test.json: objects[0].override[\"Letter\"].SfTarget.mark: expected an integer",
        "Test.json: objects[0].override[\"Lettre\"]: no object 'Lettre' in the copy"}},
      {"a number too big for a double", "{ \"format\": 1,\n\"objects\": [ { \"name\": \"A\", \"rot\": 1e400 } ] }",
       {"Test.json: line 2, column 36: the number 1e400 is too big"}},
      {"nested too deep", R"({ "format": 1, "objects": [ { "name": "A", "pos": )" + std::string(70, '[') + std::string(70, ']') + "} ] }",
       {"Test.json: line 1, column 112: nested deeper than 64 levels"}},
      {"beyond the world", R"({ "format": 1, "objects": [ { "name": "A", "scale": 3e38 }, { "name": "B", "pos": [0, -1e6] },
          { "name": "C", "scale": [1, 1e300, 1] }, { "name": "D", "rot": 1e30 }, { "name": "E", "pos": [1e5, -1e5, 0], "scale": -1e5 } ] })",
       {"Test.json: objects[0].scale: the scale is beyond the world's size (at most 100000 either way)",
        "Test.json: objects[1].pos: the position is beyond the world's size (at most 100000 either way)",
        "Test.json: objects[2].scale: the scale is beyond the world's size (at most 100000 either way)",
        "Test.json: objects[3].rot: expected a number (at most 1e9 either way)"}},
      {"a float field past a float", R"({ "format": 1, "objects": [ { "name": "A", "components": [ { "type": "SfEverything", "speed": 1e39 } ] } ] })",
       {"Test.json: objects[0].components[0].speed: expected a number (at most 1e9 either way)"}},
      {"faulty prefabs of numbers", R"({ "format": 1, "objects": [ { "name": "A", "prefab": "Prefabs/Huge" }, { "name": "B", "prefab": "Prefabs/Far" } ] })",
       {"Test.json: objects[0].prefab: no prefab 'Prefabs/Huge'",
        "Prefabs/Far.prefab.json: root.scale: the scale is beyond the world's size (at most 100000 either way)"}},
      {"missing name and type", R"({ "format": 1, "objects": [ { "pos": [0, 0] }, { "name": "B", "components": [ {} ] } ] })",
       {"Test.json: objects[0]: missing \"name\"", "Test.json: objects[1].components[0]: missing \"type\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = Build(c.text);
    EXPECT_EQ(s.errors, c.expected) << Joined(s.errors);
    // Building is all or nothing: even when only one field is wrong, the good objects of the file
    // are not handed out.
    EXPECT_TRUE(s.roots.empty());
  }
}

// Every fault of a file is reported in one pass, not only the first.
TEST_F(SceneFileTest, ReportsEveryFaultOfAFile) {
  // The three faults are of different kinds: an unknown type, a mistyped value and a dangling
  // path. The last is found only when references are resolved, so that step must still run after
  // earlier faults.
  auto s = Build(R"({ "format": 1, "objects": [
    { "name": "A", "components": [ { "type": "Nope" } ] },
    { "name": "B", "components": [ { "type": "SfTarget", "mark": true } ] },
    { "name": "C", "components": [ { "type": "SfEverything", "other": "Z" } ] } ] })");
  EXPECT_EQ(s.errors, (std::vector<std::string>{"Test.json: objects[0].components[0]: unknown component type 'Nope'",
                                                "Test.json: objects[1].components[0].mark: expected an integer",
                                                "Test.json: objects[2].components[0].other: no object 'Z'"}));
  EXPECT_TRUE(s.roots.empty());
}

// A file that cannot be read is one fault naming it; a file on disk is read like text.
TEST_F(SceneFileTest, BuildsFromFiles) {
  zvtest::WriteFile(tmp.File("scenes/Test.json"), R"({ "format": 1, "objects": [ { "name": "A" } ] })");
  // The path says what to open and the second argument what to call it in messages, which is why
  // the message for the missing file below holds both.
  auto ok = BuildSceneFromFile(tmp.File("scenes/Test.json"), "Test.json");
  ASSERT_TRUE(ok.ok()) << Joined(ok.errors);
  EXPECT_EQ(ok.roots.at(0)->name(), "A");
  auto missing = BuildSceneFromFile(tmp.File("scenes/Nope.json"), "Nope.json");
  EXPECT_EQ(missing.errors, (std::vector<std::string>{"Nope.json: cannot read " + tmp.File("scenes/Nope.json")}));
}

// A prefab containing a copy of itself is refused instead of recursing forever.
TEST_F(SceneFileTest, PrefabContainingItselfIsRefused) {
  auto s = Build(R"({ "format": 1, "objects": [ { "prefab": "Prefabs/Loop" } ] })");
  // The message names the prefab's file, not Test.json, because the loop lies in the prefab.
  EXPECT_EQ(s.errors, (std::vector<std::string>{"Prefabs/Loop.prefab.json: the prefab contains a copy of itself"}));
}

// Saving writes only what differs from a new component, references as paths, and loads back the same.
TEST_F(SceneFileTest, SaveLoadRoundTrip) {
  // Written as the saver writes it, so that the saved file must equal it exactly.
  const json text = json::parse(R"({ "format": 1, "objects": [
    { "name": "Game", "pos": [1.5, -2, 0], "rot": 45, "scale": 2, "components": [
        { "type": "SfEverything", "flag": true, "count": 0, "speed": 0.1, "letter": "Ж", "tint": [1, 0.5, 0, 1],
          "other": "Cards/Card1", "target": "Cards/Card0", "span": [0, 0.75],
          "numbers": [4, 5], "letters": ["Б"], "others": [null, "Game"], "targets": ["Cards/Card1"],
          "onDone": { "target": "Cards", "op": "Ping" },
          "onClick": [ { "target": "Cards/Card0", "op": "Ping", "arg": 0.5 }, { "target": null, "op": "", "arg": "x" } ] },
        { "type": "SfEverything" } ] },
    { "name": "Cards", "active": false, "scale": [1, 2, 3], "components": [ { "type": "SfTarget" } ], "children": [
        { "name": "Card0", "components": [ { "type": "SfTarget", "mark": 4 } ] },
        { "name": "Card1", "components": [ { "type": "SfTarget" } ] } ] }
  ] })");
  // Fields in the text differ from the defaults on purpose, as the saver would drop the others;
  // the second SfEverything has none and is saved as its type alone. An equal scale is written as
  // one number, an unequal one as a list, and "active" only when false.
  auto first = Build(text.dump());
  ASSERT_TRUE(first.ok()) << Joined(first.errors);
  json saved = SaveScene(first.roots);
  // JSON objects compare without regard to key order, lists with it. Speed is a strict check: 0.1f
  // widened to a double is about 0.1000000015, which is not 0.1, so the saver has to write the
  // short form.
  EXPECT_EQ(saved, text) << saved.dump(2);

  auto second = Build(saved.dump());
  ASSERT_TRUE(second.ok()) << Joined(second.errors);
  // Saving the reloaded scene must give the same text again, so nothing drifts over repeated
  // saves.
  EXPECT_EQ(SaveScene(second.roots), text);
  auto* e = Root(second, "Game")->GetComponent<SfEverything>();
  EXPECT_EQ(e->other.get(), At(second, "Cards/Card1"));
  EXPECT_EQ(e->target->mark, 4);
}

// SaveObject writes paths relative to the saved root, and null for what lies outside it; a copy built
// from the saved tree points at its own objects.
TEST_F(SceneFileTest, SaveObjectIsRelativeToItsRoot) {
  // Paths here start from the scene's root, while the saved tree starts at Card. So
  // "Top/Card/Letter" must become "Letter", Card itself "", and "Outside" null, since it has no
  // path below Card.
  auto s = Build(R"({ "format": 1, "objects": [
    { "name": "Outside" },
    { "name": "Top", "children": [ { "name": "Card", "components": [
        { "type": "SfEverything", "other": "Top/Card/Letter", "targets": ["Top/Card"], "others": ["Outside", "Top/Card"] },
        { "type": "SfTarget" } ], "children": [ { "name": "Letter" } ] } ] } ] })");
  ASSERT_TRUE(s.ok()) << Joined(s.errors);
  GameObject* card = At(s, "Top/Card");
  json saved = SaveObject(*card);
  // Refers into the saved tree, which must therefore stay alive and unchanged while the fields are
  // checked.
  const json& fields = saved["components"][0];
  EXPECT_EQ(fields["other"], "Letter");
  EXPECT_EQ(fields["targets"], json::array({""}));
  EXPECT_EQ(fields["others"], json::parse(R"([null, ""])"));

  Prefab p;
  p.path = "Saved";
  // SaveObject gives the bare object, so it needs the "format" and "root" wrapping of a prefab
  // file before a copy can be built.
  p.data = std::make_shared<const json>(json{{"format", 1}, {"root", saved}});
  std::vector<std::string> errors;
  auto copy = BuildPrefabCopy(p, errors);
  ASSERT_TRUE(copy) << Joined(errors);
  auto* e = copy->GetComponent<SfEverything>();
  EXPECT_EQ(e->other.get(), copy->Find("Letter"));
  // The saved "" leads to the copy's root and from there to its SfTarget, not to the one on the
  // original card.
  EXPECT_EQ(e->targets.at(0).get(), copy->GetComponent<SfTarget>());
}

// The registry makes components by name; a name registered again makes the new kind; unknown is null.
TEST(ComponentRegistry, NamesToFactories) {
  // Nothing else may register this name, or the first two checks fail.
  EXPECT_FALSE(IsComponentTypeRegistered("SfRegistryProbe"));
  EXPECT_EQ(CreateComponentByName("SfRegistryProbe"), nullptr);
  // The mark set in the factory shows later which of the two registrations made the object.
  RegisterComponentType("SfRegistryProbe", [] {
    auto t = std::make_unique<SfTarget>();
    t->mark = 1;
    return t;
  });
  EXPECT_TRUE(IsComponentTypeRegistered("SfRegistryProbe"));
  auto a = CreateComponentByName("SfRegistryProbe");
  auto b = CreateComponentByName("SfRegistryProbe");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(static_cast<SfTarget*>(a.get())->mark, 1);
  RegisterComponentType("SfRegistryProbe", [] {
    auto t = std::make_unique<SfTarget>();
    t->mark = 2;
    return t;
  });
  // The component is a temporary that dies at the end of this expression, so its mark has to be
  // read within it.
  EXPECT_EQ(static_cast<SfTarget*>(CreateComponentByName("SfRegistryProbe").get())->mark, 2);
}

// A component registered by the line in its own file, as the engine's are.
class SfSelfRegistered : public Component {
  ZV_COMPONENT(SfSelfRegistered)
};
// Runs while the program starts, unlike the other two components here, which wait for
// RegisterTestComponents(). That puts it on the same footing as the engine's own.
ZV_REGISTER_COMPONENT(SfSelfRegistered);

// Every engine component is known by name before any engine or registration call exists: each file's
// line ran as the program started, and makes its own type.
TEST(ComponentRegistry, ComponentsRegisterThemselvesFromTheirFiles) {
  for (const char* name : {"Camera", "SpriteRenderer", "TextMesh", "UIRect", "UIImage", "UIText", "Button",
                           "EventTrigger", "ParticleEffect", "OutlineEffect", "AudioSource", "Rigidbody2D",
                           "BoxCollider2D", "CircleCollider2D", "Animator", "TweenAnimation", "SfSelfRegistered"}) {
    // A null here means the type's registration line did not run, for example because its object
    // file was left out of the link.
    auto c = CreateComponentByName(name);
    ASSERT_TRUE(c) << name;
    // Catches a type registered under another one's name, which the null check would let through.
    EXPECT_STREQ(c->TypeName(), name);
  }
}

}  // namespace

namespace {
// A prefab with a fault, copied again and again while the game runs, is reported at the first copy only.
TEST_F(SceneFileTest, FaultyPrefabCopiedAtRunTimeIsReportedOnce) {
  auto broken = zv::Assets::LoadPrefab("Prefabs/Broken");
  // Loading succeeds because the JSON itself is good; the unknown field is found only when a copy
  // is built.
  ASSERT_TRUE(broken);
  // Drops what starting and loading may have logged, so that the count below covers the copies
  // alone.
  ClearTrace();
  // Each attempt fails and gives null, not just the first; only the message is not repeated.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(zv::Instantiate(broken, {0, 0, 0}), nullptr);
  auto logs = Trace("log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0]["text"], "Prefabs/Broken.prefab.json: root.components[0].mrak: unknown field");
}
}  // namespace
