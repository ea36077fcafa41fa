#include "shell/OcenitController.h"

#include "platform/OS.h"
#include "platform/Settings.h"
#include "platform/Tween.h"
#include "shell/StorePage.h"
#include "shell/StoredFlags.h"

namespace zv {
namespace {
constexpr float kOpenClose = 0.8f;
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
  if (GameObject* f = fonImage.get()) f->SetActive(true);
  GameObject* okno = oknoOcenit.get();
  if (!okno) return;
  okno->SetLocalScale({0, 0, 0});
  okno->SetActive(true);
  TweenSpec s;
  s.duration = kOpenClose;
  s.ease = Ease::OutBack;
  Tweens::Scale(*okno, {1, 1, 1}, s);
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
  if (GameObject* okno = oknoOcenit.get()) {
    TweenSpec s;
    s.duration = kOpenClose;
    s.ease = Ease::InBack;
    Ref<OcenitController> self(this);
    s.onComplete = [self] {
      if (OcenitController* c = self.get()) c->OnCompleteClose();
    };
    Tweens::Scale(*okno, {0, 0, 0}, s);
  } else {
    OnCompleteClose();
  }
  if (mainScene) Prefs::SetInt("kolichestvoMain", kKolichestvoMain);
}

void OcenitController::OnCompleteClose() {
  if (GameObject* okno = oknoOcenit.get()) {
    okno->SetLocalScale({0, 0, 0});
    okno->SetActive(false);
  }
  if (GameObject* f = fonImage.get()) f->SetActive(false);
}

}  // namespace zv
