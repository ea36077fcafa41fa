#pragma once
// The in-app rate window: its rate button asks the grown-ups' gate of the scene; passed, the store
// page opens and the app remembers that it was rated and for which version, and the window closes.
// The main menu's instance also stores -20 under "kolichestvoMain" on every close. Back closes it.
// A scene places it as a copy of the prefab "Prefabs/OcenitWindow", beside a gate.
#include "platform/Component.h"

namespace zv {

class OcenitController : public Component {
  ZV_COMPONENT(OcenitController)
 public:
  // Set in the scene.
  Ref<GameObject> oknoOcenit;  // the window: inactive and at scale 0 while closed
  Ref<GameObject> fonImage;    // the backdrop behind it, on while it is open
  bool mainScene = false;      // the main menu's instance

  void Update() override;
  void OnDestroy() override;
  void reflect(Visitor& v) override;

  void PokazatOcenit();
  void NajaliOcenit();
  // The gate passed: the store page, the rating recorded, the window closed.
  void ProshliControl();
  void NajaliZakrit();
  void OnCompleteClose();
};

}  // namespace zv
