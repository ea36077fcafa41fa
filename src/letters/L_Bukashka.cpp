#include "letters/L_Bukashka.h"

namespace zv {

// Nothing to declare: no fields and no operations.
void L_Bukashka::reflect(Visitor&) {}

}  // namespace zv
