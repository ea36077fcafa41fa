/*
 * Hands fourteen component types to the platform's registry, one template call each, from a single
 * function that takes and returns nothing. Each call names its type as the template argument, so a
 * component added here needs its header included above as well as a line in the list; a class left
 * out is not registered by this function.
 */
#include "shell/ShellComponents.h"

#include "shell/BukvaButton.h"
#include "shell/FonMusic.h"
#include "shell/Knopka_bukvi.h"
#include "shell/MainMenu.h"
#include "shell/MySceneManagement.h"
#include "shell/OcenitController.h"
#include "shell/OtdixController.h"
#include "shell/ParentControl.h"
#include "shell/PerevodText.h"
#include "shell/PlayAndPauseFonMusic.h"
#include "shell/ProgressController.h"
#include "shell/SettingsController.h"
#include "shell/WindowsAspect.h"
#include "shell/Zamochki.h"
#include "platform/Registry.h"

namespace zv {

// One line a component, in the order of their files.
void RegisterShellComponents() {
  RegisterComponent<BukvaButton>();
  RegisterComponent<FonMusic>();
  RegisterComponent<Knopka_bukvi>();
  RegisterComponent<MainMenu>();
  RegisterComponent<MySceneManagement>();
  RegisterComponent<OcenitController>();
  RegisterComponent<OtdixController>();
  RegisterComponent<ParentControl>();
  RegisterComponent<PerevodText>();
  RegisterComponent<PlayAndPauseFonMusic>();
  RegisterComponent<ProgressController>();
  RegisterComponent<SettingsController>();
  RegisterComponent<WindowsAspect>();
  RegisterComponent<Zamochki>();
}

}  // namespace zv
