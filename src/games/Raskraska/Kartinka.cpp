/*
 * Registers the picture's settings and its running count of colourings under their field names.
 */
#include "games/Raskraska/Kartinka.h"

namespace zv {

void Kartinka::reflect(Visitor& v) {
  v.field("kolichestvoObektov", kolichestvoObektov);
  v.field("kolichestvoRaskrashen", kolichestvoRaskrashen);
  v.field("massivCvetovKistey", massivCvetovKistey);
  v.field("slovo", slovo);
}

}  // namespace zv
