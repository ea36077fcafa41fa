#pragma once
// The components the renderer and the camera look for, kept by type in tree order, so that a frame
// does not walk every object and ask each component what it is.
//
// A type's list is made the first time it is asked for (`Of<SpriteRenderer>()`): any component class
// can be looked for, with nothing to declare. A component is sorted into a type's list once, the
// first time that list sees it in the tree (woken or not: the renderer keeps the state of a particle
// effect on an object not yet active, and Camera::main() finds a camera that has not woken yet); a
// subclass counts as its base, as the renderer draws it. It leaves its lists when it is removed. The
// order of the tree is worked out again, in one walk, only after the tree changed (a component was
// added, an object was put into the tree or under another parent); a still screen costs none.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zv {

class Component;
class Engine;
class Animator;

class ComponentLists {
 public:
  struct Entry {
    Component* component = nullptr;
    // The component's place in tree order (objects depth first, an object's components in the
    // order they were added), comparable across types.
    std::uint32_t seq = 0;
  };

  // When it is destroyed: it leaves its lists at once (the others keep their order).
  void Remove(Component* c);
  // A component was added or an object put into the tree or moved in it: the lists are made again
  // before the next look.
  void TreeChanged() { dirty_ = true; }

  // The components that are a T in the running scenes and the surviving objects, in tree order,
  // whether their objects are active or not (destroyed ones left out).
  template <class T>
  const std::vector<Entry>& Of(Engine& engine) {
    return Of(&IsA<T>, engine);
  }

  // Woken animators in the order they woke: the animator phase of a frame runs them in that order.
  std::vector<Animator*>& animators() { return animators_; }

 private:
  using Is = bool (*)(const Component*);
  // One function a type: its address names the type's list.
  template <class T>
  static bool IsA(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
  }
  struct List {
    Is is;
    std::vector<Entry> entries;
  };
  // What the lists know of one component: which of them it belongs to (bit i: lists_[i]), and which
  // of them have asked.
  struct Sorted {
    std::uint64_t in = 0;
    std::uint64_t asked = 0;
  };
  static constexpr std::size_t kMaxLists = 64;

  const std::vector<Entry>& Of(Is is, Engine& engine);
  void Rebuild(Engine& engine);

  std::vector<List> lists_;
  std::unordered_map<const Component*, Sorted> sorted_;
  bool dirty_ = true;
  std::vector<Animator*> animators_;
};

}  // namespace zv
