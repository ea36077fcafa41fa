/*
 * Keeps one shared list of open windows, newest last, each with its owner and closing callback.
 * Back takes the last entry off and runs its callback.
 */
#include "shell/WindowStack.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Input.h"

namespace zv::WindowStack {
namespace {
struct Entry {
  Ref<Component> owner;
  std::function<void()> close;
};

std::vector<Entry>& Stack() {
  static std::vector<Entry> stack;
  return stack;
}

void Prune() {
  auto& s = Stack();
  s.erase(std::remove_if(s.begin(), s.end(), [](const Entry& e) { return !e.owner.get(); }), s.end());
}
}  // namespace

void Opened(Component* owner, std::function<void()> close) {
  if (!owner) return;
  Closed(owner);
  Stack().push_back({Ref<Component>(owner), std::move(close)});
}

void Closed(Component* owner) {
  auto& s = Stack();
  // Entries whose owner is gone are dropped here too.
  s.erase(std::remove_if(s.begin(), s.end(), [owner](const Entry& e) { return !e.owner.get() || e.owner.get() == owner; }),
          s.end());
}

bool IsOpen(const Component* owner) {
  for (const Entry& e : Stack())
    if (e.owner.get() == owner) return true;
  return false;
}

bool Back() {
  if (!Input::GetKeyDown(Key::Back)) return false;
  Prune();
  auto& s = Stack();
  if (s.empty()) return false;
  // Used up only once a window is found; otherwise the press stays for others.
  Input::UseKeyDown(Key::Back);
  // Taken off the list first, since the callback may call Closed or Opened and change the vector.
  Entry top = std::move(s.back());
  s.pop_back();
  if (top.close) top.close();
  return true;
}

}  // namespace zv::WindowStack
