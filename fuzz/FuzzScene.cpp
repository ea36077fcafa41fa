// The scene, prefab and animator readers on any bytes: a fault is a message, never a crash, a hang or
// an unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/SystemComponents.h"
#include "engine/core/FileCheck.h"
#include "engine/core/JsonFile.h"
#include "engine/core/SceneFile.h"
#include "platform/Assets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every component the app knows, so that the fields of real types are read too (the engine's
  // register themselves as the program starts).
  zv::RegisterSystemComponents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  zv::BuildSceneFromText(text, "fuzz.json");
  zv::CheckAnimatorText(text);
  nlohmann::json doc;
  std::string error;
  if (zv::ParseJsonText(text, doc, error)) {
    zv::Prefab prefab{"Fuzz", "fuzz.prefab.json", std::make_shared<const nlohmann::json>(std::move(doc))};
    std::vector<std::string> errors;
    zv::BuildPrefabCopy(prefab, errors);
  }
  return 0;
}
