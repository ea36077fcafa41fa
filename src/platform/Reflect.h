/*
 * Turns typed members into type-erased descriptions. field() picks a FieldType at compile time and
 * fills a FieldRef with the member's address and, for lists and component references, functions
 * that cast that address back; op() wraps a member function in a callable that takes an OpArg. The
 * results go to OnField and OnOp of the concrete visitor. They point into the reflected object, so
 * they are usable only while it lives.
 */
#pragma once
// One reflect(Visitor&) per component declares its fields and named operations. The same
// declaration serves the scene loader, the bindings in scene files and messages by name.
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Assets.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace zv {

class Component;
class GameObject;

enum class FieldType { Bool, Int, Float, String, Char, Vec2, Vec3, Color, Range, Object, Component, Clip, Sprite, Prefab, Binding };

struct Binding;

// How to reach one field (or the elements of a list field) without knowing its C++ type.
struct FieldRef {
  const char* name = "";
  FieldType type = FieldType::Int;
  // The member itself, or the whole vector when isList is set; type then describes an element, so
  // a vector of float gives Float.
  void* ptr = nullptr;
  bool isList = false;
  // These three stay null unless isList is set.
  std::size_t (*size)(void*) = nullptr;
  void (*resize)(void*, std::size_t) = nullptr;
  void* (*at)(void*, std::size_t) = nullptr;
  // For component references: stores c into the Ref if it has the right type.
  bool (*assignComponent)(void* ref, Component* c) = nullptr;
  const char* componentType = "";
};

struct OpArg {
  enum Kind { None, Int, Float, String, Bool } kind = None;
  int i = 0;
  float f = 0;
  std::string s;
  bool b = false;
};

struct OpRef {
  const char* name = "";
  OpArg::Kind arg = OpArg::None;
  std::function<void(const OpArg&)> invoke;
};

namespace detail {
// Left undefined, so reflecting a member of an unlisted type fails to compile.
template <class T> struct FieldOf;
#define ZV_FIELD_OF(T, K) template <> struct FieldOf<T> { static constexpr FieldType type = FieldType::K; };
ZV_FIELD_OF(bool, Bool)
ZV_FIELD_OF(int, Int)
ZV_FIELD_OF(float, Float)
ZV_FIELD_OF(std::string, String)
ZV_FIELD_OF(char16_t, Char)
ZV_FIELD_OF(Vec2, Vec2)
ZV_FIELD_OF(Vec3, Vec3)
ZV_FIELD_OF(Color, Color)
ZV_FIELD_OF(Range, Range)
ZV_FIELD_OF(ClipRef, Clip)
ZV_FIELD_OF(SpriteRef, Sprite)
ZV_FIELD_OF(PrefabRef, Prefab)
ZV_FIELD_OF(Ref<GameObject>, Object)
ZV_FIELD_OF(Binding, Binding)
#undef ZV_FIELD_OF
template <class C> struct FieldOf<Ref<C>> {
  // Ref<GameObject> doesn't come here: its full specialization above wins over this partial one.
  static constexpr FieldType type = FieldType::Component;
};
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type { using elem = T; };
}  // namespace detail

class Visitor {
 public:
  virtual ~Visitor() = default;
  virtual void OnField(const FieldRef& f) = 0;
  virtual void OnOp(const OpRef&) {}
  // False when only fields matter, so that operations need not be wrapped.
  virtual bool WantsOps() const { return false; }

  template <class T>
  void field(const char* name, T& v) {
    FieldRef f;
    f.name = name;
    f.ptr = &v;
    if constexpr (detail::IsVector<T>::value) {
      using E = typename detail::IsVector<T>::elem;
      f.isList = true;
      f.size = [](void* p) { return static_cast<T*>(p)->size(); };
      f.resize = [](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
      // The element's address holds only until a resize, which may move the elements.
      f.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
      Describe<E>(f);
    } else {
      Describe<T>(f);
    }
    OnField(f);
  }

  template <class C>
  void op(const char* name, C* self, void (C::*fn)()) {
    if (!WantsOps()) return;
    // self is held as a raw pointer, so the callable must not outlive the component.
    OnOp(OpRef{name, OpArg::None, [self, fn](const OpArg&) { (self->*fn)(); }});
  }
  template <class C>
  void op(const char* name, C* self, void (C::*fn)(int)) {
    if (!WantsOps()) return;
    OnOp(OpRef{name, OpArg::Int, [self, fn](const OpArg& a) { (self->*fn)(a.i); }});
  }
  template <class C>
  void op(const char* name, C* self, void (C::*fn)(float)) {
    if (!WantsOps()) return;
    OnOp(OpRef{name, OpArg::Float, [self, fn](const OpArg& a) { (self->*fn)(a.f); }});
  }
  template <class C>
  void op(const char* name, C* self, void (C::*fn)(bool)) {
    if (!WantsOps()) return;
    OnOp(OpRef{name, OpArg::Bool, [self, fn](const OpArg& a) { (self->*fn)(a.b); }});
  }
  template <class C>
  void op(const char* name, C* self, void (C::*fn)(const std::string&)) {
    if (!WantsOps()) return;
    OnOp(OpRef{name, OpArg::String, [self, fn](const OpArg& a) { (self->*fn)(a.s); }});
  }

 private:
  template <class E>
  static void Describe(FieldRef& f) {
    f.type = detail::FieldOf<E>::type;
    // Must be if constexpr: the other types lack what the branch uses. C needs a kTypeName, which
    // ZV_COMPONENT declares.
    if constexpr (detail::FieldOf<E>::type == FieldType::Component) {
      using C = std::remove_pointer_t<decltype(std::declval<E>().get())>;
      f.componentType = C::kTypeName;
      f.assignComponent = [](void* ref, Component* c) {
        auto* typed = dynamic_cast<C*>(c);
        // A null or wrongly typed component leaves the Ref as it was.
        if (!typed) return false;
        *static_cast<E*>(ref) = Ref<C>(typed);
        return true;
      };
    }
  }
};

}  // namespace zv
