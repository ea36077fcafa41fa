#pragma once
// Makes the components of the layout known to the scene loader by their type names.

namespace zv {

void RegisterLayoutComponents();

}  // namespace zv
