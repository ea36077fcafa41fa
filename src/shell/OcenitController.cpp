/*
 * Shows and closes a rating window through PopupWindow and records the outcome in the settings
 * store. NajaliOcenit stores its flag and the app version, then calls NajaliZakrit, so rating and
 * dismissing share one closing path. OnCompleteClose, passed along as the callback, hides both the
 * window and its backdrop.
 */
#include "shell/OcenitController.h"

#include "platform/OS.h"
#include "platform/Settings.h"
#include "platform/Tween.h"
#include "shell/PopupWindow.h"
#include "shell/StorePage.h"
#include "shell/StoredFlags.h"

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
  v.op("NajaliZakrit", this, &OcenitController::NajaliZakrit);
  v.op("OnCompleteClose", this, &OcenitController::OnCompleteClose);
}

void OcenitController::PokazatOcenit() {
  PopupWindow::Open(fonImage.get(), oknoOcenit.get());
}

// "UjeOcenili" is stored whether or not a store app took the address: nothing here can tell.
void OcenitController::NajaliOcenit() {
  const std::string page = StorePageAddress();
  if (!page.empty()) OS::OpenURL(page);
  SetBool("UjeOcenili", true);
  Prefs::SetString("OceniliVersion", OS::AppVersion());
  NajaliZakrit();
}

void OcenitController::NajaliZakrit() {
  // The callback holds a Ref instead of `this`, so a controller that is gone by then is skipped.
  PopupWindow::Close(oknoOcenit.get(), [self = Ref<OcenitController>(this)] {
    if (OcenitController* c = self.get()) c->OnCompleteClose();
  });
  if (mainScene) Prefs::SetInt("kolichestvoMain", kKolichestvoMain);
}

void OcenitController::OnCompleteClose() { PopupWindow::Hide(fonImage.get(), oknoOcenit.get()); }

}  // namespace zv
