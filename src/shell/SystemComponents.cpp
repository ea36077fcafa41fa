/*
 * Registers the listed shell and game components by type, which is why their headers are included;
 * another component needs its header and a call here.
 */
#include "shell/SystemComponents.h"

#include "games/NaidiBukvu/NaidiBukvuController.h"
#include "games/Sharik.h"
#include "platform/Registry.h"
#include "shell/BukvaButton.h"
#include "shell/Knopka_bukvi.h"
#include "shell/MySceneManagement.h"
#include "shell/Zamochki.h"

namespace zv {

void RegisterSystemComponents() {
  // Shell.
  RegisterComponent<MySceneManagement>();
  RegisterComponent<Zamochki>();
  RegisterComponent<BukvaButton>();
  RegisterComponent<Knopka_bukvi>();
  // Games.
  RegisterComponent<Sharik>();
  RegisterComponent<NaidiBukvuController>();
}

}  // namespace zv
