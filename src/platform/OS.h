#pragma once
// What the operating system does for the app. Nothing here sends anything over the network.
#include <functional>
#include <string>

namespace zv {

namespace Debug {
// A diagnostic line of a fault (traced as `log`, and on standard error).
void Log(const std::string& text);
// A diagnostic line of the normal course, such as a size change: traced as `log`, never on standard
// error, which is kept for faults.
void Note(const std::string& text);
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
