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

// Registers T as the program starts, from the component's own .cpp, at namespace scope:
// `ZV_REGISTER_COMPONENT(Camera);`. The table is by name, so the order the files' lines run in does
// not matter. The engine's library is linked whole (CMakeLists.txt), so that the line runs though
// nothing else names its file.
template <class T>
struct ComponentRegistrar {
  ComponentRegistrar() { RegisterComponent<T>(); }
};
#define ZV_REGISTER_COMPONENT(T) [[maybe_unused]] static const ::zv::ComponentRegistrar<T> zvRegistered##T {}

}  // namespace zv
