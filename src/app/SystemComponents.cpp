#include "app/SystemComponents.h"

#include "games/NaidiBukvu/NaidiBukvuController.h"
#include "games/Sharik.h"
#include "layout/ScreenLayout.h"
#include "letters/Alligator.h"
#include "letters/B_Medved.h"
#include "letters/BukvaSlovo.h"
#include "letters/Doma_Svet.h"
#include "letters/Duck_Krugi.h"
#include "letters/E_Elephant.h"
#include "letters/Giraf.h"
#include "letters/H_hamster.h"
#include "letters/I_iguana.h"
#include "letters/J_jaguar.h"
#include "letters/K_kenguru.h"
#include "letters/L_Bukashka.h"
#include "letters/M_mish.h"
#include "letters/RepeatingBackground.h"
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
  // Letter scenes: the introduction.
  RegisterComponent<BukvaSlovo>();
  // Letter scenes A to G.
  RegisterComponent<Alligator>();
  RegisterComponent<B_Medved>();
  RegisterComponent<RepeatingBackground>();
  RegisterComponent<Duck_Krugi>();
  RegisterComponent<E_Elephant>();
  RegisterComponent<Giraf>();
  RegisterComponent<Doma_Svet>();
  // Letter scenes H to M.
  RegisterComponent<H_hamster>();
  RegisterComponent<I_iguana>();
  RegisterComponent<J_jaguar>();
  RegisterComponent<K_kenguru>();
  RegisterComponent<L_Bukashka>();
  RegisterComponent<M_mish>();
  // Layout.
  RegisterComponent<ScreenLayout>();
}

}  // namespace zv
