#include "shell/AndroidDialogs.h"

#include <memory>
#include <utility>

#include "platform/OS.h"
#include "shell/ButtonListener.h"

namespace zv {
namespace {
// The codes the dialog gives its listeners for the two buttons, as on Android.
constexpr int kButtonPositive = -1;
constexpr int kButtonNegative = -2;
}  // namespace

void AndroidDialogs::ShowToast(const std::string& message, bool lenght_long) { OS::ShowToast(message, lenght_long); }

void AndroidDialogs::ShowAlertDialog(const std::string& title, const std::string& message,
                                     const std::string& positiveButtonText, const std::string& negativeButtonText,
                                     std::function<void()> positiveButtonAction, std::function<void()> negativeButtonAction,
                                     bool cancelable) {
  // The listeners live as long as the dialog holds its answers, whatever becomes of the caller.
  auto positive = std::make_shared<const ButtonListener>(std::move(positiveButtonAction));
  auto negative = std::make_shared<const ButtonListener>(std::move(negativeButtonAction));
  OS::ShowAlertDialog(
      title, message, positiveButtonText, negativeButtonText, [positive] { positive->onClick(nullptr, kButtonPositive); },
      [negative] { negative->onClick(nullptr, kButtonNegative); }, cancelable);
}

}  // namespace zv
