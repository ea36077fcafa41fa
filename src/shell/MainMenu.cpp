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

struct RateTexts {
  const char* title;
  const char* message;
  const char* positive;
  const char* negative;
};

// Every star is U+2B50 with the emoji variation selector U+FE0F.
#define ZV_STARS "\u2B50\uFE0F\u2B50\uFE0F\u2B50\uFE0F\u2B50\uFE0F\u2B50\uFE0F"
constexpr RateTexts kRussian{
    "\u2764Оцените игру\u2764\uFE0F " ZV_STARS,
    "Если Вам понравилась наша игра,\nпожалуйста, найдите время, чтобы\nоценить её. Это не займет больше\n"
    "минуты. Спасибо за вашу поддержку! \U0001F60A",
    "Оценить сейчас\U0001F44D",
    "Позже\U0001F91E",
};
constexpr RateTexts kEnglish{
    ZV_STARS,
    "If you like this application,\nplease rate it!\n",
    "Rate now\U0001F44D",
    "Later\U0001F91E",
};
#undef ZV_STARS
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
  const RateTexts& t = Localization::Language() == "Russian" ? kRussian : kEnglish;
  // The answer comes on the dialog's thread and may find the menu gone: it hands itself to the
  // main thread, which finds out.
  auto positive = [self = Ref<MainMenu>(this)] {
    OS::RunOnMainThread([self] {
      if (MainMenu* m = self.get()) m->NajaliOcenitAndroid();
    });
  };
  AndroidDialogs::ShowAlertDialog(t.title, t.message, t.positive, t.negative, positive, [] { NajaliPozje(); }, true);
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
