/*
 * Adds the controllers, draggable pieces and drop targets of the games to the component registry,
 * one RegisterComponent call for each class. It has to run before a scene that uses any of them is
 * loaded. A new component class needs its header included here and a call of its own, or the
 * loader has no type to match its name with.
 */
#include "games/GameComponents.h"

#include "games/NaidiBukvu/NaidiBukvuController.h"
#include "games/NaidiKartinki/KartinkaDragMe.h"
#include "games/NaidiKartinki/KartinkaDropMe.h"
#include "games/NaidiKartinki/NaidiKartinki.h"
#include "games/NaidiKartinku/NaidiKartinkuController.h"
#include "games/Raskraska/Kartinka.h"
#include "games/Raskraska/KistiController.h"
#include "games/Raskraska/RaskrasMenya.h"
#include "games/Sharik.h"
#include "games/SostavSlovo/BukvaDragMe.h"
#include "games/SostavSlovo/DropMe.h"
#include "games/SostavSlovo/SostavSlovoConroller.h"
#include "platform/Registry.h"

namespace zv {

// One line a component, in the order of their files.
void RegisterGameComponents() {
  RegisterComponent<NaidiBukvuController>();
  RegisterComponent<KartinkaDragMe>();
  RegisterComponent<KartinkaDropMe>();
  RegisterComponent<NaidiKartinki>();
  RegisterComponent<NaidiKartinkuController>();
  RegisterComponent<Kartinka>();
  RegisterComponent<KistiController>();
  RegisterComponent<RaskrasMenya>();
  RegisterComponent<Sharik>();
  RegisterComponent<BukvaDragMe>();
  RegisterComponent<DropMe>();
  RegisterComponent<SostavSlovoConroller>();
}

}  // namespace zv
