#pragma once
// Identity of everything that can die (objects, components), and handles that know when it has.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zv {

using InstanceId = std::uint64_t;
struct EngineAccess;

// Every living object holds a slot of one table. When the object dies its slot's generation moves
// on and the slot is free for a later object, so a handle that remembers {slot, generation} tells a
// stale target from a live one by one array read.
class ObjectSlots {
 public:
  static std::uint32_t Generation(std::uint32_t slot) { return generations_[slot]; }

 private:
  friend class Object;
  static std::uint32_t Take();
  static void Release(std::uint32_t slot);
  // The engine's table of generations; slot 0 is never given out, so it stands for "no object".
  static inline const std::uint32_t* generations_ = nullptr;
};

class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();
  // Unique for the run and never reused; the trace names objects by it.
  InstanceId GetInstanceId() const { return id_; }
  // False from the moment the object was destroyed, even while its memory still exists.
  bool Alive() const { return !dead_; }

 protected:
  void MarkDead();

 private:
  template <class T>
  friend class Ref;
  friend struct EngineAccess;
  InstanceId id_;
  std::uint32_t slot_;
  std::uint32_t generation_;
  bool dead_ = false;
};

// True while the object with this id has not been destroyed. A hash lookup: handles are quicker.
bool IsAlive(InstanceId id);

// A handle that gives null once its target is destroyed, even when the target's slot (or its
// memory) went to another object since.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : p_(p) {
    if (!p) return;
    const Object& o = *p;
    slot_ = o.slot_;
    generation_ = o.generation_;
    id_ = o.id_;
  }
  T* get() const { return (p_ && ObjectSlots::Generation(slot_) == generation_) ? p_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  InstanceId id() const { return id_; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }

 private:
  T* p_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
  InstanceId id_ = 0;
};

// The object of a list of handles at index i: null for an index outside the list or an object gone.
template <class T>
T* Element(const std::vector<Ref<T>>& v, long long i) {
  return i >= 0 && i < static_cast<long long>(v.size()) ? v[static_cast<std::size_t>(i)].get() : nullptr;
}

}  // namespace zv
