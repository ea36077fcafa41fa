#pragma once
// Makes every component of the app known to the scene loader by its type name.

namespace zv {

void RegisterSystemComponents();

}  // namespace zv
