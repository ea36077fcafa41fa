#pragma once
// The main menu's controller: brings the buttons in one after another, quits on a second Back
// press within 2 s (the first shows a toast) or on the exit button, and asks for a rating through
// the operating system's dialog. Back closes an open window first. The store page, like every
// address that leaves the app, opens only after the grown-ups' gate is passed.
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
  // The rate dialog's positive answer, on the main thread: the gate, with the menu as requester.
  void NajaliOcenitAndroid();
  // The negative answer: nothing (the dialog closes itself).
  static void NajaliPozje();
  // The gate passed: the store page opens.
  void ProshliControl();

 private:
  Task DvigatKnopki();
  Task ProveritVixod();

  bool ujeNajaliVixod = false;  // a Back press within the last 2 s
};

}  // namespace zv
