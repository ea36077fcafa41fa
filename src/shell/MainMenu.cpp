#include "shell/MainMenu.h"

#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/OS.h"
#include "shell/AndroidDialogs.h"
#include "shell/ParentControl.h"
#include "shell/StorePage.h"
#include "shell/WindowStack.h"

namespace zv {
namespace {
constexpr float kBeforeFirstButton = 1.0f;
constexpr float kBetweenButtons = 0.1f;
constexpr float kExitWindow = 2.0f;  // a second Back press within this quits

// The rate dialog's texts are phrases of the table, in Russian when the language is Russian and in English
// for any other language.
std::string RateText(const char* phrase, const std::string& language) {
  return Localization::TextIn(phrase, language == "Russian" ? "Russian" : "English");
}
}  // namespace

void MainMenu::reflect(Visitor& v) {
  v.field("massivAnim", massivAnim);
  v.op("NajaliExit", this, &MainMenu::NajaliExit);
  v.op("NajaliOcenit", this, &MainMenu::NajaliOcenit);
  v.op("ProshliControl", this, &MainMenu::ProshliControl);
}

void MainMenu::Start() { StartCoroutine(DvigatKnopki()); }

Task MainMenu::DvigatKnopki() {
  co_await Wait(kBeforeFirstButton);
  // With three animators the triggers come at about 1.0, 1.1 and 1.2 s. An unset entry triggers
  // nothing but still takes its 0.1 s.
  for (std::size_t i = 0; i < massivAnim.size(); ++i) {
    if (Animator* a = massivAnim[i].get()) a->SetTrigger("Scale");
    co_await Wait(kBetweenButtons);
  }
}

void MainMenu::Update() {
  if (WindowStack::Back()) return;
  if (!Input::GetKeyDown(Key::Back)) return;
  if (ujeNajaliVixod) {
    OS::Quit();
    return;
  }
  AndroidDialogs::ShowToast(Localization::Text("Exit"), false);
  ujeNajaliVixod = true;
  StartCoroutine(ProveritVixod());
}

Task MainMenu::ProveritVixod() {
  co_await Wait(kExitWindow);
  ujeNajaliVixod = false;
}

void MainMenu::NajaliExit() { OS::Quit(); }

void MainMenu::NajaliOcenit() {
  const std::string language = Localization::Language();
  // The answer comes on the dialog's thread and may find the menu gone: it hands itself to the
  // main thread, which finds out.
  auto positive = [self = Ref<MainMenu>(this)] {
    OS::RunOnMainThread([self] {
      if (MainMenu* m = self.get()) m->NajaliOcenitAndroid();
    });
  };
  AndroidDialogs::ShowAlertDialog(RateText("RateDialogTitle", language), RateText("RateDialogMessage", language),
                                  RateText("RateDialogYes", language), RateText("RateDialogLater", language), positive,
                                  [] { NajaliPozje(); }, true);
}

void MainMenu::NajaliOcenitAndroid() {
  if (ParentControl* gate = ParentControl::instance.get()) gate->PokazatParentControl(&gameObject());
}

void MainMenu::ProshliControl() {
  const std::string page = StorePageAddress();
  if (!page.empty()) OS::OpenURL(page);
}

void MainMenu::NajaliPozje() {}

}  // namespace zv
