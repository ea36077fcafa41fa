#include "shell/WindowsAspect.h"

#include <string>

#include "platform/Input.h"
#include "platform/OS.h"

namespace zv {

void WindowsAspect::Start() { Fit(); }

void WindowsAspect::OnSizeChanged() {
  LogSize();
  Fit();
  LogSize();
}

void WindowsAspect::Fit() {
  if (Screen::fullScreen()) return;
  const int w = Screen::width();
  // w / 1.6 in whole numbers, the fraction cut off (1366 wide gives 853), free of float rounding.
  Screen::SetResolution(w, static_cast<int>(static_cast<long long>(w) * 10 / 16), false);
}

void WindowsAspect::LogSize() {
  Debug::Note("Screen width: " + std::to_string(Screen::width()) + " Screen height: " + std::to_string(Screen::height()));
}

}  // namespace zv
