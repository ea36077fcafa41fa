// Objects to scene files: fields equal to a new component's are left out, references become paths.
#include <optional>
#include <unordered_set>

#include "engine/core/FieldCodec.h"
#include "engine/core/SceneFile.h"
#include "platform/Registry.h"

namespace zv {
using namespace scenefile;

namespace {

// Gathers a component's fields by name for later comparison. The refs are read again each time
// FieldSaver meets the same type, so the component they came from is kept beside them in the same
// Defaults entry.
class FieldCollector : public Visitor {
 public:
  void OnField(const FieldRef& f) override { fields[f.name] = f; }
  std::map<std::string, FieldRef> fields;
};

// Writes a component's fields into `out_`, leaving out those equal to the default. The comparison
// is between the JSON of both values, so two values that would be written alike count as equal. A
// field that the defaults lack is written.
class FieldSaver : public Visitor {
 public:
  FieldSaver(SaveContext& s, const std::map<std::string, FieldRef>* defaults, json& out)
      : s_(s), defaults_(defaults), out_(out) {}
  void OnField(const FieldRef& f) override {
    json v = FieldJson(s_, f);
    if (defaults_) {
      auto it = defaults_->find(f.name);
      if (it != defaults_->end() && FieldJson(s_, it->second) == v) return;
    }
    out_[f.name] = std::move(v);
  }

 private:
  SaveContext& s_;
  const std::map<std::string, FieldRef>* defaults_;
  json& out_;
};

// Depth first, an object's own components before its children's. A dead object ends the walk
// there, so nothing beneath it is listed, just as SaveTree writes nothing beneath it.
void CollectComponents(const GameObject& o, std::vector<Component*>& out) {
  if (!o.Alive()) return;
  for (auto& c : o.components())
    if (c->Alive()) out.push_back(c.get());
  for (auto& ch : o.children()) CollectComponents(*ch, out);
}

json SaveTree(SaveContext& s, const GameObject& o) {
  json j;
  j["name"] = o.name();
  Vec3 p = o.localPosition(), sc = o.localScale();
  if (p != Vec3{}) j["pos"] = json::array({Number(p.x), Number(p.y), Number(p.z)});
  if (o.localRotation() != 0) j["rot"] = Number(o.localRotation());
  // A uniform scale becomes one number: {2, 2, 2} is written as 2, {2, 2, 1} as an array, and {1,
  // 1, 1} is left out.
  if (sc != Vec3{1, 1, 1}) {
    if (sc.x == sc.y && sc.y == sc.z) j["scale"] = Number(sc.x);
    else j["scale"] = json::array({Number(sc.x), Number(sc.y), Number(sc.z)});
  }
  if (!o.activeSelf()) j["active"] = false;
  json comps = json::array();
  for (auto& c : o.components()) {
    if (!c->Alive()) continue;
    json cj;
    cj["type"] = c->TypeName();
    if (!c->enabled()) cj["enabled"] = false;
    // One default component is made per type and shared through the context by the objects that
    // follow. A type that can't be created is remembered too, with a null component, so creation
    // isn't tried again.
    auto it = s.defaults.find(c->TypeName());
    if (it == s.defaults.end()) {
      SaveContext::Defaults d;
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

// The names come from the object up to its topmost ancestor, so they are joined from the back:
// {"C", "B", "A"} gives "A/B/C". An empty list gives an empty path.
std::string JoinPath(const std::vector<const std::string*>& reversed) {
  std::string path;
  for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += **it;
  }
  return path;
}

}  // namespace

// Paths are relative to `root`, whose own name is left out: the root itself has the empty path and
// a child "A" has "A". An object outside the tree climbs past the last parent and gets no path.
json SaveObject(const GameObject& root) {
  SaveContext s;
  s.pathOf = [&root](const GameObject* o) -> std::optional<std::string> {
    std::vector<const std::string*> names;
    for (const GameObject* g = o; g; g = g->parent()) {
      if (g == &root) return JoinPath(names);
      names.push_back(&g->name());
    }
    return std::nullopt;
  };
  CollectComponents(root, s.components);
  return SaveTree(s, root);
}

// Unlike in SaveObject, paths start with the root's name, and an object whose topmost ancestor
// isn't among `roots` gets none. `pathOf` needs a non-null object here, as it reads the parent at
// once.
json SaveScene(const std::vector<std::unique_ptr<GameObject>>& roots) {
  SaveContext s;
  std::unordered_set<const GameObject*> isRoot;
  for (auto& r : roots) isRoot.insert(r.get());
  s.pathOf = [&isRoot](const GameObject* o) -> std::optional<std::string> {
    std::vector<const std::string*> names;
    const GameObject* g = o;
    for (; g->parent(); g = g->parent()) names.push_back(&g->name());
    if (!isRoot.count(g)) return std::nullopt;
    names.push_back(&g->name());
    return JoinPath(names);
  };
  // All roots are collected before the first is written, so the context is complete even for
  // fields of the first object.
  for (auto& r : roots) CollectComponents(*r, s.components);
  json objects = json::array();
  for (auto& r : roots)
    if (r->Alive()) objects.push_back(SaveTree(s, *r));
  return {{"format", kSceneFormat}, {"objects", std::move(objects)}};
}

}  // namespace zv
