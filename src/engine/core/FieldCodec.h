#pragma once
// The value codecs of scene files (docs/scene-files.md, "Field values"), in both directions, and what
// they share with the reader (SceneReader.cpp) and the writer (SceneWriter.cpp): the places in a file,
// one file's faults and references waiting for the second pass, and the paths of the trees written.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Rendering.h"

namespace zv::scenefile {
using json = nlohmann::json;

// ---------------------------------------------------------------------------------------------
// Places in a file, as a person reads them: objects[3].components[1].kartochki[2]

inline std::string Index(const std::string& place, std::size_t i) { return place + "[" + std::to_string(i) + "]"; }
inline std::string Member(const std::string& place, const std::string& key) { return place.empty() ? key : place + "." + key; }

// ---------------------------------------------------------------------------------------------
// One file's build: its faults, the references waiting for the second pass

struct PendingRef {
  FieldType type;  // Object, Component, or Binding (the binding's target)
  void* slot;      // Ref<GameObject>*, Ref<SomeComponent>*, Binding*
  bool (*assign)(void*, Component*) = nullptr;
  std::string componentType;
  std::string path;
  std::string place;
};

class FileBuild {
 public:
  FileBuild(std::string label, std::vector<std::string>& errors) : label_(std::move(label)), errors_(errors) {}

  void Fault(const std::string& place, const std::string& message) {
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
  // A path of this file to its object; Hidden when it leads into a stand-in.
  Found Resolve(const std::string& path, GameObject*& out) const;

 private:
  std::string label_;
  std::vector<std::string>& errors_;
};

// ---------------------------------------------------------------------------------------------
// Reading values. A fault is reported at `place` and leaves the slot as it was.

// One UTF-8 character that a char16_t holds.
bool DecodeOneChar(const std::string& s, char16_t& out);
bool ToInt(const json& v, int& out);
// Numbers of a field go up to kMaxFieldNumber either way: beyond, a float loses all sense (and past
// its range the conversion itself is undefined).
constexpr double kMaxFieldNumber = 1e9;
// Positions and scales go up to kMaxWorldCoordinate either way: the physics cannot take far more.
constexpr double kMaxWorldCoordinate = 1e5;
bool ToFloat(const json& v, float& out);
// An array of lo..hi numbers.
bool ToNumbers(const json& v, std::size_t lo, std::size_t hi, float* out);
// [r, g, b], [r, g, b, a], "#RRGGBB" or "#RRGGBBAA". Empty on success, else what is wrong.
std::string ToColor(const json& v, Color& out);
// One value of a field (or one element of a list field) into `slot`; references wait in b.pending.
void ReadValue(FileBuild& b, const FieldRef& f, void* slot, const json& v, const std::string& place);

// ---------------------------------------------------------------------------------------------
// Writing values

std::string EncodeChar(char16_t ch);
json Number(float f);

struct SaveContext {
  std::function<std::optional<std::string>(const GameObject*)> pathOf;
  std::vector<Component*> components;  // every live component of the saved trees
  struct Defaults {
    std::unique_ptr<Component> component;
    std::map<std::string, FieldRef> fields;
  };
  std::map<std::string, Defaults> defaults;  // by type name

  json PathOrNull(const GameObject* o) {
    if (!o) return nullptr;
    auto p = pathOf(o);
    return p ? json(*p) : json(nullptr);
  }
};

json ValueJson(SaveContext& s, const FieldRef& f, const void* slot);
json FieldJson(SaveContext& s, const FieldRef& f);

}  // namespace zv::scenefile
