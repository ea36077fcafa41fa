/*
 * Keeps the tree of game objects: who owns whom, where each one stands in the world, whether it is
 * active, and which components it carries. A parent owns its children, and the engine owns the
 * roots of scenes and the surviving objects. World values are worked out on demand by walking up
 * the parents, while a change of a local value marks the whole subtree. Moving an object passes
 * its ownership from the old holder to the new one, and the engine is told only when the object's
 * effective activity changes.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Internals.h"
#include "engine/core/Trace.h"
#include "platform/Component.h"

namespace zv {
namespace {
// Turns counterclockwise about the z axis and leaves z alone: (1, 0) by 90 degrees gives (0, 1).
Vec3 Rotate(Vec3 v, float deg) {
  float c = std::cos(DegToRad(deg)), s = std::sin(DegToRad(deg));
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// A tree belongs to one scene (or to the surviving objects) as a whole.
void SetOwnerTree(GameObject& o, SceneData* scene, bool persistent) {
  EngineAccess::SetScene(o, scene);
  EngineAccess::SetPersistent(o, persistent);
  for (auto& c : o.children()) SetOwnerTree(*c, scene, persistent);
}
}  // namespace

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

// The order is spelled out because std::vector does not promise one when it destroys its elements.
GameObject::~GameObject() {
  // Children first, then components in reverse order of creation.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

// Includes the root's own name, whereas Find takes a path relative to the object: for B under root
// A this gives "A/B", but A finds it as "B".
std::string GameObject::Path() const {
  if (!parent_) return name_;
  return parent_->Path() + "/" + name_;
}

// One inactive ancestor is enough to make the answer false, whatever the object's own flag says.
bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return Alive();
}

void GameObject::SetActive(bool on) {
  if (!Alive()) return;
  trace::Line("active").Obj(*this).Bool("active", on);
  if (active_ == on) return;
  // Must be read before the flag changes. Under an inactive parent both readings are false, so
  // only the flag is stored and no callbacks run until the parent is activated.
  bool wasLive = activeInHierarchy();
  active_ = on;
  if (Engine::Exists() && (scene_ || persistent_)) {
    bool live = activeInHierarchy();
    if (!wasLive && live) Engine::Get().Activate(this);
    else if (wasLive && !live) Engine::Get().Deactivate(this);
  }
}

// Descendants are marked too, since their world values depend on this object's.
void GameObject::TransformChanged() {
  transformDirty_ = true;
  for (auto& c : children_) c->TransformChanged();
}

void GameObject::SetLocalPosition(Vec3 p) {
  localPos_ = p;
  TransformChanged();
}
void GameObject::SetLocalScale(Vec3 s) {
  localScale_ = s;
  TransformChanged();
}
void GameObject::SetLocalRotation(float d) {
  localRot_ = d;
  TransformChanged();
}

Vec3 GameObject::WorldScale() const {
  Vec3 s = localScale_;
  for (const GameObject* p = parent_; p; p = p->parent_) s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
  return s;
}

// The sum is not wrapped: 270 under 180 gives 450.
float GameObject::WorldRotation() const {
  float r = localRot_;
  for (const GameObject* p = parent_; p; p = p->parent_) r += p->localRot_;
  return r;
}

// The parent's scale is applied first, then its rotation, then its position. A child at (1, 0)
// under a parent at (10, 0), scaled by 2 and turned by 90 degrees, goes through (2, 0) and (0, 2)
// to (10, 2).
Vec3 GameObject::WorldPosition() const {
  if (!parent_) return localPos_;
  Vec3 ps = parent_->WorldScale();
  Vec3 scaled{localPos_.x * ps.x, localPos_.y * ps.y, localPos_.z * ps.z};
  return parent_->WorldPosition() + Rotate(scaled, parent_->WorldRotation());
}

void GameObject::SetWorldPosition(Vec3 w) {
  if (!parent_) {
    SetLocalPosition(w);
    return;
  }
  // Undoes the steps of WorldPosition in reverse order: (10, 2) under that same parent becomes (0,
  // 2), then (2, 0), then (1, 0).
  Vec3 rel = Rotate(w - parent_->WorldPosition(), -parent_->WorldRotation());
  Vec3 ps = parent_->WorldScale();
  // An axis the parent scales to 0 cannot be inverted; its local coordinate becomes 0 instead of
  // infinity or NaN.
  auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
  SetLocalPosition({div(rel.x, ps.x), div(rel.y, ps.y), div(rel.z, ps.z)});
}

// The local y axis in world space: (0, 1) unrotated, (-1, 0) at 90 degrees.
Vec2 GameObject::Up() const {
  float r = DegToRad(WorldRotation());
  return {-std::sin(r), std::cos(r)};
}

// Ownership moves into `out`, which must outlive the returned pointer's use. For anything but a
// direct child it returns null and leaves `out` alone.
GameObject* GameObject::DetachChild(GameObject* child, std::unique_ptr<GameObject>& out) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  out = std::move(*it);
  children_.erase(it);
  out->parent_ = nullptr;
  return out.get();
}

// The child goes last among its siblings and takes over this object's scene and persistence,
// together with its whole subtree.
void GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
  child->parent_ = this;
  SetOwnerTree(*child, scene_, persistent_);
  if (Engine::Exists()) Engine::Get().TreeChanged();
  child->TransformChanged();
  children_.push_back(std::move(child));
}

void GameObject::SetParent(GameObject* p, bool keepWorld) {
  if (p == parent_ || p == this) return;
  // Position, rotation and activity all depend on the old parents, so they are read before the
  // object is detached.
  Vec3 world = WorldPosition();
  float worldRot = WorldRotation();
  bool wasLive = activeInHierarchy();
  std::unique_ptr<GameObject> self;
  if (parent_) {
    parent_->DetachChild(this, self);
  } else if (Engine::Exists()) {
    self = Engine::Get().TakeRoot(this);
  }
  if (!self) return;  // not owned by a scene: nothing to move
  if (p) {
    p->AdoptChild(std::move(self));
  } else if (Engine::Exists()) {
    Engine::Get().AddRoot(std::move(self));
  }
  // Without keepWorld the local values stay and the object shifts with its new parent. With it,
  // position and rotation are kept, but the local scale is not adjusted.
  if (keepWorld) {
    SetWorldPosition(world);
    // A world rotation of 30 under a parent at 90 becomes a local -60.
    localRot_ = worldRot - (parent_ ? parent_->WorldRotation() : 0.f);
  }
  // Under a parent that is switched on or off, the object starts or stops with it.
  if (Engine::Exists() && (scene_ || persistent_)) {
    bool live = activeInHierarchy();
    if (!wasLive && live) Engine::Get().Activate(this);
    else if (wasLive && !live) Engine::Get().Deactivate(this);
  }
}

// An empty path means the object itself. Children that are no longer alive are passed over, but
// inactive ones are found.
GameObject* GameObject::Find(const std::string& path) const {
  if (path.empty()) return const_cast<GameObject*>(this);
  auto slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (auto& c : children_) {
    if (c->name_ == head && c->Alive()) {
      if (slash == std::string::npos) return c.get();
      // A failed search below one child goes on to the next of the same name, so "a/b" is found
      // even if only the second "a" has a "b".
      if (auto* f = c->Find(path.substr(slash + 1))) return f;
    }
  }
  return nullptr;
}

Component* GameObject::AddComponentPtr(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The component must know its object before the engine hears of it below.
  EngineAccess::AttachTo(*c, this);
  components_.push_back(std::move(c));
  if (Engine::Exists()) Engine::Get().TreeChanged();
  // In a tree outside any scene the component is only stored; Engine::Activate awakens it once the
  // tree comes in.
  if (Engine::Exists() && (scene_ || persistent_) && Alive()) Engine::Get().OnComponentAdded(raw);
  return raw;
}

namespace {
// Runs the ops of one component whose name matches and counts them. It holds references to the
// caller's name and argument, so it must not outlive the call.
class OpFinder : public Visitor {
 public:
  OpFinder(const std::string& n, const OpArg& a) : name(n), arg(a) {}
  bool WantsOps() const override { return true; }
  void OnField(const FieldRef&) override {}
  void OnOp(const OpRef& op) override {
    if (name != op.name) return;
    // Converted in a copy, so a second matching op starts from the argument as it was sent.
    OpArg a = arg;
    if (a.kind != op.arg) {
      // Lenient like a scene editor: numbers convert between int and float.
      if (op.arg == OpArg::Float && a.kind == OpArg::Int) a.f = static_cast<float>(a.i);
      else if (op.arg == OpArg::Int && a.kind == OpArg::Float) a.i = static_cast<int>(a.f);
    }
    op.invoke(a);
    ++ran;
  }
  const std::string& name;
  const OpArg& arg;
  int ran = 0;
};
}  // namespace

// Returns how many ops ran over all components, so 0 means that none here answered to the name.
int GameObject::SendMessage(const std::string& op, const OpArg& arg) {
  int ran = 0;
  // A handler may add components; walk by index over the ones there now.
  std::size_t n = components_.size();
  // The second bound covers a handler that removes components; ones added meanwhile do not get
  // this message.
  for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->Alive()) continue;
    OpFinder f(op, arg);
    c->reflect(f);
    ran += f.ran;
  }
  return ran;
}

}  // namespace zv
