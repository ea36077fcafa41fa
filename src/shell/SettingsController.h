#pragma once
// The settings window of the main menu, behind the parental gate every time: the language, the
// music, the day's play time limit, the practice of hard letters, the progress page, the support
// mail and the store page. A backdrop behind it takes every touch while it is open;
// Back closes it as its close button does.
#include "platform/Component.h"
#include "platform/Rendering.h"
#include "shell/ProgressController.h"

namespace zv {

class SettingsController : public Component {
  ZV_COMPONENT(SettingsController)
 public:
  // Set in the scene.
  Ref<GameObject> fonImage;     // the backdrop, on while the window is open
  Ref<GameObject> oknoNastroek;  // the window: inactive and at scale 0 while closed
  Color activeColor{1, 0.796f, 0.192f, 1};
  Ref<TextMesh> englishText;
  Ref<TextMesh> russianText;
  Ref<TextMesh> musicText;
  Ref<TextMesh> versionText;  // the app's name and version, shown with the credits
  Ref<TextMesh> vremyaText;   // the label of the day's play time limit, its choice on a second line
  Ref<TextMesh> trudnyeText;  // the label of "practise hard letters"
  Ref<ProgressController> progress;  // the progress page, opened over the window

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void reflect(Visitor& v) override;

  void NajaliNaSettings();
  void ProshliControl();
  void NajaliClose();
  void OnCompleteClose();
  void NajaliEnglish();
  void NajaliRussian();
  void NajaliMusic();
  void SendEmail();
  void NajaliOcenit();
  // Steps the day's play time limit through off, 15, 30 and 60 minutes.
  void NajaliVremya();
  // Switches the practice of the letters the child finds hard.
  void NajaliTrudnye();
  void NajaliProgress();

 private:
  void SetLanguageColor();
  void VibratYazyk(const char* language);
  // The limit's label in the current language; `cvet`: coloured as the limit is on or off too.
  void PokazatVremya(bool cvet);
  int langSub_ = 0;
};

}  // namespace zv
