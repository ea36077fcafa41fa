#pragma once
// The components the renderer and the camera look for, kept by kind in tree order, so that a frame
// does not walk every object and ask each component what it is.
//
// A component is sorted into its kind once, the first time the lists see it in the tree (woken or
// not: the renderer keeps the state of a particle effect on an object not yet active, and
// Camera::main() finds a camera that has not woken yet), and leaves its list when it is removed.
// The order of the tree is worked out again, in one walk, only after the tree changed (a component
// was added, an object was put into the tree or under another parent); a still screen costs none.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zv {

class Component;
class Engine;
class Animator;
class Camera;
class SpriteRenderer;
class TextMesh;
class UIRect;
class UIImage;
class UIText;
class ParticleEffect;
class OutlineEffect;

enum class ComponentKind : std::uint8_t {
  Camera,
  SpriteRenderer,
  TextMesh,
  UIRect,
  UIImage,
  UIText,
  ParticleEffect,
  OutlineEffect,
  Count,
  None = Count,
};

template <class T>
constexpr ComponentKind kListKind = ComponentKind::None;
template <> inline constexpr ComponentKind kListKind<Camera> = ComponentKind::Camera;
template <> inline constexpr ComponentKind kListKind<SpriteRenderer> = ComponentKind::SpriteRenderer;
template <> inline constexpr ComponentKind kListKind<TextMesh> = ComponentKind::TextMesh;
template <> inline constexpr ComponentKind kListKind<UIRect> = ComponentKind::UIRect;
template <> inline constexpr ComponentKind kListKind<UIImage> = ComponentKind::UIImage;
template <> inline constexpr ComponentKind kListKind<UIText> = ComponentKind::UIText;
template <> inline constexpr ComponentKind kListKind<ParticleEffect> = ComponentKind::ParticleEffect;
template <> inline constexpr ComponentKind kListKind<OutlineEffect> = ComponentKind::OutlineEffect;

class ComponentLists {
 public:
  struct Entry {
    Component* component = nullptr;
    // The component's place in tree order (objects depth first, an object's components in the
    // order they were added), comparable across kinds.
    std::uint32_t seq = 0;
  };

  // When it is destroyed: it leaves its list at once (the others keep their order).
  void Remove(Component* c);
  // A component was added or an object put into the tree or moved in it: the lists are made again
  // before the next look.
  void TreeChanged() { dirty_ = true; }

  // The components of a kind in the running scenes and the surviving objects, in tree order,
  // whether their objects are active or not (destroyed ones left out).
  const std::vector<Entry>& Of(ComponentKind k, Engine& engine);
  // The same, for a kind by its class: each entry's component is a T.
  template <class T>
  const std::vector<Entry>& Of(Engine& engine) {
    static_assert(kListKind<T> != ComponentKind::None, "not a kind kept in the lists");
    return Of(kListKind<T>, engine);
  }

  static ComponentKind KindOf(const Component* c);

  // Woken animators in the order they woke: the animator phase of a frame runs them in that order.
  std::vector<Animator*>& animators() { return animators_; }

 private:
  void Rebuild(Engine& engine);

  std::unordered_map<const Component*, ComponentKind> kinds_;
  std::vector<Entry> lists_[static_cast<std::size_t>(ComponentKind::Count)];
  bool dirty_ = true;
  std::vector<Animator*> animators_;
};

}  // namespace zv
