// Scene and prefab files to objects: the first pass builds the objects, prefab copies and overrides;
// the second resolves the references between them.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <set>

#include "engine/core/AssetIndex.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Internals.h"
#include "engine/core/JsonFile.h"
#include "engine/core/RegistryInternal.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Text.h"
#include "platform/Registry.h"

namespace zv {
using namespace scenefile;

namespace scenefile {

// Walks a slash path by child names. In a prefab the walk starts at the root, so "" is the root
// and "A/B" its child A, then B; in a scene the first part names a root, and "" finds nothing.
// Where siblings share a name the first is taken, with no return to try the others. out is null
// unless the answer is Yes.
FileBuild::Found FileBuild::Resolve(const std::string& path, GameObject*& out) const {
  out = nullptr;
  std::vector<std::string> parts;
  std::size_t start = 0;
  if (!path.empty()) {
    while (true) {
      auto slash = path.find('/', start);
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

}  // namespace scenefile

namespace {

// Asks a component's reflect for its operations and notes whether one bears the wanted name. It
// keeps a reference to the name, so it must not outlive that string.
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

bool HasOp(GameObject& o, const std::string& op) {
  for (auto& c : o.components()) {
    if (!c->Alive()) continue;
    OpLookup l(op);
    c->reflect(l);
    if (l.found) return true;
  }
  return false;
}

// Reads the declared fields of one component from a JSON object.
class FieldLoader : public Visitor {
 public:
  FieldLoader(FileBuild& b, const json& obj, std::string place) : b_(b), obj_(obj), place_(std::move(place)) {}

  // A key the file lacks leaves the field as it is: the default in a new component, the prefab's
  // value under an override.
  void OnField(const FieldRef& f) override {
    auto it = obj_.find(f.name);
    if (it == obj_.end()) return;
    // Only the keys the file has: those are all ReportUnknown asks about.
    taken_.insert(f.name);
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
    // Sized before any element is read, because references among them are noted by address for
    // ResolvePending, and growing the list later could move them.
    f.resize(f.ptr, it->size());
    for (std::size_t i = 0; i < it->size(); ++i) ReadValue(b_, f, f.at(f.ptr, i), (*it)[i], Index(at, i));
  }

  // A key that belongs to every component (not to its reflect), read by the caller.
  void Take(const std::string& key) { taken_.insert(key); }

  // Every key that no declared field took is a fault (a misspelt field would otherwise vanish).
  void ReportUnknown(const char* allowed) {
    // Call it after reflect and ReadEnabled, or their keys would count as unknown too. allowed is
    // one more key the caller reads itself; null means there is none.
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

// `"enabled": false` leaves a component switched off until code switches it on (true is the default).
void ReadEnabled(FileBuild& b, Component& c, const json& fields, const std::string& place, FieldLoader& l) {
  auto it = fields.find("enabled");
  if (it == fields.end()) return;
  l.Take("enabled");
  if (!it->is_boolean()) {
    b.Fault(Member(place, "enabled"), "expected true or false");
    return;
  }
  c.SetEnabled(it->get<bool>());
}

// Reports a faulty entry and skips it, so that the object's other components are still checked.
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
  auto c = CreateComponentByName(name);
  if (!c) {
    b.Fault(place, "unknown component type '" + name + "'");
    return;
  }
  // Attached first, so that gameObject() is valid while the fields are read.
  Component* raw = o.AddComponentPtr(std::move(c));
  FieldLoader l(b, cj, place);
  raw->reflect(l);
  ReadEnabled(b, *raw, cj, place, l);
  l.ReportUnknown("type");
}

// Changes single fields of a prefab copy: the path picks the object from the copy's root, the type
// name a component, and only the listed fields change. For path "Door", type SpriteRenderer and
// sortingOrder 3, the door keeps its sprite and colour. A fault skips its own entry and the rest
// still run.
void ApplyOverrides(FileBuild& b, GameObject& copy, const json& ov, const std::string& place) {
  if (!ov.is_object()) {
    b.Fault(place, "expected { path: { component type: { field: value } } }");
    return;
  }
  for (auto& [path, byType] : ov.items()) {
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
      Component* c = nullptr;
      // The first live component of the type is taken; a second one of the same type on the object
      // cannot be reached.
      for (auto& each : target->components())
        if (each->Alive() && type == each->TypeName()) {
          c = each.get();
          break;
        }
      if (!c) {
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
      ReadEnabled(b, *c, fields, tat, l);
      l.ReportUnknown(nullptr);
    }
  }
}

// Copies made while building a prefab, so that one containing itself is refused, not followed forever.
thread_local std::vector<const void*> g_prefabsBeingBuilt;

// The name that opens the prefab's fault lines: what follows the last "/resources/" in the file's
// path, so "assets/resources/ui/Door.prefab.json" becomes "ui/Door.prefab.json". Without that
// folder it falls back to the asset path, then the file, then a fixed word.
std::string PrefabLabel(const Prefab& p) {
  static const std::string kResources = "/resources/";
  if (auto at = p.file.rfind(kResources); at != std::string::npos) return p.file.substr(at + kResources.size());
  if (!p.path.empty()) return p.path + ".prefab.json";
  if (!p.file.empty()) return p.file;
  return "prefab";
}

std::unique_ptr<GameObject> BuildInstance(FileBuild& b, const json& j, const std::string& place) {
  const json& pj = j.at("prefab");
  std::unique_ptr<GameObject> copy;
  std::string fallbackName = "prefab";
  if (!pj.is_string()) {
    b.Fault(Member(place, "prefab"), "expected a prefab's path");
  } else if (std::string fault = AssetIndex::PathFault(pj.get_ref<const std::string&>()); !fault.empty()) {
    b.Fault(Member(place, "prefab"), fault);
  } else {
    const auto& path = pj.get_ref<const std::string&>();
    fallbackName = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    PrefabRef p = Assets::LoadPrefab(path);
    if (!p) {
      b.Fault(Member(place, "prefab"), "no prefab '" + Utf8Excerpt(path, 100) + "'");
    } else {
      std::vector<std::string> faults;
      copy = BuildPrefabCopy(*p, faults);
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

// Null only when the entry is not an object. Other faults are noted and the build goes on, so that
// one run reports as many as it can. Overrides run before this entry's components and children are
// added, so their paths reach only what the prefab brought.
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
  // Beyond the world's size the physics asserts; such a value is a fault of the file, said here.
  auto beyondWorld = [](const json& v) {
    // Written as a negated <= so that a NaN would count as too far as well; what is not a number
    // is left for the checks below to report.
    auto far = [](const json& x) { return x.is_number() && !(std::fabs(x.get<double>()) <= kMaxWorldCoordinate); };
    if (far(v)) return true;
    if (v.is_array())
      for (auto& x : v)
        if (far(x)) return true;
    return false;
  };
  const std::string beyond = " is beyond the world's size (at most 100000 either way)";
  if (auto v = j.find("pos"); v != j.end()) {
    // Two numbers set z to 0, so [3, 4] is (3, 4, 0), even in a copy whose prefab has another z.
    float n[3] = {0, 0, 0};
    if (beyondWorld(*v)) b.Fault(Member(place, "pos"), "the position" + beyond);
    else if (ToNumbers(*v, 2, 3, n)) pos = {n[0], n[1], n[2]};
    else b.Fault(Member(place, "pos"), "expected [x, y, z] or [x, y]");
  }
  if (auto v = j.find("rot"); v != j.end())
    if (!ToFloat(*v, rot)) b.Fault(Member(place, "rot"), "expected a number (at most 1e9 either way)");
  if (auto v = j.find("scale"); v != j.end()) {
    // One number scales all axes, so 2 gives (2, 2, 2); a list must have exactly three.
    float n[3];
    if (beyondWorld(*v)) b.Fault(Member(place, "scale"), "the scale" + beyond);
    else if (ToFloat(*v, n[0])) scale = {n[0], n[0], n[0]};
    else if (ToNumbers(*v, 3, 3, n)) scale = {n[0], n[1], n[2]};
    else b.Fault(Member(place, "scale"), "expected [x, y, z] or one number");
  }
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
  // In a copy these come on top of the prefab's own components, and the children below likewise.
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
      // A child is owned through a pointer, so adopting it does not move it, and addresses already
      // noted in pending still point into it.
      for (std::size_t i = 0; i < v->size(); ++i)
        if (auto child = BuildObject(b, (*v)[i], Index(at, i))) EngineAccess::AdoptChild(*o, std::move(child));
    }
  }
  return o;
}

// The second pass: every object of the file exists now.
void ResolvePending(FileBuild& b) {
  // Each entry names a path and the address of the slot to fill. This must run after the whole
  // tree is built and sceneRoots or prefabRoot is set, or references to later objects would fail.
  // A nested prefab has its own FileBuild and has resolved its references by then.
  for (auto& p : b.pending) {
    GameObject* target = nullptr;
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
        // assign refuses a component that does not fit the slot, so the first live one that fits
        // wins.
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
  auto it = doc.find("format");
  if (it == doc.end()) {
    b.Fault("", "missing \"format\" (this reader knows format " + std::to_string(kSceneFormat) + ")");
    return true;  // most likely the current format: the other faults are still worth hearing
  }
  int f = 0;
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

}  // namespace

// ---------------------------------------------------------------------------------------------

BuiltScene BuildSceneFromText(const std::string& text, const std::string& label) {
  BuiltScene out;
  json doc;
  std::string error;
  if (!ParseJsonText(text, doc, error)) {
    out.errors.push_back(label + ": " + error);
    return out;
  }
  FileBuild b(label, out.errors);
  if (!doc.is_object()) {
    b.Fault("", "expected a scene { \"format\": 1, \"objects\": [...] }");
    return out;
  }
  if (!CheckFormat(b, doc)) return out;
  for (auto& [key, value] : doc.items())
    if (key != "format" && key != "objects") b.Fault(key, "unknown field");
  std::vector<std::unique_ptr<GameObject>> roots;
  // Points at the vector, not its elements, so the vector may grow while objects are built;
  // Resolve reads it only after the last one is in.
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
  ResolvePending(b);
  // All or nothing: with one fault among fifty objects the local roots are destroyed on return and
  // the caller gets none.
  if (out.errors.empty()) out.roots = std::move(roots);
  return out;
}

BuiltScene BuildSceneFromFile(const std::string& file, const std::string& label) {
  std::string text;
  // Cleared first, so that an old error is not taken for this read's.
  errno = 0;
  if (!ReadWholeFile(file, text)) {
    // Kept at once, because building the message may change errno. A file that does not exist gets
    // no further reason after "cannot read".
    const int error = errno;
    BuiltScene out;
    out.errors.push_back(label + ": cannot read " + file + (error == ENOENT ? "" : ": " + ReadFault(error)));
    return out;
  }
  return BuildSceneFromText(text, label);
}

std::unique_ptr<GameObject> BuildPrefabCopy(const Prefab& prefab, std::vector<std::string>& errors) {
  // errors may come in holding other faults, so success means no growth: 3 before must still be 3
  // at the end.
  const std::size_t before = errors.size();
  FileBuild b(PrefabLabel(prefab), errors);
  auto doc = std::static_pointer_cast<const json>(prefab.data);
  if (!doc) {
    b.Fault("", "the prefab holds no data");
    return nullptr;
  }
  // Compared by the address of the parsed document. With A holding B and B holding A, the list is
  // A, B when A comes up again; it is refused, and the fault passes up through B to fail A.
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
  // Listed only while the tree is built, the one stage that can open other prefabs, so two copies
  // side by side are allowed.
  g_prefabsBeingBuilt.push_back(doc.get());
  auto root = BuildObject(b, *rootJson, "root");
  g_prefabsBeingBuilt.pop_back();
  if (root) {
    // Makes paths start at this root, so a prefab's references reach only objects within its own
    // copy.
    b.prefabRoot = root.get();
    ResolvePending(b);
  }
  // A fault noted while resolving also fails the copy, though its tree was built.
  if (!root || errors.size() != before) return nullptr;
  return root;
}

}  // namespace zv
