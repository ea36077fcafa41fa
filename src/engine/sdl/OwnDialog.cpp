/*
 * Shows queued dialog requests one at a time and turns pointer and key events into their answers.
 * Queue stores a request under the mutex and pushes a wake event; Handle, on receiving it, takes
 * the oldest request as current_ and has the renderer show it. Answer closes it and wakes the
 * queue again for the next.
 */
#include "engine/sdl/OwnDialog.h"

#include <SDL.h>

#include "engine/sdl/SceneRenderer.h"

namespace zv {

OwnDialog::OwnDialog(Host host) : host_(std::move(host)) { event_ = SDL_RegisterEvents(1); }

void OwnDialog::Wake() {
  SDL_Event ev{};
  ev.type = event_;
  SDL_PushEvent(&ev);
}

void OwnDialog::Queue(Request r) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(r));
  Wake();
}

int OwnDialog::ButtonAt(Vec2 p) const {
  SceneRenderer* scene = host_.renderer();
  return scene ? scene->DialogButtonAt(p) : 0;
}

bool OwnDialog::Handle(const SDL_Event& e) {
  // SDL_RegisterEvents returns -1 when no event numbers are left, which must not match a real
  // event.
  if (e.type == event_ && event_ != 0 && event_ != static_cast<unsigned>(-1)) {
    // A wake that arrives while a dialog is open leaves its request queued; Answer sends another
    // wake later.
    if (!current_) {
      std::lock_guard lock(mutex_);
      if (!queue_.empty()) {
        current_ = std::make_unique<Request>(std::move(queue_.front()));
        queue_.erase(queue_.begin());
      }
    }
    if (SceneRenderer* scene = host_.renderer(); current_ && scene)
      scene->ShowDialog(current_->title, current_->message, current_->positive, current_->negative);
    pressed_ = 0;
    return true;
  }
  if (!current_) return false;
  float k = host_.dpiScale();
  Vec2 view = host_.viewSize();
  // Mouse positions are scaled from window points, finger positions from fractions of the view:
  // 0.5 of 1080 is 540.
  auto mouse = [&](int x, int y) { return Vec2{static_cast<float>(x) * k, static_cast<float>(y) * k}; };
  auto finger = [&](const SDL_TouchFingerEvent& f) { return Vec2{f.x * view.x, f.y * view.y}; };
  int at = 0;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID) pressed_ = ButtonAt(mouse(e.button.x, e.button.y));
      return true;
    case SDL_FINGERDOWN:
      pressed_ = ButtonAt(finger(e.tfinger));
      return true;
    case SDL_MOUSEBUTTONUP:
      // SDL also reports touches as mouse events. This returns without clearing pressed_, which
      // the finger's own release still needs.
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      at = ButtonAt(mouse(e.button.x, e.button.y));
      break;
    case SDL_FINGERUP:
      at = ButtonAt(finger(e.tfinger));
      break;
    case SDL_MOUSEMOTION:
    case SDL_FINGERMOTION:
      return true;
    case SDL_KEYDOWN:
      // A key held down from one dialog must not answer the next.
      if (e.key.repeat) return true;
      if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
        if (current_->cancelable) Answer(0);
      } else if (e.key.keysym.scancode == SDL_SCANCODE_RETURN || e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER) {
        Answer(1);
      }
      return true;
    default:
      return false;
  }
  // A button answers when pressed and released on it.
  if (at != 0 && at == pressed_) Answer(at);
  pressed_ = 0;
  return true;
}

void OwnDialog::Answer(int answer) {
  auto d = std::move(current_);
  if (SceneRenderer* scene = host_.renderer()) scene->CloseDialog();
  host_.runOffMainThread([fn = std::move(d->answer), answer] { fn(answer); });
  // The next one waiting, if any.
  std::lock_guard lock(mutex_);
  if (!queue_.empty()) Wake();
}

}  // namespace zv
