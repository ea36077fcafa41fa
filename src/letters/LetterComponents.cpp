/*
 * Passes each letter component's type to the registry in a single call. Until that call has run
 * the scene loader does not know these types, so it belongs before the first letter scene is
 * loaded.
 */
#include "letters/LetterComponents.h"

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
#include "letters/N_controller.h"
#include "letters/O_sova.h"
#include "letters/Ovca.h"
#include "letters/P_popugai.h"
#include "letters/Q_quail.h"
#include "letters/R_rabbit.h"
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
#include "letters/ZvukiZhivotnogo.h"
#include "platform/Registry.h"

namespace zv {

// One line a component, in the order of their files.
void RegisterLetterComponents() {
  // A new component needs both its include above and a line here; the include alone still compiles
  // but leaves the type unregistered.
  RegisterComponent<Alligator>();
  RegisterComponent<B_Medved>();
  // One line serves all the letter scenes: they differ in the component's letter field, not in its
  // type.
  RegisterComponent<BukvaSlovo>();
  RegisterComponent<Doma_Svet>();
  RegisterComponent<Duck_Krugi>();
  RegisterComponent<E_Elephant>();
  RegisterComponent<Giraf>();
  RegisterComponent<H_hamster>();
  RegisterComponent<I_iguana>();
  RegisterComponent<J_jaguar>();
  RegisterComponent<K_kenguru>();
  // Registered although it does nothing, because the scene's object still carries it.
  RegisterComponent<L_Bukashka>();
  RegisterComponent<M_mish>();
  RegisterComponent<N_controller>();
  RegisterComponent<O_sova>();
  RegisterComponent<Ovca>();
  RegisterComponent<P_popugai>();
  RegisterComponent<Q_quail>();
  RegisterComponent<R_rabbit>();
  RegisterComponent<RepeatingBackground>();
  // Carried by the drop prefab that T_turtle instantiates while the tea is on.
  RegisterComponent<T_kaplya>();
  RegisterComponent<T_turtle>();
  RegisterComponent<U_utka>();
  RegisterComponent<V_verblyud>();
  RegisterComponent<V_vulture>();
  RegisterComponent<W_wolf>();
  RegisterComponent<X_ryba>();
  RegisterComponent<Y_yak>();
  RegisterComponent<Z_zebra>();
  RegisterComponent<ZvukiZhivotnogo>();
}

}  // namespace zv
