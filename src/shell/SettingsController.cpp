/*
 * Runs the settings window from the gate to its closing. NajaliNaSettings only asks the gate; the
 * window opens in ProshliControl, which first brings the labels up to date with the stored and
 * running state. There is no save step: each button applies its choice at once and repaints its
 * own label, in activeColor for on or chosen and white otherwise. The time limit's label is also
 * rewritten through a language subscription that lasts from Start to OnDestroy.
 */
#include "shell/SettingsController.h"

#include "platform/Learning.h"
#include "platform/Localization.h"
#include "platform/OS.h"
#include "platform/Tween.h"
#include "shell/FonMusic.h"
#include "shell/ParentControl.h"
#include "shell/PopupWindow.h"
#include "shell/StorePage.h"
#include "shell/StoredFlags.h"
#include "shell/SupportMail.h"
#include "shell/VremyaIgri.h"
#include "shell/WindowStack.h"

namespace zv {
namespace {
constexpr Color kBelyi{1, 1, 1, 1};
// The key is taken from Learning, so the switch here and the learning code name the same stored
// flag.
constexpr const char* kTrudnye = Learning::kPractiseKey;

void Paint(const Ref<TextMesh>& t, Color c) {
  if (TextMesh* m = t.get()) m->SetColor(c);
}
}  // namespace

void SettingsController::reflect(Visitor& v) {
  v.field("fonImage", fonImage);
  v.field("oknoNastroek", oknoNastroek);
  v.field("activeColor", activeColor);
  v.field("englishText", englishText);
  v.field("russianText", russianText);
  v.field("musicText", musicText);
  v.field("versionText", versionText);
  v.field("vremyaText", vremyaText);
  v.field("trudnyeText", trudnyeText);
  v.field("progress", progress);
  v.op("NajaliNaSettings", this, &SettingsController::NajaliNaSettings);
  v.op("ProshliControl", this, &SettingsController::ProshliControl);
  v.op("NajaliClose", this, &SettingsController::NajaliClose);
  v.op("OnCompleteClose", this, &SettingsController::OnCompleteClose);
  v.op("NajaliEnglish", this, &SettingsController::NajaliEnglish);
  v.op("NajaliRussian", this, &SettingsController::NajaliRussian);
  v.op("NajaliMusic", this, &SettingsController::NajaliMusic);
  v.op("SendEmail", this, &SettingsController::SendEmail);
  v.op("NajaliOcenit", this, &SettingsController::NajaliOcenit);
  v.op("NajaliVremya", this, &SettingsController::NajaliVremya);
  v.op("NajaliTrudnye", this, &SettingsController::NajaliTrudnye);
  v.op("NajaliProgress", this, &SettingsController::NajaliProgress);
}

// A support address that is not one plain address is reported as the menu starts, not when a
// grown-up presses the button and nothing happens.
void SettingsController::Start() {
  SupportMailAddress(true);
  // The limit's label is written by code, so it follows the language itself.
  langSub_ = Localization::OnLanguageChanged([self = Ref<SettingsController>(this)] {
    if (SettingsController* c = self.get()) c->PokazatVremya(false);
  });
}

void SettingsController::Update() { WindowStack::Back(); }

void SettingsController::OnDestroy() {
  // Zero means there is no subscription, as when Start has not run.
  if (langSub_) Localization::Unsubscribe(langSub_);
  langSub_ = 0;
  WindowStack::Closed(this);
}

void SettingsController::NajaliNaSettings() {
  // Without a gate in the scene the window stays shut.
  if (ParentControl* gate = ParentControl::instance.get()) gate->PokazatParentControl(&gameObject());
}

void SettingsController::ProshliControl() {
  FonMusic* music = FonMusic::instance.get();
  // The window may have been closed while these states changed, so all labels are painted anew on
  // each opening. Missing music counts as off.
  Paint(musicText, music && music->MusicOn ? activeColor : kBelyi);
  SetLanguageColor();
  PokazatVremya(true);
  Paint(trudnyeText, GetBool(kTrudnye, false) ? activeColor : kBelyi);
  if (TextMesh* t = versionText.get()) t->SetText("Zoravik " + OS::AppVersion());
  PopupWindow::Open(fonImage.get(), oknoNastroek.get());
  WindowStack::Opened(this, [self = Ref<SettingsController>(this)] {
    if (SettingsController* c = self.get()) c->NajaliClose();
  });
}

void SettingsController::NajaliClose() {
  // Taken off the stack first, so Back does not start a second closing during the shrinking.
  WindowStack::Closed(this);
  PopupWindow::Close(oknoNastroek.get(), [self = Ref<SettingsController>(this)] {
    if (SettingsController* c = self.get()) c->OnCompleteClose();
  });
}

void SettingsController::OnCompleteClose() { PopupWindow::Hide(fonImage.get(), oknoNastroek.get()); }

void SettingsController::SetLanguageColor() {
  // Any language other than "English" marks the Russian label.
  const bool english = Localization::Language() == "English";
  Paint(englishText, english ? activeColor : kBelyi);
  Paint(russianText, english ? kBelyi : activeColor);
}

void SettingsController::VibratYazyk(const char* language) {
  // A press on the current language changes nothing, so the subscribers are not told for no
  // reason.
  if (Localization::Language() == language) return;
  Localization::SetLanguage(language);
  // Has to follow SetLanguage, because it reads the language back. The limit's label is left to
  // the subscription.
  SetLanguageColor();
}

void SettingsController::NajaliEnglish() { VibratYazyk("English"); }
void SettingsController::NajaliRussian() { VibratYazyk("Russian"); }

void SettingsController::NajaliMusic() {
  FonMusic* music = FonMusic::instance.get();
  // The label is left alone too, since there is nothing to switch.
  if (!music) return;
  if (music->MusicOn) {
    Paint(musicText, kBelyi);
    music->OtklyuchitMusic();
  } else {
    Paint(musicText, activeColor);
    music->VklyuchitMusic();
  }
}

void SettingsController::SendEmail() {
  const std::string address = SupportMailAddress(false);
  // With no usable address, the button opens nothing.
  if (address.empty()) return;
  OS::OpenURL(SupportMailURL(address, Localization::Language()));
}

void SettingsController::NajaliOcenit() {
  const std::string page = StorePageAddress();
  if (!page.empty()) OS::OpenURL(page);
}

void SettingsController::PokazatVremya(bool cvet) {
  TextMesh* t = vremyaText.get();
  if (!t) return;
  const int limit = VremyaIgri::LimitMinut();
  std::string choice = Localization::Text("NoLimit");
  if (limit > 0) {
    choice = Localization::Text("Minutes");
    // Replaces the three characters of the first mark: with a limit of 15, "{0} min" becomes "15
    // min". A translation without the mark is shown as it is.
    if (const std::size_t at = choice.find("{0}"); at != std::string::npos) choice.replace(at, 3, std::to_string(limit));
  }
  t->SetText(Localization::Text("PlayTimeLimit") + "\n" + choice);
  // A change of language leaves the limit as it was, so that caller skips the colour.
  if (cvet) t->SetColor(limit > 0 ? activeColor : kBelyi);
}

void SettingsController::NajaliVremya() {
  // The step comes first, because the label reads the new limit back.
  VremyaIgri::SleduyushiiLimit();
  PokazatVremya(true);
}

void SettingsController::NajaliTrudnye() {
  // The default must equal the one in ProshliControl, or the first press and the painted label
  // would disagree while nothing is stored.
  const bool on = !GetBool(kTrudnye, false);
  SetBool(kTrudnye, on);
  Paint(trudnyeText, on ? activeColor : kBelyi);
}

void SettingsController::NajaliProgress() {
  // The settings window stays open underneath; the page registers its own Back handler.
  if (ProgressController* p = progress.get()) p->PokazatProgress();
}

}  // namespace zv
