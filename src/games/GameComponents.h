#pragma once
// Makes the components of the games and the pieces they share known to the scene loader by their type names.

namespace zv {

void RegisterGameComponents();

}  // namespace zv
