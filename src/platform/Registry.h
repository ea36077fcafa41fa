/*
 * Pairs names with factories: RegisterComponent<T> files one under T::kTypeName, and
 * CreateComponentByName hands the caller ownership of what it returns.
 */
#pragma once
// Component types by name, for scene files.
#include <functional>
#include <memory>
#include <string>

#include "platform/Component.h"

namespace zv {

using ComponentFactory = std::function<std::unique_ptr<Component>()>;
void RegisterComponentType(const std::string& name, ComponentFactory make);
std::unique_ptr<Component> CreateComponentByName(const std::string& name);

// T must derive from Component and be default-constructible.
template <class T>
void RegisterComponent() {
  RegisterComponentType(T::kTypeName, [] { return std::make_unique<T>(); });
}

}  // namespace zv
