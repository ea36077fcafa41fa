#include "app/SystemComponents.h"

#include "games/GameComponents.h"
#include "layout/LayoutComponents.h"
#include "letters/LetterComponents.h"
#include "shell/ShellComponents.h"

namespace zv {

// Each folder of the system registers its own components.
void RegisterSystemComponents() {
  RegisterShellComponents();
  RegisterGameComponents();
  RegisterLetterComponents();
  RegisterLayoutComponents();
}

}  // namespace zv
