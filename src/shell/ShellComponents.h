#pragma once
// Makes the components of the shell known to the scene loader by their type names.

namespace zv {

void RegisterShellComponents();

}  // namespace zv
