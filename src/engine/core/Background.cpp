// What the two forms of background work share: a ticket and a repeating job move as their state
// does, and a repeating job stops when it goes (Stop is each form's own).
#include "engine/core/Background.h"

namespace zv::background {

Ticket::Ticket(Ticket&& o) noexcept : state_(std::move(o.state_)) {}
Ticket& Ticket::operator=(Ticket&& o) noexcept {
  if (this != &o) {
    Ticket gone(std::move(*this));
    state_ = std::move(o.state_);
  }
  return *this;
}

Repeating::Repeating(Repeating&& o) noexcept : state_(std::move(o.state_)) {}
Repeating& Repeating::operator=(Repeating&& o) noexcept {
  if (this != &o) {
    Stop();
    state_ = std::move(o.state_);
  }
  return *this;
}
Repeating::~Repeating() { Stop(); }

}  // namespace zv::background
