#include "app/SystemComponents.h"

#include "games/NaidiBukvu/NaidiBukvuController.h"
#include "games/Sharik.h"
#include "games/Raskraska/Kartinka.h"
#include "games/Raskraska/KistiController.h"
#include "games/Raskraska/RaskrasMenya.h"
#include "layout/ScreenLayout.h"
#include "platform/Registry.h"
#include "shell/BukvaButton.h"
#include "shell/FonMusic.h"
#include "shell/Knopka_bukvi.h"
#include "shell/MainMenu.h"
#include "shell/MySceneManagement.h"
#include "shell/OcenitController.h"
#include "shell/ParentControl.h"
#include "shell/PerevodText.h"
#include "shell/PlayAndPauseFonMusic.h"
#include "shell/SettingsController.h"
#include "shell/WindowsAspect.h"
#include "shell/Zamochki.h"

namespace zv {

void RegisterSystemComponents() {
  // Shell.
  RegisterComponent<MySceneManagement>();
  RegisterComponent<Zamochki>();
  RegisterComponent<BukvaButton>();
  RegisterComponent<Knopka_bukvi>();
  RegisterComponent<MainMenu>();
  RegisterComponent<FonMusic>();
  RegisterComponent<PlayAndPauseFonMusic>();
  RegisterComponent<WindowsAspect>();
  RegisterComponent<ParentControl>();
  RegisterComponent<SettingsController>();
  RegisterComponent<OcenitController>();
  RegisterComponent<PerevodText>();
  // Games.
  RegisterComponent<Sharik>();
  RegisterComponent<NaidiBukvuController>();
  // Colouring book.
  RegisterComponent<Kartinka>();
  RegisterComponent<KistiController>();
  RegisterComponent<RaskrasMenya>();
  // Layout.
  RegisterComponent<ScreenLayout>();
}

}  // namespace zv
