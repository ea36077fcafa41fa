/*
 * Keeps one callable by value and calls it inside onClick, on the caller's thread.
 */
#include "shell/ButtonListener.h"

#include <utility>

namespace zv {

ButtonListener::ButtonListener(std::function<void()> action) : _action(std::move(action)) {}

void ButtonListener::onClick(const void*, int) const {
  if (_action) _action();
}

}  // namespace zv
