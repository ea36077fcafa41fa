/*
 * Runs a rating popup: PokazatOcenit opens it and enters it on the window stack, NajaliOcenit
 * leads to the parent gate, and ProshliControl, the step past the gate, opens the store page,
 * stores the answer and closes. Closing takes two steps: NajaliZakrit starts it, and
 * OnCompleteClose hides the window and its background.
 */
#include "shell/OcenitController.h"

#include "platform/OS.h"
#include "platform/Settings.h"
#include "platform/Tween.h"
#include "shell/ParentControl.h"
#include "shell/PopupWindow.h"
#include "shell/StorePage.h"
#include "shell/StoredFlags.h"
#include "shell/WindowStack.h"

namespace zv {
namespace {
constexpr int kKolichestvoMain = -20;
}  // namespace

void OcenitController::reflect(Visitor& v) {
  v.field("oknoOcenit", oknoOcenit);
  v.field("fonImage", fonImage);
  v.field("mainScene", mainScene);
  v.op("PokazatOcenit", this, &OcenitController::PokazatOcenit);
  v.op("NajaliOcenit", this, &OcenitController::NajaliOcenit);
  v.op("ProshliControl", this, &OcenitController::ProshliControl);
  v.op("NajaliZakrit", this, &OcenitController::NajaliZakrit);
  v.op("OnCompleteClose", this, &OcenitController::OnCompleteClose);
}

void OcenitController::PokazatOcenit() {
  PopupWindow::Open(fonImage.get(), oknoOcenit.get());
  // The callback holds a Ref, so it does nothing once this component is gone.
  WindowStack::Opened(this, [self = Ref<OcenitController>(this)] {
    if (OcenitController* c = self.get()) c->NajaliZakrit();
  });
}

// Nothing else here reacts to Back, so the result is dropped, unlike in MainMenu.
void OcenitController::Update() { WindowStack::Back(); }

void OcenitController::OnDestroy() { WindowStack::Closed(this); }

// Without a gate in the scene the store page stays shut.
void OcenitController::NajaliOcenit() {
  if (ParentControl* gate = ParentControl::instance.get()) gate->PokazatParentControl(&gameObject());
}

// "UjeOcenili" is stored whether or not a store app took the address: nothing here can tell.
void OcenitController::ProshliControl() {
  const std::string page = StorePageAddress();
  if (!page.empty()) OS::OpenURL(page);
  SetBool("UjeOcenili", true);
  Prefs::SetString("OceniliVersion", OS::AppVersion());
  NajaliZakrit();
}

void OcenitController::NajaliZakrit() {
  // Leaves the stack before the closing runs, so that a Back press meanwhile does not close it
  // again.
  WindowStack::Closed(this);
  PopupWindow::Close(oknoOcenit.get(), [self = Ref<OcenitController>(this)] {
    if (OcenitController* c = self.get()) c->OnCompleteClose();
  });
  // Reached after a rating too, since ProshliControl closes through here.
  if (mainScene) Prefs::SetInt("kolichestvoMain", kKolichestvoMain);
}

void OcenitController::OnCompleteClose() { PopupWindow::Hide(fonImage.get(), oknoOcenit.get()); }

}  // namespace zv
