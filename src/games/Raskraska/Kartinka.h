#pragma once
// One colouring picture: its word, the colours of its brushes and how many presses finish it. It sits
// on the root of the picture's template, so that a picture and what the game must know of it travel
// together; the controller's list holds one per letter once the picture has been shown.
#include <string>
#include <vector>

#include "platform/Component.h"

namespace zv {

class RaskrasMenya;

class Kartinka : public Component {
  ZV_COMPONENT(Kartinka)
 public:
  // Set in the template.
  int kolichestvoObektov = 0;             // successful colourings that finish the picture
  std::vector<Color> massivCvetovKistey;  // one colour per brush shown with this picture
  std::string slovo;                      // the English word in capitals; brush i shows its letter i

  // Successful colourings so far; the clear action sets it back to 0.
  int kolichestvoRaskrashen = 0;
  // Its colourable parts in the template's order, as the controller found them (for the stored page).
  std::vector<Ref<RaskrasMenya>> chasti;

  void reflect(Visitor& v) override;
};

}  // namespace zv
