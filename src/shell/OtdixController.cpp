/*
 * Speaks its phrase once from a coroutine begun in Start, then waits: the button hands this object
 * to the gate, which on a right answer calls ProshliControl by name, and that lets play go on and
 * loads the main menu.
 */
#include "shell/OtdixController.h"

#include "platform/Localization.h"
#include "platform/Scenes.h"
#include "shell/ParentControl.h"
#include "shell/VremyaIgri.h"
#include "shell/WindowStack.h"

namespace zv {

void OtdixController::reflect(Visitor& v) {
  v.field("slova", slova);
  v.field("skazatCherez", skazatCherez);
  v.op("NajaliVzroslye", this, &OtdixController::NajaliVzroslye);
  v.op("ProshliControl", this, &OtdixController::ProshliControl);
}

void OtdixController::Start() { StartCoroutine(Skazat()); }

Task OtdixController::Skazat() {
  if (slova.empty()) co_return;
  co_await Wait(skazatCherez);
  const ClipRef words = Localization::Clip(slova);
  if (!words) co_return;
  if (AudioSource* a = gameObject().GetComponent<AudioSource>()) {
    a->clip = words;
    a->Play();
  }
}

void OtdixController::Update() { WindowStack::Back(); }

void OtdixController::NajaliVzroslye() {
  if (ujeProshli) return;
  if (ParentControl* gate = ParentControl::instance.get()) gate->PokazatParentControl(&gameObject());
}

void OtdixController::ProshliControl() {
  if (ujeProshli) return;
  // Set before the load, so a second press or message does nothing while the scene changes.
  ujeProshli = true;
  VremyaIgri::IgratDalshe();
  SceneManager::LoadScene("_Main");
}

}  // namespace zv
