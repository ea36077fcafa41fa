/*
 * Enters the app's component classes, from the menus and games to the letter scenes and the
 * layout, in the registry of platform/Registry.h. The scene loader can then find a component from
 * the type name it meets in a scene. The code is one flat list of calls, with no branches and no
 * state of its own. Each call takes its class as a template argument, so the class's header must
 * be included above. A new component therefore needs two edits here: its include and its call.
 */
#include "app/SystemComponents.h"

#include "games/NaidiBukvu/NaidiBukvuController.h"
#include "games/NaidiKartinku/NaidiKartinkuController.h"
#include "games/NaidiKartinki/KartinkaDragMe.h"
#include "games/NaidiKartinki/KartinkaDropMe.h"
#include "games/NaidiKartinki/NaidiKartinki.h"
#include "games/Sharik.h"
#include "games/SostavSlovo/BukvaDragMe.h"
#include "games/SostavSlovo/DropMe.h"
#include "games/SostavSlovo/SostavSlovoConroller.h"
#include "games/Raskraska/Kartinka.h"
#include "games/Raskraska/KistiController.h"
#include "games/Raskraska/RaskrasMenya.h"
#include "layout/ScreenLayout.h"
#include "letters/Alligator.h"
#include "letters/B_Medved.h"
#include "letters/BukvaSlovo.h"
#include "letters/Doma_Svet.h"
#include "letters/Duck_Krugi.h"
#include "letters/E_Elephant.h"
#include "letters/Giraf.h"
#include "letters/N_controller.h"
#include "letters/O_sova.h"
#include "letters/ZvukiZhivotnogo.h"
#include "letters/Ovca.h"
#include "letters/P_popugai.h"
#include "letters/Q_quail.h"
#include "letters/R_rabbit.h"
#include "letters/H_hamster.h"
#include "letters/I_iguana.h"
#include "letters/J_jaguar.h"
#include "letters/K_kenguru.h"
#include "letters/L_Bukashka.h"
#include "letters/M_mish.h"
#include "letters/RepeatingBackground.h"
#include "letters/T_kaplya.h"
#include "letters/T_turtle.h"
#include "letters/U_utka.h"
#include "letters/V_verblyud.h"
#include "letters/V_vulture.h"
#include "letters/W_wolf.h"
#include "letters/X_ryba.h"
#include "letters/Y_yak.h"
#include "letters/Z_zebra.h"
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

// Must run before the first scene is loaded, since the loader knows only the names entered by
// then. Each call passes a type and no object, so no component is created in this function's own
// code. It returns nothing, so a caller gets no sign of a class left off the list.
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
  // Find the picture.
  RegisterComponent<NaidiKartinkuController>();
  // Games: the drag games and their pieces.
  RegisterComponent<SostavSlovoConroller>();
  RegisterComponent<BukvaDragMe>();
  // Type names carry no folder: this class lives under games/SostavSlovo but is plain DropMe in
  // namespace zv, so a second game needs another name for its own, as KartinkaDropMe has.
  RegisterComponent<DropMe>();
  // Not the NaidiKartinku class registered above: the two names differ in the last letter before
  // Controller, and each needs its own entry.
  RegisterComponent<NaidiKartinki>();
  RegisterComponent<KartinkaDragMe>();
  RegisterComponent<KartinkaDropMe>();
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
  // Letter scenes N to S.
  RegisterComponent<N_controller>();
  RegisterComponent<O_sova>();
  RegisterComponent<ZvukiZhivotnogo>();
  RegisterComponent<P_popugai>();
  RegisterComponent<Ovca>();
  RegisterComponent<Q_quail>();
  RegisterComponent<R_rabbit>();
  // Letter scenes H to M.
  RegisterComponent<H_hamster>();
  RegisterComponent<I_iguana>();
  RegisterComponent<J_jaguar>();
  RegisterComponent<K_kenguru>();
  RegisterComponent<L_Bukashka>();
  RegisterComponent<M_mish>();
  // Colouring book.
  RegisterComponent<Kartinka>();
  RegisterComponent<KistiController>();
  RegisterComponent<RaskrasMenya>();
  // Letter scenes T to Z.
  RegisterComponent<T_turtle>();
  // A letter may have more than one class, as T and V do here, and each one is registered by
  // itself.
  RegisterComponent<T_kaplya>();
  RegisterComponent<U_utka>();
  RegisterComponent<V_verblyud>();
  RegisterComponent<V_vulture>();
  RegisterComponent<W_wolf>();
  RegisterComponent<X_ryba>();
  RegisterComponent<Y_yak>();
  RegisterComponent<Z_zebra>();
  // Layout.
  RegisterComponent<ScreenLayout>();
}

}  // namespace zv
