#pragma once
// What the operating system does for the app. Nothing here sends anything over the network.
#include <functional>
#include <string>

namespace zv {

namespace Debug {
// A diagnostic line (traced as `log`).
void Log(const std::string& text);
}  // namespace Debug

namespace OS {
void ShowToast(const std::string& text, bool longDuration);
// Returns at once; an answer runs its action off the main thread.
void ShowAlertDialog(const std::string& title, const std::string& message, const std::string& positive,
                     const std::string& negative, std::function<void()> onPositive,
                     std::function<void()> onNegative, bool cancelable);
// Any thread: `fn` runs on the main thread in the next frame, after its input events. An answer
// of a dialog that touches the app's state goes through here.
void RunOnMainThread(std::function<void()> fn);
void OpenURL(const std::string& url);
bool NetworkReachable();
std::string AppVersion();
std::string PackageId();
std::string OSDescription();
std::string DeviceModel();
std::string EngineVersion();
void Quit();
}  // namespace OS

}  // namespace zv
