#pragma once
// The dialog the app draws itself, in its own fonts (the system's message box has neither the emoji
// nor always the Cyrillic of the texts). Any thread hands its request over (Queue); on the main
// thread the request comes up through SDL's event queue, and while the dialog is open it takes every
// pointer and key. The renderer draws it (SceneRenderer::ShowDialog); its answer runs off the main
// thread, as an Android dialog's does.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Math.h"

union SDL_Event;
struct SDL_TouchFingerEvent;

namespace zv {

class SceneRenderer;

class OwnDialog {
 public:
  struct Request {
    std::string title, message, positive, negative;
    bool cancelable = false;
    std::function<void(int)> answer;
  };
  // Where the dialog meets the backend: its renderer (may be null), pixels from window points,
  // the view's size, and a way to run the answer off the main thread.
  struct Host {
    std::function<SceneRenderer*()> renderer;
    std::function<float()> dpiScale;
    std::function<Vec2()> viewSize;
    std::function<void(std::function<void()>)> runOffMainThread;
  };
  explicit OwnDialog(Host host);

  // Any thread: the request waits for its turn; the main thread hears of it from the event queue.
  void Queue(Request r);
  // Main thread, for every event: true when the dialog took it.
  bool Handle(const SDL_Event& e);
  bool open() const { return current_ != nullptr; }

 private:
  void Answer(int answer);
  int ButtonAt(Vec2 screen) const;
  void Wake();

  Host host_;
  unsigned event_ = 0;
  std::mutex mutex_;
  std::vector<Request> queue_;
  std::unique_ptr<Request> current_;
  int pressed_ = 0;
};

}  // namespace zv
