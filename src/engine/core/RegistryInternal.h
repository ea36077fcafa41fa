#pragma once
// What the engine asks of the component registry beyond platform/Registry.h.
#include <string>

namespace zv {

// True when a factory is registered under this type name.
bool IsComponentTypeRegistered(const std::string& name);

}  // namespace zv
