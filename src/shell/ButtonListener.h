#pragma once
// Carries the app's answer to one button of an alert dialog: what the dialog runs when that button
// is pressed. Like every dialog answer it runs off the main thread.
#include <functional>

namespace zv {

class ButtonListener {
 public:
  explicit ButtonListener(std::function<void()> action);
  // Runs the action; which dialog and which button are of no interest to it. No action, nothing.
  void onClick(const void* dialog, int which) const;

 private:
  std::function<void()> _action;
};

}  // namespace zv
