#pragma once
// Makes the components of the letter scenes known to the scene loader by their type names.

namespace zv {

void RegisterLetterComponents();

}  // namespace zv
