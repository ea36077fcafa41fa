#include "platform/Registry.h"

#include <mutex>
#include <unordered_map>

#include "engine/core/RegistryInternal.h"

namespace zv {
namespace {
struct Table {
  // Locked, so that a component may be made from any thread (a dialog's answer runs off the main one).
  std::mutex mutex;
  std::unordered_map<std::string, ComponentFactory> byName;
};
Table& TheTable() {
  static Table t;
  return t;
}
}  // namespace

void RegisterComponentType(const std::string& name, ComponentFactory make) {
  auto& t = TheTable();
  std::lock_guard lock(t.mutex);
  t.byName[name] = std::move(make);
}

std::unique_ptr<Component> CreateComponentByName(const std::string& name) {
  auto& t = TheTable();
  ComponentFactory make;
  {
    std::lock_guard lock(t.mutex);
    auto it = t.byName.find(name);
    if (it == t.byName.end() || !it->second) return nullptr;
    make = it->second;
  }
  // Outside the lock: a constructor may itself look types up.
  return make();
}

bool IsComponentTypeRegistered(const std::string& name) {
  auto& t = TheTable();
  std::lock_guard lock(t.mutex);
  auto it = t.byName.find(name);
  return it != t.byName.end() && it->second;
}

}  // namespace zv
