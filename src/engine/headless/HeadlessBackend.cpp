#include "engine/headless/HeadlessBackend.h"

namespace zv {

HeadlessBackend::HeadlessBackend(std::vector<ScriptCommand> script)
    : player_(std::move(script), [this](int w, int h) {
        width_ = w;
        height_ = h;
      }) {}

void HeadlessBackend::SetResolution(int w, int h, bool full) {
  fullScreen_ = full;
  if (w > 0 && h > 0 && (w != width_ || h != height_)) {
    width_ = w;
    height_ = h;
    InputEvent e;
    e.kind = InputEvent::Resize;
    e.width = w;
    e.height = h;
    player_.Queue(e, 1);
  }
}

void HeadlessBackend::ShowDialog(const std::string&, const std::string&, const std::string&, const std::string&,
                                 bool cancelable, std::function<void(int)> answer) {
  player_.OpenDialog(cancelable, std::move(answer));
}

void HeadlessBackend::PollInput(double now, std::vector<InputEvent>& out) { player_.Poll(now, out); }

}  // namespace zv
