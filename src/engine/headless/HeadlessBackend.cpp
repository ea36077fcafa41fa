#include "engine/headless/HeadlessBackend.h"

namespace zv {

HeadlessBackend::HeadlessBackend(std::vector<ScriptCommand> script)
    : player_(std::move(script), [this](int w, int h) { TakeSize(w, h); }) {}

void HeadlessBackend::SetResolution(int w, int h, bool full) {
  fullScreen_ = full;
  // Taken now, told at the next poll, as a window's size is.
  if (w > 0 && h > 0) {
    width_ = w;
    height_ = h;
  }
}

void HeadlessBackend::ShowDialog(const std::string&, const std::string&, const std::string&, const std::string&,
                                 bool cancelable, std::function<void(int)> answer) {
  player_.OpenDialog(cancelable, std::move(answer));
}

void HeadlessBackend::PollInput(double now, std::vector<InputEvent>& out) {
  // The size is a state, not a queue of requests: the size events of the script are dropped and the
  // size as it is at the end of the poll goes out once, after the pointers, which were aimed with
  // the size the engine had. A size asked for and then overtaken is never told, so no stale size
  // comes back a frame later to start the fitter over.
  std::vector<InputEvent> events;
  player_.Poll(now, events);
  for (const InputEvent& e : events)
    if (e.kind != InputEvent::Resize) out.push_back(e);
  if (width_ != toldWidth_ || height_ != toldHeight_ || sizeAsked_) {
    toldWidth_ = width_;
    toldHeight_ = height_;
    sizeAsked_ = false;
    InputEvent e;
    e.kind = InputEvent::Resize;
    e.width = width_;
    e.height = height_;
    out.push_back(e);
  }
}

}  // namespace zv
