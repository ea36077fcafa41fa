#pragma once
// The operating system's own toast and alert dialog, shown from the app's code. Both return at
// once. A dialog's answer runs off the main thread, so an action must touch nothing of the app that
// the main thread uses (the rate dialog's only open an address, or do nothing). Both are the
// platform's toast and dialog (OS::ShowToast, OS::ShowAlertDialog) in the shape the app calls them.
#include <functional>
#include <string>

namespace zv {

class AndroidDialogs {
 public:
  // A long toast when `lenght_long`, a short one otherwise.
  static void ShowToast(const std::string& message, bool lenght_long);
  // Pressing a button runs its action; `cancelable` lets the user dismiss the dialog without
  // answering, which runs neither.
  static void ShowAlertDialog(const std::string& title, const std::string& message, const std::string& positiveButtonText,
                              const std::string& negativeButtonText, std::function<void()> positiveButtonAction,
                              std::function<void()> negativeButtonAction, bool cancelable);
};

}  // namespace zv
