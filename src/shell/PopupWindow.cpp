/*
 * Opens and closes a window by tweening its scale. Close only shrinks it; switching it and the
 * backdrop off is left to Hide, which the caller can run from `closed`.
 */
#include "shell/PopupWindow.h"

#include "platform/Tween.h"

namespace zv::PopupWindow {

void Open(GameObject* backdrop, GameObject* window) {
  if (backdrop) backdrop->SetActive(true);
  if (!window) return;
  // Zeroed before activation, so the growth starts from nothing.
  window->SetLocalScale({0, 0, 0});
  window->SetActive(true);
  TweenSpec s;
  s.duration = kOpenClose;
  s.ease = Ease::OutBack;
  Tweens::Scale(*window, {1, 1, 1}, s);
}

void Close(GameObject* window, std::function<void()> closed) {
  if (!window) {
    if (closed) closed();
    return;
  }
  TweenSpec s;
  s.duration = kOpenClose;
  s.ease = Ease::InBack;
  s.onComplete = std::move(closed);
  Tweens::Scale(*window, {0, 0, 0}, s);
}

void Hide(GameObject* backdrop, GameObject* window) {
  if (window) {
    window->SetLocalScale({0, 0, 0});
    window->SetActive(false);
  }
  if (backdrop) backdrop->SetActive(false);
}

}  // namespace zv::PopupWindow
