/*
 * Turns scene and prefab JSON into trees of GameObjects and turns such trees back into JSON.
 * Reading takes two passes: BuildObject creates objects and fills component fields through their
 * reflect methods, while references to other objects wait in FileBuild::pending; ResolvePending
 * then looks their paths up once the whole tree exists. Faults are gathered with their place in
 * the file instead of ending the read at the first one, and a file with a fault yields no objects.
 * A prefab inside a file is built by BuildPrefabCopy with a FileBuild of its own, so its
 * references are settled before it joins the outer tree. Saving walks the tree with the same
 * reflect methods and leaves out what equals a newly made component's values.
 */
#include "engine/core/SceneFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

#include "engine/core/Internals.h"
#include "engine/core/JsonFile.h"
#include "engine/core/RegistryInternal.h"
#include "platform/Registry.h"
#include "platform/Rendering.h"

namespace zv {
namespace {
using json = nlohmann::json;

// ---------------------------------------------------------------------------------------------
// Places in a file, as a person reads them: objects[3].components[1].kartochki[2]

std::string Index(const std::string& place, std::size_t i) { return place + "[" + std::to_string(i) + "]"; }
// An empty place stands for the top of the file, so the key comes back without a leading dot.
std::string Member(const std::string& place, const std::string& key) { return place.empty() ? key : place + "." + key; }

// ---------------------------------------------------------------------------------------------
// Values

bool DecodeOneChar(const std::string& s, char16_t& out) {
  // Reads exactly one UTF-8 character and leaves `out` alone on failure. The first byte tells the
  // length: for D0 96 the top bits give n = 2 and cp = 0x10, and the second byte adds six bits, so
  // (0x10 << 6) | 0x16 = 0x416.
  if (s.empty()) return false;
  auto c0 = static_cast<unsigned char>(s[0]);
  std::uint32_t cp = 0;
  std::size_t n = 0;
  if (c0 < 0x80) cp = c0, n = 1;
  else if ((c0 >> 5) == 0x6) cp = c0 & 0x1F, n = 2;
  else if ((c0 >> 4) == 0xE) cp = c0 & 0x0F, n = 3;
  else return false;  // four bytes: outside what a char16_t holds
  // Catches both a character cut short and a string of more than one character.
  if (s.size() != n) return false;
  for (std::size_t i = 1; i < n; ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if ((c >> 6) != 0x2) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  // A longer form than needed, such as C0 80 for zero, is refused so that each character has one
  // spelling.
  if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800)) return false;  // overlong
  if (cp >= 0xD800 && cp <= 0xDFFF) return false;                     // half of a surrogate pair
  out = static_cast<char16_t>(cp);
  return true;
}

// The inverse of DecodeOneChar. Three bytes are enough for the largest char16_t; 0x416 becomes
// 0xC0 | 0x10 = D0 and 0x80 | 0x16 = 96.
std::string EncodeChar(char16_t ch) {
  std::uint32_t cp = ch;
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

bool ToInt(const json& v, int& out) {
  // Unsigned goes first because is_number_integer is also true for unsigned values, and reading
  // 18446744073709551615 as a signed 64-bit number would give -1, which passes the range check
  // below.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT_MAX)) return false;
    out = static_cast<int>(u);
    return true;
  }
  if (v.is_number_integer()) {
    auto i = v.get<std::int64_t>();
    if (i < INT_MIN || i > INT_MAX) return false;
    out = static_cast<int>(i);
    return true;
  }
  if (v.is_number_float()) {
    // 2.0 is an integer as far as a person writing the file is concerned.
    double d = v.get<double>();
    // The range is tested before the cast, since converting a double that does not fit an int is
    // undefined. 2.5 fails the first test, 3e9 the last.
    if (d != std::floor(d) || d < INT_MIN || d > INT_MAX) return false;
    out = static_cast<int>(d);
    return true;
  }
  return false;
}

bool ToFloat(const json& v, float& out) {
  if (!v.is_number()) return false;
  out = static_cast<float>(v.get<double>());
  return true;
}

// An array of lo..hi numbers.
bool ToNumbers(const json& v, std::size_t lo, std::size_t hi, float* out) {
  // `out` needs room for `hi` numbers. Entries beyond the array's length keep what the caller put
  // there, which is how [x, y] gets z = 0 and [r, g, b] gets alpha 1. A failure may leave `out`
  // half written, so callers pass a local array and copy it on success.
  if (!v.is_array() || v.size() < lo || v.size() > hi) return false;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (!ToFloat(v[i], out[i])) return false;
  return true;
}

// The digit's value from 0 to 15, or -1 for any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// [r, g, b], [r, g, b, a], "#RRGGBB" or "#RRGGBBAA". Empty on success, else what is wrong.
std::string ToColor(const json& v, Color& out) {
  const char* expected = "expected [r, g, b], [r, g, b, a], \"#RRGGBB\" or \"#RRGGBBAA\"";
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s.size() != 7 && s.size() != 9) return expected;
    if (s[0] != '#') return expected;
    float ch[4] = {1, 1, 1, 1};
    // Runs once per pair of digits: three times for 7 characters, leaving alpha at 1, and four
    // times for 9. "#FF8000" gives 255 / 255 = 1, 128 / 255 = about 0.502, and 0.
    for (std::size_t k = 0; k * 2 + 1 < s.size(); ++k) {
      int hi = HexDigit(s[1 + 2 * k]), lo = HexDigit(s[2 + 2 * k]);
      if (hi < 0 || lo < 0) return expected;
      ch[k] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return "";
  }
  float ch[4] = {1, 1, 1, 1};
  // A value that is neither a string nor an array ends here too, as ToNumbers accepts only arrays.
  if (!ToNumbers(v, 3, 4, ch)) return expected;
  // 0..255 values are the usual slip; caught here instead of drawing pure white.
  for (float c : ch)
    if (c < 0 || c > 1) return "colour components go from 0 to 1";
  out = {ch[0], ch[1], ch[2], ch[3]};
  return "";
}

// ---------------------------------------------------------------------------------------------
// One file's build: its faults, the references waiting for the second pass

struct PendingRef {
  FieldType type;  // Object, Component, or Binding (the binding's target)
  // The raw address of a field or list element inside a component. It is written only in
  // ResolvePending, so nothing may resize the list that holds it in between.
  void* slot;      // Ref<GameObject>*, Ref<SomeComponent>*, Binding*
  // Returns false when the component is not of the Ref's type. Null for Object and Binding
  // entries, which do not use it.
  bool (*assign)(void*, Component*) = nullptr;
  std::string componentType;
  std::string path;
  std::string place;
};

// The state shared by the functions that build one file. The error list belongs to the caller and
// must outlive this object. One of sceneRoots and prefabRoot has to be set before Resolve can find
// anything.
class FileBuild {
 public:
  FileBuild(std::string label, std::vector<std::string>& errors) : label_(std::move(label)), errors_(errors) {}

  void Fault(const std::string& place, const std::string& message) {
    // Gives "label: place: message", or "label: message" for a fault of the file as a whole.
    errors_.push_back(place.empty() ? label_ + ": " + message : label_ + ": " + place + ": " + message);
  }
  std::vector<std::string>& errors() { return errors_; }

  // What references are relative to: the scene's roots, or a prefab's root.
  std::vector<std::unique_ptr<GameObject>>* sceneRoots = nullptr;
  GameObject* prefabRoot = nullptr;

  std::vector<PendingRef> pending;
  // Stand-ins for objects that could not be built; a path that fails inside one was reported already.
  std::unordered_set<const GameObject*> broken;
  // Prefabs whose faults this file has reported, so that ten copies of one bad prefab say it once.
  std::set<const void*> reportedPrefabs;

  enum class Found { Yes, No, Hidden };
  // In a scene the first part of the path names a root object; in a prefab every part lies below
  // the root and the empty path is the root itself. "Table/Card" in a scene is therefore "Card" in
  // a prefab whose root is Table. The empty path finds nothing in a scene. Among siblings of the
  // same name the first one wins.
  Found Resolve(const std::string& path, GameObject*& out) const {
    out = nullptr;
    std::vector<std::string> parts;
    std::size_t start = 0;
    if (!path.empty()) {
      while (true) {
        auto slash = path.find('/', start);
        // Empty parts are kept, so "Table/" asks for a child of Table with an empty name.
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
      }
    }
    GameObject* at = nullptr;
    std::size_t i = 0;
    if (prefabRoot) {
      at = prefabRoot;
    } else if (sceneRoots && !parts.empty()) {
      for (auto& r : *sceneRoots)
        if (r->name() == parts[0]) {
          at = r.get();
          break;
        }
      if (!at) return Found::No;
      i = 1;
    } else {
      return Found::No;
    }
    for (; i < parts.size(); ++i) {
      GameObject* next = nullptr;
      for (auto& c : at->children())
        if (c->name() == parts[i]) {
          next = c.get();
          break;
        }
      if (!next) return broken.count(at) ? Found::Hidden : Found::No;
      at = next;
    }
    out = at;
    return Found::Yes;
  }

 private:
  std::string label_;
  std::vector<std::string>& errors_;
};

// Searches a component's operations for one name by letting reflect list them; fields are ignored.
// It keeps a reference to the name, so it must not outlive that string.
class OpLookup : public Visitor {
 public:
  explicit OpLookup(const std::string& name) : name_(name) {}
  bool WantsOps() const override { return true; }
  void OnField(const FieldRef&) override {}
  void OnOp(const OpRef& op) override { found = found || name_ == op.name; }
  bool found = false;

 private:
  const std::string& name_;
};

// True when any live component of the object offers the operation.
bool HasOp(GameObject& o, const std::string& op) {
  for (auto& c : o.components()) {
    if (!c->Alive()) continue;
    OpLookup l(op);
    c->reflect(l);
    if (l.found) return true;
  }
  return false;
}

void ReadBinding(FileBuild& b, Binding& bd, const json& v, const std::string& place) {
  // Starts from an empty binding, so that when an override replaces one, nothing of the prefab's
  // target, op or argument remains.
  bd = Binding{};
  if (!v.is_object()) {
    b.Fault(place, "expected a binding { \"target\": path, \"op\": name, \"arg\": value }");
    return;
  }
  for (auto& [key, value] : v.items())
    if (key != "target" && key != "op" && key != "arg") b.Fault(Member(place, key), "unknown field");
  auto op = v.find("op");
  if (op == v.end()) b.Fault(place, "missing \"op\"");
  else if (!op->is_string()) b.Fault(Member(place, "op"), "expected a string");
  else bd.op = op->get<std::string>();
  auto target = v.find("target");
  // "target" has to be present, but may be null for a binding that is meant to do nothing. A path
  // is queued even when "op" was at fault, so both mistakes are reported in one run.
  if (target == v.end()) {
    b.Fault(place, "missing \"target\"");
  } else if (target->is_string()) {
    b.pending.push_back({FieldType::Binding, &bd, nullptr, "", target->get<std::string>(), place});
  } else if (!target->is_null()) {
    b.Fault(Member(place, "target"), "expected an object's path or null");
  }
  auto arg = v.find("arg");
  if (arg == v.end() || arg->is_null()) return;
  // The JSON type alone chooses the kind: 3 is an Int, 3.0 a Float and "3" a String. Nothing here
  // checks that the operation takes that kind. An absent or null argument has already returned
  // with the default one.
  if (arg->is_boolean()) {
    bd.arg.kind = OpArg::Bool;
    bd.arg.b = arg->get<bool>();
  } else if (arg->is_number_integer()) {
    bd.arg.kind = OpArg::Int;
    if (!ToInt(*arg, bd.arg.i)) b.Fault(Member(place, "arg"), "integer out of range");
  } else if (arg->is_number_float()) {
    bd.arg.kind = OpArg::Float;
    bd.arg.f = static_cast<float>(arg->get<double>());
  } else if (arg->is_string()) {
    bd.arg.kind = OpArg::String;
    bd.arg.s = arg->get<std::string>();
  } else {
    b.Fault(Member(place, "arg"), "expected an integer, a number, a string or true/false");
  }
}

// One value of a field (or one element of a list field) into `slot`.
void ReadValue(FileBuild& b, const FieldRef& f, void* slot, const json& v, const std::string& place) {
  // `slot` must point at the C++ type that f.type names, as the casts check nothing. On a fault
  // the slot keeps its earlier value, and the fault makes the whole build fail in the end.
  switch (f.type) {
    case FieldType::Bool:
      if (v.is_boolean()) *static_cast<bool*>(slot) = v.get<bool>();
      else b.Fault(place, "expected true or false");
      return;
    case FieldType::Int:
      if (!ToInt(v, *static_cast<int*>(slot))) b.Fault(place, "expected an integer");
      return;
    case FieldType::Float:
      if (!ToFloat(v, *static_cast<float*>(slot))) b.Fault(place, "expected a number");
      return;
    case FieldType::String:
      if (v.is_string()) *static_cast<std::string*>(slot) = v.get<std::string>();
      else b.Fault(place, "expected a string");
      return;
    case FieldType::Char:
      if (!v.is_string() || !DecodeOneChar(v.get_ref<const std::string&>(), *static_cast<char16_t*>(slot)))
        b.Fault(place, "expected a string of one character");
      return;
    case FieldType::Vec2: {
      float n[2];
      if (ToNumbers(v, 2, 2, n)) *static_cast<Vec2*>(slot) = {n[0], n[1]};
      else b.Fault(place, "expected [x, y]");
      return;
    }
    case FieldType::Vec3: {
      // The zeros supply z when the file gives only [x, y].
      float n[3] = {0, 0, 0};
      if (ToNumbers(v, 2, 3, n)) *static_cast<Vec3*>(slot) = {n[0], n[1], n[2]};
      else b.Fault(place, "expected [x, y, z] or [x, y]");
      return;
    }
    case FieldType::Range: {
      float n[2];
      if (ToNumbers(v, 2, 2, n)) *static_cast<Range*>(slot) = {n[0], n[1]};
      else b.Fault(place, "expected [min, max]");
      return;
    }
    case FieldType::Color: {
      Color c;
      std::string wrong = ToColor(v, c);
      if (wrong.empty()) *static_cast<Color*>(slot) = c;
      else b.Fault(place, wrong);
      return;
    }
    case FieldType::Object:
      // Null clears the reference at once. A path has to wait, as its object may come later in the
      // file.
      if (v.is_null()) *static_cast<Ref<GameObject>*>(slot) = nullptr;
      else if (v.is_string()) b.pending.push_back({FieldType::Object, slot, nullptr, "", v.get<std::string>(), place});
      else b.Fault(place, "expected an object's path or null");
      return;
    case FieldType::Component:
      // Null keeps the new component's own value, which is null: a typed Ref cannot be cleared from here.
      if (v.is_string())
        b.pending.push_back({FieldType::Component, slot, f.assignComponent, f.componentType, v.get<std::string>(), place});
      else if (!v.is_null()) b.Fault(place, "expected an object's path or null");
      return;
    case FieldType::Clip:
      if (v.is_null()) *static_cast<ClipRef*>(slot) = nullptr;
      else if (v.is_string()) *static_cast<ClipRef*>(slot) = Assets::LoadClip(v.get<std::string>());  // absent is no fault
      else b.Fault(place, "expected a clip's path or null");
      return;
    case FieldType::Sprite:
      // The loaded sprite is stored unchecked, so one that cannot be found raises no fault here,
      // in contrast to a prefab.
      if (v.is_null()) *static_cast<SpriteRef*>(slot) = nullptr;
      else if (v.is_string()) *static_cast<SpriteRef*>(slot) = Assets::LoadSprite(v.get<std::string>());
      else b.Fault(place, "expected a sprite's path or null");
      return;
    case FieldType::Prefab:
      if (v.is_null()) {
        *static_cast<PrefabRef*>(slot) = nullptr;
      } else if (v.is_string()) {
        // No copy is built here, so a prefab's component may refer to its own prefab without
        // meeting the self-containment check in BuildPrefabCopy.
        auto p = Assets::LoadPrefab(v.get<std::string>());
        if (!p) b.Fault(place, "no prefab '" + v.get<std::string>() + "'");
        *static_cast<PrefabRef*>(slot) = std::move(p);
      } else {
        b.Fault(place, "expected a prefab's path or null");
      }
      return;
    case FieldType::Binding:
      ReadBinding(b, *static_cast<Binding*>(slot), v, place);
      return;
  }
}

// Reads the declared fields of one component from a JSON object.
class FieldLoader : public Visitor {
 public:
  // Serves for new components and for overrides alike: a field missing from the object is left as
  // it is, which means the constructor's value in the first case and the prefab's in the second.
  // `obj` is kept by reference.
  FieldLoader(FileBuild& b, const json& obj, std::string place) : b_(b), obj_(obj), place_(std::move(place)) {}

  void OnField(const FieldRef& f) override {
    // Recorded before the lookup and before any type check, so a field with a bad value is not
    // also called unknown.
    taken_.insert(f.name);
    auto it = obj_.find(f.name);
    if (it == obj_.end()) return;
    std::string at = Member(place_, f.name);
    if (!f.isList) {
      ReadValue(b_, f, f.ptr, *it, at);
      return;
    }
    if (!it->is_array()) {
      b_.Fault(at, "expected a list");
      return;
    }
    // Fresh elements: a list from the file replaces the whole list, not a prefix of it.
    f.resize(f.ptr, 0);
    // Brought to full length before the first element is read: ReadValue may queue the address of
    // an element, and growing the list step by step could move the earlier ones.
    f.resize(f.ptr, it->size());
    for (std::size_t i = 0; i < it->size(); ++i) ReadValue(b_, f, f.at(f.ptr, i), (*it)[i], Index(at, i));
  }

  // Every key that no declared field took is a fault (a misspelt field would otherwise vanish).
  void ReportUnknown(const char* allowed) {
    // To be called after reflect, which fills taken_. `allowed` is one extra key that is no field:
    // "type" for a component, none for an override.
    for (auto& [key, value] : obj_.items())
      if (!taken_.count(key) && (!allowed || key != allowed)) b_.Fault(Member(place_, key), "unknown field");
  }

 private:
  FileBuild& b_;
  const json& obj_;
  std::string place_;
  std::set<std::string> taken_;
};

std::unique_ptr<GameObject> BuildObject(FileBuild& b, const json& j, const std::string& place);

// Each early return drops this one component; the rest of the object is still read and checked.
void BuildComponent(FileBuild& b, GameObject& o, const json& cj, const std::string& place) {
  if (!cj.is_object()) {
    b.Fault(place, "expected a component { \"type\": name, fields... }");
    return;
  }
  auto type = cj.find("type");
  if (type == cj.end()) {
    b.Fault(place, "missing \"type\"");
    return;
  }
  if (!type->is_string()) {
    b.Fault(Member(place, "type"), "expected a string");
    return;
  }
  const auto& name = type->get_ref<const std::string&>();
  // Null for a name nobody registered and also for one registered with an empty factory.
  auto c = CreateComponentByName(name);
  if (!c) {
    b.Fault(place, "unknown component type '" + name + "'");
    return;
  }
  // Attached first, so that gameObject() is valid while the fields are read.
  Component* raw = o.AddComponentPtr(std::move(c));
  FieldLoader l(b, cj, place);
  raw->reflect(l);
  l.ReportUnknown("type");
}

// Changes fields of components that came with the prefab, as in { "Card/Face": { "SpriteRenderer":
// { "flipX": true } } }. References set here join this file's pending list, so their paths are
// relative to this file and not to the prefab.
void ApplyOverrides(FileBuild& b, GameObject& copy, const json& ov, const std::string& place) {
  if (!ov.is_object()) {
    b.Fault(place, "expected { path: { component type: { field: value } } }");
    return;
  }
  for (auto& [path, byType] : ov.items()) {
    // The path is quoted as a JSON string because it may hold slashes or dots, giving places such
    // as objects[0].override["Card/Face"].SpriteRenderer.
    std::string at = place + "[" + json(path).dump() + "]";
    GameObject* target = copy.Find(path);
    if (!target) {
      b.Fault(at, "no object '" + path + "' in the copy");
      continue;
    }
    if (!byType.is_object()) {
      b.Fault(at, "expected { component type: { field: value } }");
      continue;
    }
    for (auto& [type, fields] : byType.items()) {
      std::string tat = Member(at, type);
      // The first live component of the type is taken; a second one of the same type on that
      // object cannot be addressed.
      Component* c = nullptr;
      for (auto& each : target->components())
        if (each->Alive() && type == each->TypeName()) {
          c = each.get();
          break;
        }
      if (!c) {
        // Tells a misspelt type from a real one that this object does not have.
        if (!IsComponentTypeRegistered(type)) b.Fault(tat, "unknown component type '" + type + "'");
        else b.Fault(tat, "no " + type + (path.empty() ? " on the copy's root" : " on '" + path + "'"));
        continue;
      }
      if (!fields.is_object()) {
        b.Fault(tat, "expected { field: value }");
        continue;
      }
      FieldLoader l(b, fields, tat);
      c->reflect(l);
      l.ReportUnknown(nullptr);
    }
  }
}

// Copies made while building a prefab, so that one containing itself is refused, not followed forever.
thread_local std::vector<const void*> g_prefabsBeingBuilt;

// Shortens the file's path for messages: "/app/resources/cards/card.prefab.json" becomes
// "cards/card.prefab.json". The last "/resources/" counts. Otherwise the prefab's path, its file
// or a plain word is used, in that order.
std::string PrefabLabel(const Prefab& p) {
  static const std::string kResources = "/resources/";
  if (auto at = p.file.rfind(kResources); at != std::string::npos) return p.file.substr(at + kResources.size());
  if (!p.path.empty()) return p.path + ".prefab.json";
  if (!p.file.empty()) return p.file;
  return "prefab";
}

// Never returns null: whatever goes wrong, the caller gets an object to name, place and fill. The
// references inside a real copy are already resolved when it returns.
std::unique_ptr<GameObject> BuildInstance(FileBuild& b, const json& j, const std::string& place) {
  const json& pj = j.at("prefab");
  std::unique_ptr<GameObject> copy;
  std::string fallbackName = "prefab";
  if (!pj.is_string()) {
    b.Fault(Member(place, "prefab"), "expected a prefab's path");
  } else {
    const auto& path = pj.get_ref<const std::string&>();
    fallbackName = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    PrefabRef p = Assets::LoadPrefab(path);
    if (!p) {
      b.Fault(Member(place, "prefab"), "no prefab '" + path + "'");
    } else {
      // Collected apart from this file's errors, so that they can be dropped when the same prefab
      // has failed here before.
      std::vector<std::string> faults;
      copy = BuildPrefabCopy(*p, faults);
      // insert().second is true only the first time this prefab's data is seen. The faults carry
      // the prefab's own label, so they are appended as they are.
      if (!copy && b.reportedPrefabs.insert(p->data.get()).second)
        b.errors().insert(b.errors().end(), faults.begin(), faults.end());
    }
  }
  if (!copy) {
    // A stand-in keeps the rest of the file checkable; paths into it are not reported again.
    copy = std::make_unique<GameObject>(fallbackName);
    b.broken.insert(copy.get());
  }
  return copy;
}

// Returns null only when the value is not a JSON object. Other faults are noted and reading goes
// on with defaults, so that one run reports as many as possible.
std::unique_ptr<GameObject> BuildObject(FileBuild& b, const json& j, const std::string& place) {
  if (!j.is_object()) {
    b.Fault(place, "expected an object { \"name\": ..., ... }");
    return nullptr;
  }
  static const std::set<std::string> kKeys = {"name",       "pos",      "rot",    "scale",   "active",
                                              "components", "children", "prefab", "override"};
  for (auto& [key, value] : j.items())
    if (!kKeys.count(key)) b.Fault(Member(place, key), "unknown field");

  bool isInstance = j.contains("prefab");
  std::optional<std::string> name;
  if (auto n = j.find("name"); n != j.end()) {
    if (n->is_string()) name = n->get<std::string>();
    else b.Fault(Member(place, "name"), "expected a string");
  } else if (!isInstance) {
    b.Fault(place, "missing \"name\"");
  }

  std::unique_ptr<GameObject> o;
  if (isInstance) {
    o = BuildInstance(b, j, place);
    if (name) o->SetName(*name);
  } else {
    o = std::make_unique<GameObject>(name.value_or(""));
  }

  // A copy keeps the prefab root's transform except where this object says otherwise.
  Vec3 pos = o->localPosition(), scale = o->localScale();
  float rot = o->localRotation();
  if (auto v = j.find("pos"); v != j.end()) {
    float n[3] = {0, 0, 0};
    if (ToNumbers(*v, 2, 3, n)) pos = {n[0], n[1], n[2]};
    else b.Fault(Member(place, "pos"), "expected [x, y, z] or [x, y]");
  }
  if (auto v = j.find("rot"); v != j.end())
    if (!ToFloat(*v, rot)) b.Fault(Member(place, "rot"), "expected a number");
  if (auto v = j.find("scale"); v != j.end()) {
    float n[3];
    // One number scales all axes, so 2 gives {2, 2, 2}. A list needs three entries here, as a
    // missing z has no obvious value.
    if (ToFloat(*v, n[0])) scale = {n[0], n[0], n[0]};
    else if (ToNumbers(*v, 3, 3, n)) scale = {n[0], n[1], n[2]};
    else b.Fault(Member(place, "scale"), "expected [x, y, z] or one number");
  }
  // Sets all three together; what the file leaves out keeps the value read from the object above.
  EngineAccess::ResetTransform(*o, pos, rot, scale);
  if (auto v = j.find("active"); v != j.end()) {
    if (v->is_boolean()) EngineAccess::SetActiveDirect(*o, v->get<bool>());
    else b.Fault(Member(place, "active"), "expected true or false");
  }

  // Overrides first: they change what came from the prefab, and a list they replace must not be one
  // that this file's references already point into.
  if (auto v = j.find("override"); v != j.end()) {
    if (!isInstance) b.Fault(Member(place, "override"), "only a copy of a prefab has overrides");
    else if (!b.broken.count(o.get())) ApplyOverrides(b, *o, *v, Member(place, "override"));
  }
  // On a copy these are added to the prefab's components; changing an existing one takes an
  // override.
  if (auto v = j.find("components"); v != j.end()) {
    std::string at = Member(place, "components");
    if (!v->is_array()) b.Fault(at, "expected a list");
    else
      for (std::size_t i = 0; i < v->size(); ++i) BuildComponent(b, *o, (*v)[i], Index(at, i));
  }
  if (auto v = j.find("children"); v != j.end()) {
    std::string at = Member(place, "children");
    if (!v->is_array()) {
      b.Fault(at, "expected a list");
    } else {
      for (std::size_t i = 0; i < v->size(); ++i)
        if (auto child = BuildObject(b, (*v)[i], Index(at, i))) EngineAccess::AdoptChild(*o, std::move(child));
    }
  }
  return o;
}

// The second pass: every object of the file exists now.
void ResolvePending(FileBuild& b) {
  // Every slot address must still be valid here, so this runs before the tree is handed out and
  // after the last list was resized.
  for (auto& p : b.pending) {
    GameObject* target = nullptr;
    // For a binding the stored place is the binding itself, since the operation check below
    // reports under "op" instead.
    std::string place = p.type == FieldType::Binding ? Member(p.place, "target") : p.place;
    auto found = b.Resolve(p.path, target);
    if (found == FileBuild::Found::Hidden) continue;
    if (found == FileBuild::Found::No) {
      b.Fault(place, "no object '" + p.path + "'");
      continue;
    }
    switch (p.type) {
      case FieldType::Object:
        *static_cast<Ref<GameObject>*>(p.slot) = Ref<GameObject>(target);
        break;
      case FieldType::Component: {
        bool assigned = false;
        // A path names only an object; the first live component there that fits the Ref's type is
        // taken.
        for (auto& c : target->components())
          if (c->Alive() && p.assign(p.slot, c.get())) {
            assigned = true;
            break;
          }
        if (!assigned) b.Fault(place, "no " + p.componentType + " on '" + p.path + "'");
        break;
      }
      case FieldType::Binding: {
        auto* bd = static_cast<Binding*>(p.slot);
        bd->target = Ref<GameObject>(target);
        // A misspelt operation would make the click silently do nothing.
        if (!bd->op.empty() && !HasOp(*target, bd->op))
          b.Fault(Member(p.place, "op"), "no operation '" + bd->op + "' on '" + p.path + "'");
        break;
      }
      default:
        break;
    }
  }
  b.pending.clear();
}

// False when the rest of the file cannot be read as this format.
bool CheckFormat(FileBuild& b, const json& doc) {
  // A missing format is a fault but lets the reading go on; a wrong or unknown one stops it, as
  // the faults that followed would mean nothing.
  auto it = doc.find("format");
  if (it == doc.end()) {
    b.Fault("", "missing \"format\" (this reader knows format " + std::to_string(kSceneFormat) + ")");
    return true;  // most likely the current format: the other faults are still worth hearing
  }
  int f = 0;
  // ToInt alone would accept 1.0, so the first test insists on a number written as an integer.
  if (!it->is_number_integer() || !ToInt(*it, f)) {
    b.Fault("format", "expected an integer");
    return false;
  }
  if (f != kSceneFormat) {
    b.Fault("format", "format " + std::to_string(f) + " is not known (this reader knows format " +
                          std::to_string(kSceneFormat) + ")");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Saving

json Number(float f) {
  // The shortest text that reads back as the same float, so that 0.1f is written 0.1.
  char buf[32];
  // Casting 0.1f straight to double would be written as 0.10000000149011612. The shortest text is
  // "0.1", and the double read from it is written as 0.1 again. to_chars adds no terminator, so
  // the next line does, and 32 bytes leave ample room for it.
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  *r.ptr = '\0';
  return json(std::strtod(buf, nullptr));
}

struct SaveContext {
  // Gives the path that Resolve would follow on loading, or nothing for an object outside the
  // saved trees.
  std::function<std::optional<std::string>(const GameObject*)> pathOf;
  std::vector<Component*> components;  // every live component of the saved trees
  // The FieldRefs point into the component, so the two have to be kept together for as long as the
  // fields are compared.
  struct Defaults {
    std::unique_ptr<Component> component;
    std::map<std::string, FieldRef> fields;
  };
  std::map<std::string, Defaults> defaults;  // by type name

  // Null is handled here because a pathOf function may use its argument at once. A reference that
  // leads out of the saved trees is written as null.
  json PathOrNull(const GameObject* o) {
    if (!o) return nullptr;
    auto p = pathOf(o);
    return p ? json(*p) : json(nullptr);
  }
};

class FieldCollector : public Visitor {
 public:
  void OnField(const FieldRef& f) override { fields[f.name] = f; }
  std::map<std::string, FieldRef> fields;
};

json ComponentRefJson(SaveContext& s, const FieldRef& f, const void* slot) {
  // The FieldRef hides the Ref's type; assigning each candidate into a copy and comparing the bytes
  // finds the target without knowing it.
  static_assert(sizeof(Ref<Component>) == sizeof(Ref<GameObject>));
  alignas(Ref<Component>) unsigned char probe[sizeof(Ref<Component>)];
  for (Component* c : s.components) {
    // Each try starts from the slot's own bytes. If the candidate is what the slot refers to
    // already, assigning it changes nothing and the comparison holds; any other target leaves
    // different bytes. The array is as large as any Ref only while all Refs have one size, which
    // the assertion above tests in part.
    std::memcpy(probe, slot, sizeof probe);
    if (!f.assignComponent(probe, c)) continue;
    if (std::memcmp(probe, slot, sizeof probe) == 0) return s.PathOrNull(&c->gameObject());
  }
  // Reached for an empty reference and for a component outside the saved trees.
  return nullptr;
}

// The counterpart of ReadValue: a new field type needs a case in both, and the form written here
// must be one that is accepted there.
json ValueJson(SaveContext& s, const FieldRef& f, const void* slot) {
  switch (f.type) {
    case FieldType::Bool: return *static_cast<const bool*>(slot);
    case FieldType::Int: return *static_cast<const int*>(slot);
    case FieldType::Float: return Number(*static_cast<const float*>(slot));
    case FieldType::String: return *static_cast<const std::string*>(slot);
    case FieldType::Char: return EncodeChar(*static_cast<const char16_t*>(slot));
    case FieldType::Vec2: {
      auto v = *static_cast<const Vec2*>(slot);
      return json::array({Number(v.x), Number(v.y)});
    }
    case FieldType::Vec3: {
      auto v = *static_cast<const Vec3*>(slot);
      return json::array({Number(v.x), Number(v.y), Number(v.z)});
    }
    case FieldType::Range: {
      auto v = *static_cast<const Range*>(slot);
      return json::array({Number(v.min), Number(v.max)});
    }
    case FieldType::Color: {
      auto v = *static_cast<const Color*>(slot);
      return json::array({Number(v.r), Number(v.g), Number(v.b), Number(v.a)});
    }
    case FieldType::Object: return s.PathOrNull(static_cast<const Ref<GameObject>*>(slot)->get());
    case FieldType::Component: return ComponentRefJson(s, f, slot);
    case FieldType::Clip: {
      auto& c = *static_cast<const ClipRef*>(slot);
      return c ? json(c->name) : json(nullptr);
    }
    case FieldType::Sprite: {
      auto& c = *static_cast<const SpriteRef*>(slot);
      return c ? json(c->path) : json(nullptr);
    }
    case FieldType::Prefab: {
      auto& c = *static_cast<const PrefabRef*>(slot);
      return c ? json(c->path) : json(nullptr);
    }
    case FieldType::Binding: {
      auto& bd = *static_cast<const Binding*>(slot);
      // Both keys are written even when empty, because ReadBinding reports a missing one.
      json j = {{"target", s.PathOrNull(bd.target.get())}, {"op", bd.op}};
      switch (bd.arg.kind) {
        case OpArg::Int: j["arg"] = bd.arg.i; break;
        // A whole number such as 3 is still written as 3.0, so it comes back as a Float and not as
        // an Int.
        case OpArg::Float: j["arg"] = Number(bd.arg.f); break;
        case OpArg::String: j["arg"] = bd.arg.s; break;
        case OpArg::Bool: j["arg"] = bd.arg.b; break;
        case OpArg::None: break;
      }
      return j;
    }
  }
  return nullptr;
}

json FieldJson(SaveContext& s, const FieldRef& f) {
  if (!f.isList) return ValueJson(s, f, f.ptr);
  json a = json::array();
  // Every element is written, as loading replaces the whole list.
  for (std::size_t i = 0, n = f.size(f.ptr); i < n; ++i) a.push_back(ValueJson(s, f, f.at(f.ptr, i)));
  return a;
}

class FieldSaver : public Visitor {
 public:
  // `defaults` may be null, and then every field is written.
  FieldSaver(SaveContext& s, const std::map<std::string, FieldRef>* defaults, json& out)
      : s_(s), defaults_(defaults), out_(out) {}
  void OnField(const FieldRef& f) override {
    json v = FieldJson(s_, f);
    if (defaults_) {
      auto it = defaults_->find(f.name);
      // Compares the JSON forms, which works for every type and for lists without knowing them. A
      // reference out of the saved trees counts as null here, so it is left out when the default
      // is null as well.
      if (it != defaults_->end() && FieldJson(s_, it->second) == v) return;
    }
    out_[f.name] = std::move(v);
  }

 private:
  SaveContext& s_;
  const std::map<std::string, FieldRef>* defaults_;
  json& out_;
};

// Parents come before children. A dead object takes its whole subtree with it, in step with
// SaveTree, so no path is written to an object that the file lacks.
void CollectComponents(const GameObject& o, std::vector<Component*>& out) {
  if (!o.Alive()) return;
  for (auto& c : o.components())
    if (c->Alive()) out.push_back(c.get());
  for (auto& ch : o.children()) CollectComponents(*ch, out);
}

// Leaves out a transform at its default (position 0, rotation 0, scale 1) and an active flag that
// is true, since a new object starts that way. A prefab copy is written out as a plain object with
// all its parts; no "prefab" or "override" key is produced.
json SaveTree(SaveContext& s, const GameObject& o) {
  json j;
  j["name"] = o.name();
  Vec3 p = o.localPosition(), sc = o.localScale();
  if (p != Vec3{}) j["pos"] = json::array({Number(p.x), Number(p.y), Number(p.z)});
  if (o.localRotation() != 0) j["rot"] = Number(o.localRotation());
  if (sc != Vec3{1, 1, 1}) {
    // An even scale is written as one number, the short form that BuildObject reads.
    if (sc.x == sc.y && sc.y == sc.z) j["scale"] = Number(sc.x);
    else j["scale"] = json::array({Number(sc.x), Number(sc.y), Number(sc.z)});
  }
  if (!o.activeSelf()) j["active"] = false;
  json comps = json::array();
  for (auto& c : o.components()) {
    if (!c->Alive()) continue;
    json cj;
    cj["type"] = c->TypeName();
    auto it = s.defaults.find(c->TypeName());
    if (it == s.defaults.end()) {
      SaveContext::Defaults d;
      // Made once per type and save. For an unregistered type the entry stays empty but is stored
      // too, so the lookup is not repeated.
      d.component = CreateComponentByName(c->TypeName());
      if (d.component) {
        FieldCollector fc;
        d.component->reflect(fc);
        d.fields = std::move(fc.fields);
      }
      it = s.defaults.emplace(c->TypeName(), std::move(d)).first;
    }
    // A type made only in code has no default to compare with: every field is written.
    FieldSaver saver(s, it->second.component ? &it->second.fields : nullptr, cj);
    c->reflect(saver);
    comps.push_back(std::move(cj));
  }
  if (!comps.empty()) j["components"] = std::move(comps);
  json children = json::array();
  for (auto& ch : o.children())
    if (ch->Alive()) children.push_back(SaveTree(s, *ch));
  if (!children.empty()) j["children"] = std::move(children);
  return j;
}

// Takes names from the object upwards: Face, Card, Table gives "Table/Card/Face". No names give
// the empty path, which in a prefab means the root.
std::string JoinPath(const std::vector<const std::string*>& reversed) {
  std::string path;
  for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += **it;
  }
  return path;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

BuiltScene BuildSceneFromText(const std::string& text, const std::string& label) {
  BuiltScene out;
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    out.errors.push_back(label + ": " + DescribeParseError(text, e));
    return out;
  }
  // Faults go straight into out.errors, so the emptiness test at the end sees everything reported
  // through `b`.
  FileBuild b(label, out.errors);
  if (!doc.is_object()) {
    b.Fault("", "expected a scene { \"format\": 1, \"objects\": [...] }");
    return out;
  }
  if (!CheckFormat(b, doc)) return out;
  for (auto& [key, value] : doc.items())
    if (key != "format" && key != "objects") b.Fault(key, "unknown field");
  std::vector<std::unique_ptr<GameObject>> roots;
  // Only the address is taken; the list is filled below and read in ResolvePending.
  b.sceneRoots = &roots;
  auto objects = doc.find("objects");
  if (objects == doc.end()) {
    b.Fault("", "missing \"objects\"");
  } else if (!objects->is_array()) {
    b.Fault("objects", "expected a list");
  } else {
    for (std::size_t i = 0; i < objects->size(); ++i)
      if (auto o = BuildObject(b, (*objects)[i], Index("objects", i))) roots.push_back(std::move(o));
  }
  // Comes after the last root, because an object may refer to one further down the file or under
  // another root.
  ResolvePending(b);
  // All or nothing: with any fault the half-built objects are destroyed on return and only the
  // errors go out.
  if (out.errors.empty()) out.roots = std::move(roots);
  return out;
}

BuiltScene BuildSceneFromFile(const std::string& file, const std::string& label) {
  std::string text;
  if (!ReadWholeFile(file, text)) {
    BuiltScene out;
    out.errors.push_back(label + ": cannot read " + file);
    return out;
  }
  return BuildSceneFromText(text, label);
}

std::unique_ptr<GameObject> BuildPrefabCopy(const Prefab& prefab, std::vector<std::string>& errors) {
  // The caller's list may hold earlier faults, so success is judged by whether it grew.
  const std::size_t before = errors.size();
  FileBuild b(PrefabLabel(prefab), errors);
  // prefab.data has lost its type, so whoever fills it must store a json document. The shared
  // pointer keeps that document alive during the build.
  auto doc = std::static_pointer_cast<const json>(prefab.data);
  if (!doc) {
    b.Fault("", "the prefab holds no data");
    return nullptr;
  }
  // Documents are compared by address. If A holds B and B holds A, the stack is [A, B] when A
  // comes up again, and the build ends there. The same prefab used twice side by side is fine,
  // since the first use has been popped.
  if (std::find(g_prefabsBeingBuilt.begin(), g_prefabsBeingBuilt.end(), doc.get()) != g_prefabsBeingBuilt.end()) {
    b.Fault("", "the prefab contains a copy of itself");
    return nullptr;
  }
  if (!doc->is_object()) {
    b.Fault("", "expected a prefab { \"format\": 1, \"root\": {...} }");
    return nullptr;
  }
  if (!CheckFormat(b, *doc)) return nullptr;
  for (auto& [key, value] : doc->items())
    if (key != "format" && key != "root") b.Fault(key, "unknown field");
  auto rootJson = doc->find("root");
  if (rootJson == doc->end()) {
    b.Fault("", "missing \"root\"");
    return nullptr;
  }
  g_prefabsBeingBuilt.push_back(doc.get());
  auto root = BuildObject(b, *rootJson, "root");
  g_prefabsBeingBuilt.pop_back();
  if (root) {
    // References are resolved against the prefab's own root, before the copy has a parent, so they
    // cannot reach into the scene that uses it.
    b.prefabRoot = root.get();
    ResolvePending(b);
  }
  if (!root || errors.size() != before) return nullptr;
  return root;
}

json SaveObject(const GameObject& root) {
  SaveContext s;
  // Paths start below `root` and leave its name out, as Resolve expects for a prefab. Climbing
  // past the top without meeting `root` means the object lies outside.
  s.pathOf = [&root](const GameObject* o) -> std::optional<std::string> {
    std::vector<const std::string*> names;
    for (const GameObject* g = o; g; g = g->parent()) {
      if (g == &root) return JoinPath(names);
      names.push_back(&g->name());
    }
    return std::nullopt;
  };
  // Has to come before SaveTree, which searches this list to write component references.
  CollectComponents(root, s.components);
  return SaveTree(s, root);
}

json SaveScene(const std::vector<std::unique_ptr<GameObject>>& roots) {
  SaveContext s;
  std::unordered_set<const GameObject*> isRoot;
  for (auto& r : roots) isRoot.insert(r.get());
  // Here paths begin with the root's name, as Resolve expects for a scene. The object must not be
  // null, which PathOrNull ensures.
  s.pathOf = [&isRoot](const GameObject* o) -> std::optional<std::string> {
    std::vector<const std::string*> names;
    const GameObject* g = o;
    for (; g->parent(); g = g->parent()) names.push_back(&g->name());
    if (!isRoot.count(g)) return std::nullopt;
    names.push_back(&g->name());
    return JoinPath(names);
  };
  // All roots are collected before the first is saved, so that a component may refer to one under
  // a later root.
  for (auto& r : roots) CollectComponents(*r, s.components);
  json objects = json::array();
  for (auto& r : roots)
    if (r->Alive()) objects.push_back(SaveTree(s, *r));
  // The format number is the one CheckFormat demands on reading.
  return {{"format", kSceneFormat}, {"objects", std::move(objects)}};
}

}  // namespace zv
