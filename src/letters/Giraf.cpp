/*
 * Asks the scene's loader for "H" on a button press; with no loader set, the press does nothing.
 */
#include "letters/Giraf.h"

namespace zv {

void Giraf::reflect(Visitor& v) {
  v.field("mySceneManagement", mySceneManagement);
  v.op("NextButtonClick", this, &Giraf::NextButtonClick);
}

void Giraf::NextButtonClick() {
  if (MySceneManagement* m = mySceneManagement.get()) m->LoadSceneAsync("H");
}

}  // namespace zv
