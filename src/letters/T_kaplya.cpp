/*
 * Destroys its whole object on a trigger contact, whatever it touched.
 */
#include "letters/T_kaplya.h"

namespace zv {

void T_kaplya::OnTriggerEnter2D(Collider2D&) { Destroy(&gameObject()); }

}  // namespace zv
