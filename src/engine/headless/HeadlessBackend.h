#pragma once
// No window, no sound device: input comes from a script, time from a virtual clock.
#include <functional>
#include <string>

#include "engine/core/Backend.h"
#include "engine/core/InputScript.h"
#include "engine/core/ScriptPlayer.h"

namespace zv {

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(std::vector<ScriptCommand> script = {});
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;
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
      TakeSize(e.width, e.height);
      return;
    }
    player_.Queue(e, 0);
  }
  void SetFullScreen(bool on) { fullScreen_ = on; }
  static constexpr int kDragFrames = ScriptPlayer::kDragFrames;

 private:
  // A size given from outside (the script, a test) is told even when it equals the one in force.
  void TakeSize(int w, int h) {
    if (w <= 0 || h <= 0) return;
    width_ = w;
    height_ = h;
    sizeAsked_ = true;
  }
  int width_ = 1280, height_ = 800;
  int toldWidth_ = 1280, toldHeight_ = 800;
  bool sizeAsked_ = false;
  bool fullScreen_ = false;
  // A scripted resize sets the size as it is played.
  ScriptPlayer player_;
};

}  // namespace zv
