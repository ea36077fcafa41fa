#pragma once
// Scene and prefab files (docs/scene-files.md): building object trees from them and writing trees back.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Assets.h"
#include "platform/Component.h"

namespace zv {

// The scene file format this reader knows and the writer writes.
constexpr int kSceneFormat = 1;

struct BuiltScene {
  std::vector<std::unique_ptr<GameObject>> roots;
  std::vector<std::string> errors;  // one line per fault: "<label>: <place>: <message>"
  bool ok() const { return errors.empty(); }
};

// Builds every object of a scene file; on any fault, roots is empty and errors lists every fault.
// The objects belong to no scene yet: their components are attached but not awoken.
BuiltScene BuildSceneFromText(const std::string& text, const std::string& label);
BuiltScene BuildSceneFromFile(const std::string& file, const std::string& label);  // label e.g. "NaidiBukvu.json"

// A fresh copy of a prefab (Prefab::data holds a std::shared_ptr<const nlohmann::json> of the parsed
// file). Null on a fault; faults are appended to errors.
std::unique_ptr<GameObject> BuildPrefabCopy(const Prefab& prefab, std::vector<std::string>& errors);

// The tree under `root` as an object of a scene file, references as paths relative to `root`
// ("" is `root` itself). Fields equal to a new component's are left out; a reference to an object
// outside the tree is written as null.
nlohmann::json SaveObject(const GameObject& root);
// A whole scene file of these roots, references as paths from the scene's root.
nlohmann::json SaveScene(const std::vector<std::unique_ptr<GameObject>>& roots);

}  // namespace zv
