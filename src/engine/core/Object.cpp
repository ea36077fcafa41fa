#include "platform/Object.h"

#include <unordered_set>
#include <vector>

namespace zv {
namespace {
// Ids are never reused, so a set of the living ones answers IsAlive(id) for those that keep only an id
// (the audio device's voices). Handles go through the slot table instead.
std::unordered_set<InstanceId>& Living() {
  static std::unordered_set<InstanceId> s;
  return s;
}
InstanceId g_next = 1;

struct SlotTable {
  std::vector<std::uint32_t> generations{0};
  std::vector<std::uint32_t> free;
};
SlotTable& Slots() {
  static SlotTable t;
  return t;
}
}  // namespace

std::uint32_t ObjectSlots::Take() {
  SlotTable& t = Slots();
  std::uint32_t slot;
  if (!t.free.empty()) {
    slot = t.free.back();
    t.free.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(t.generations.size());
    t.generations.push_back(1);
  }
  generations_ = t.generations.data();
  return slot;
}

void ObjectSlots::Release(std::uint32_t slot) {
  SlotTable& t = Slots();
  ++t.generations[slot];
  t.free.push_back(slot);
}

Object::Object() : id_(g_next++), slot_(ObjectSlots::Take()), generation_(ObjectSlots::Generation(slot_)) {
  Living().insert(id_);
}

Object::~Object() {
  if (!dead_) {
    ObjectSlots::Release(slot_);
    Living().erase(id_);
  }
}

void Object::MarkDead() {
  if (dead_) return;
  dead_ = true;
  ObjectSlots::Release(slot_);
  Living().erase(id_);
}

bool IsAlive(InstanceId id) { return id != 0 && Living().count(id) != 0; }

// A new run numbers its objects from 1 again, so that runs in one process trace alike.
void RestartInstanceIds() {
  if (Living().empty()) g_next = 1;
}

}  // namespace zv
