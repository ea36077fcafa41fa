#pragma once
// The in-app rate window: its rate button opens the store page and remembers that the app was rated
// and for which version; the main menu's instance also stores -20 under "kolichestvoMain" on every
// close. A scene places it as a copy of the prefab "Prefabs/OcenitWindow".
#include "platform/Component.h"

namespace zv {

class OcenitController : public Component {
  ZV_COMPONENT(OcenitController)
 public:
  // Set in the scene.
  Ref<GameObject> oknoOcenit;  // the window: inactive and at scale 0 while closed
  Ref<GameObject> fonImage;    // the backdrop behind it, on while it is open
  bool mainScene = false;      // the main menu's instance

  void reflect(Visitor& v) override;

  void PokazatOcenit();
  void NajaliOcenit();
  void NajaliZakrit();
  void OnCompleteClose();
};

}  // namespace zv
