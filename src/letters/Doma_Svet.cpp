/*
 * Flips the active state of one random child after each wait, in a coroutine that Start launches
 * once it has counted the children.
 */
#include "letters/Doma_Svet.h"

#include "platform/Time.h"

namespace zv {

void Doma_Svet::Start() {
  childCount = static_cast<int>(gameObject().children().size());
  StartCoroutine(Svet());
}

Task Doma_Svet::Svet() {
  for (;;) {
    // The wait comes first in the loop, so the continue branches below still pause instead of
    // spinning without end.
    co_await Wait(2.0f);
    // With no windows nothing is touched.
    if (childCount <= 0) continue;
    const auto i = static_cast<std::size_t>(Random::Range(0, childCount));
    const auto& okna = gameObject().children();
    // The count dates from Start; this check covers a child list that has shrunk since.
    if (i >= okna.size()) continue;
    GameObject& okno = *okna[i];
    okno.SetActive(!okno.activeSelf());
  }
}

}  // namespace zv
