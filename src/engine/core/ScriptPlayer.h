#pragma once
// Plays an input script: the commands due by a frame's clock become the input events a person's
// taps, drags, fingers, back key and window would give. Both backends feed their input from it.
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/InputScript.h"

namespace zv {

class ScriptPlayer {
 public:
  // `onResize` hears a scripted resize before its event goes out, so that the backend takes the size.
  explicit ScriptPlayer(std::vector<ScriptCommand> script = {}, std::function<void(int w, int h)> onResize = nullptr);
  // Appends the events due for the frame at `now`: first those of gestures under way and those
  // queued, then those of the commands whose time has come.
  void Poll(double now, std::vector<InputEvent>& out);
  // An event to go out after `frames` more polls (0: at the next one), in turn with a drag's steps.
  void Queue(const InputEvent& e, int frames) { queued_.push_back({frames, e}); }
  // The dialog that the script's next `dialog` command answers.
  void OpenDialog(bool cancelable, std::function<void(int)> answer);
  // A drag moves over this many frames, then lets go over its target one frame later.
  static constexpr int kDragFrames = 10;

 private:
  struct Pending {
    int framesLeft;
    InputEvent e;
  };
  bool ToScreen(const ScriptCommand& c, bool second, Vec2& out) const;
  void Play(const ScriptCommand& c, std::vector<InputEvent>& out);
  std::vector<ScriptCommand> script_;
  std::size_t next_ = 0;
  std::deque<Pending> queued_;
  std::function<void(int, int)> onResize_;
  std::function<void(int)> dialog_;
  bool dialogCancelable_ = false;
};

}  // namespace zv
