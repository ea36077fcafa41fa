#include "platform/Object.h"

#include <unordered_set>

namespace zv {
namespace {
// Ids are never reused, so a set of the living ones tells a stale handle from a live one.
std::unordered_set<InstanceId>& Living() {
  static std::unordered_set<InstanceId> s;
  return s;
}
InstanceId g_next = 1;
}  // namespace

Object::Object() : id_(g_next++) { Living().insert(id_); }
Object::~Object() { Living().erase(id_); }
void Object::MarkDead() {
  dead_ = true;
  Living().erase(id_);
}
bool IsAlive(InstanceId id) { return id != 0 && Living().count(id) != 0; }

// A new run numbers its objects from 1 again, so that runs in one process trace alike.
void RestartInstanceIds() {
  if (Living().empty()) g_next = 1;
}

}  // namespace zv
