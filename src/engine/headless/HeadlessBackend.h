#pragma once
// No window, no sound device: input comes from a script, time from a virtual clock.
#include <deque>
#include <functional>
#include <string>

#include "engine/core/Backend.h"
#include "engine/headless/InputScript.h"

namespace zv {

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(std::vector<ScriptCommand> script = {});
  void PollInput(double now, std::vector<InputEvent>& out) override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  bool FullScreen() const override { return fullScreen_; }
  void SetResolution(int w, int h, bool full) override;
  void ShowDialog(const std::string& title, const std::string& message, const std::string& positive,
                  const std::string& negative, bool cancelable, std::function<void(int)> answer) override;
  // Pushes input as the SDL backend would, for tests that drive the engine by hand.
  void Push(const InputEvent& e) {
    if (e.kind == InputEvent::Resize) {
      width_ = e.width;
      height_ = e.height;
    }
    queued_.push_back({0, e});
  }
  void SetFullScreen(bool on) { fullScreen_ = on; }
  static constexpr int kDragFrames = 10;

 private:
  struct Pending {
    int framesLeft;
    InputEvent e;
  };
  bool ToScreen(const ScriptCommand& c, bool second, Vec2& out) const;
  std::vector<ScriptCommand> script_;
  std::size_t next_ = 0;
  std::deque<Pending> queued_;
  int width_ = 1280, height_ = 800;
  bool fullScreen_ = false;
  std::function<void(int)> dialog_;
  bool dialogCancelable_ = false;
};

}  // namespace zv
