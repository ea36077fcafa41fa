#pragma once
// Identity of everything that can die (objects, components), and handles that know when it has.
#include <cstdint>
#include <string>

namespace zv {

using InstanceId = std::uint64_t;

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
  InstanceId id_;
  bool dead_ = false;
};

// True while the object with this id has not been destroyed.
bool IsAlive(InstanceId id);

// A handle that gives null once its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : p_(p), id_(p ? p->GetInstanceId() : 0) {}
  T* get() const { return (p_ && IsAlive(id_)) ? p_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  InstanceId id() const { return id_; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }

 private:
  T* p_ = nullptr;
  InstanceId id_ = 0;
};

}  // namespace zv
