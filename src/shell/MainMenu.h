#pragma once
// The main menu's controller: brings the buttons in one after another, quits on a second Back
// press within 2 s (the first shows a toast) or on the exit button, and asks for a rating through
// the operating system's dialog.
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"

namespace zv {

class MainMenu : public Component {
  ZV_COMPONENT(MainMenu)
 public:
  // One animator per button, in the order the buttons come in; each has the trigger "Scale".
  std::vector<Ref<Animator>> massivAnim;

  void Start() override;
  void Update() override;
  void reflect(Visitor& v) override;

  void NajaliExit();
  void NajaliOcenit();
  // The rate dialog's answers. They run off the main thread, perhaps once the menu is gone, so
  // they touch nothing of it: the positive one opens the address it is given, the negative one
  // does nothing (the dialog closes itself).
  static void NajaliOcenitAndroid(const std::string& storePage);
  static void NajaliPozje();

 private:
  Task DvigatKnopki();
  Task ProveritVixod();

  bool ujeNajaliVixod = false;  // a Back press within the last 2 s
};

}  // namespace zv
