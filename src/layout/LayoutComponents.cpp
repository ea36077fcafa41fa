#include "layout/LayoutComponents.h"

#include "layout/ScreenLayout.h"
#include "platform/Registry.h"

namespace zv {

// One line a component, in the order of their files.
void RegisterLayoutComponents() {
  RegisterComponent<ScreenLayout>();
}

}  // namespace zv
