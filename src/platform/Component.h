#pragma once
// Scene objects and their components.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Coroutine.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Reflect.h"

namespace zv {

class GameObject;
class Collider2D;
struct SceneData;
struct EngineAccess;

enum class PointerEventType { Down, Up, Click, BeginDrag, Drag, EndDrag, Drop };

struct PointerEvent {
  PointerEventType type = PointerEventType::Click;
  int pointerId = 0;
  Vec2 screen;              // pixels, origin top left
  Vec3 world;               // the same point in world space (z 0)
  GameObject* pressed = nullptr;   // the object the pointer went down on
  GameObject* dragged = nullptr;   // for Drop: the object being dragged
};

// Declares the type name that scene files and the trace use.
#define ZV_COMPONENT(T)                                        \
 public:                                                       \
  static constexpr const char* kTypeName = #T;                 \
  const char* TypeName() const override { return kTypeName; }

class Component : public Object {
 public:
  ~Component() override;
  virtual const char* TypeName() const = 0;

  GameObject& gameObject() const { return *object_; }
  bool enabled() const { return enabled_; }
  // A disabled component gets no Start, Update, FixedUpdate or events; switching it calls
  // OnEnable / OnDisable when that starts or stops it running.
  void SetEnabled(bool on);
  // Enabled, on an object active in the hierarchy, and not destroyed.
  bool Running() const;

  // Lifecycle, called by the engine, once each unless said otherwise:
  // - Awake when its object is first active in the hierarchy (enabled or not);
  // - OnEnable right after, if it runs, and each time it starts running again;
  // - Start before its first Update, at the first of a frame's start points (before the input,
  //   after the physics steps) at which it runs: one switched on during Update or later in a
  //   frame starts at the beginning of the next;
  // - OnDisable each time it stops running: its object or a parent switched off, disabled, or
  //   destroyed (also with its scene) while running;
  // - OnDestroy when it is destroyed, if it was awoken;
  // - Foresee, before all of these, when its scene has been built in the background and is held
  //   back from being shown (a button's hold): it may tell its scene's drawables what they will
  //   show (TextMesh::SetForeseen), so that the window makes it ready meanwhile, and do nothing else.
  virtual void Foresee() {}
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update();
  virtual void FixedUpdate();
  virtual void OnDestroy() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}

  // The engine stops calling Update on this component from now on: for one whose settings say
  // it has no work to do every frame. (One that overrides neither Update nor FixedUpdate costs
  // nothing anyway.)
  void StopUpdates() { noUpdate_ = true; }

  // Pointer events reach the first object, from the hit one up through its parents, that has a
  // component which handles the event's type.
  virtual bool HandlesPointer(PointerEventType) const { return false; }
  virtual void OnPointer(const PointerEvent&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}
  virtual void OnSizeChanged() {}

  virtual void reflect(Visitor&) {}

  // Timed sequences and delayed calls owned by this component; they end with it.
  void StartCoroutine(Task t);
  void StopAllCoroutines();
  void Invoke(std::function<void()> fn, float seconds);

 private:
  friend struct EngineAccess;
  GameObject* object_ = nullptr;
  bool enabled_ = true;
  // The engine's bookkeeping, reached through EngineAccess.
  bool awoken_ = false;
  bool started_ = false;
  bool onEnabled_ = false;  // OnEnable ran and OnDisable not since
  bool noUpdate_ = false;
  bool noFixedUpdate_ = false;
};

class GameObject : public Object {
 public:
  explicit GameObject(std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  // The path from its scene's root, e.g. "Cards/Card2".
  std::string Path() const;

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  // Traced as an `active` event.
  void SetActive(bool on);

  // Transform. Rotation is about z, in degrees.
  Vec3 localPosition() const { return localPos_; }
  void SetLocalPosition(Vec3 p);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);
  float localRotation() const { return localRot_; }
  void SetLocalRotation(float degrees);
  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 p);
  float WorldRotation() const;
  Vec3 WorldScale() const;
  Vec2 Up() const;  // the object's up direction in the world

  GameObject* parent() const { return parent_; }
  // Moves the object under another parent (null: the scene's root).
  void SetParent(GameObject* p, bool keepWorldPosition = true);
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // A descendant by relative path ("Cards/Card2"); null when absent.
  GameObject* Find(const std::string& path) const;

  template <class T, class... A>
  T* AddComponent(A&&... a) {
    auto c = std::make_unique<T>(std::forward<A>(a)...);
    T* raw = c.get();
    AddComponentPtr(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->Alive()) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* AddComponentPtr(std::unique_ptr<Component> c);

  // Runs the named operation on every component of this object that has it.
  // Returns how many components ran it.
  int SendMessage(const std::string& op, const OpArg& arg = {});

 private:
  friend struct EngineAccess;
  void TransformChanged();
  GameObject* DetachChild(GameObject* child, std::unique_ptr<GameObject>& out);
  void AdoptChild(std::unique_ptr<GameObject> child);
  // The engine's bookkeeping, reached through EngineAccess.
  SceneData* scene_ = nullptr;
  bool persistent_ = false;  // survives scene loads
  bool transformDirty_ = true;
  std::string name_;
  bool active_ = true;
  Vec3 localPos_;
  float localRot_ = 0;
  Vec3 localScale_{1, 1, 1};
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Objects in the running scenes.
GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
// A copy of a template at a world position, without rotation unless given. Traced as `spawn`.
GameObject* Instantiate(const PrefabRef& prefab, Vec3 worldPos, float rotation = 0, GameObject* parent = nullptr);
// Removes the object now (its handles go null at once; memory goes at the end of the frame),
// or after a delay. Destroying what is already gone does nothing.
void Destroy(GameObject* obj);
void Destroy(GameObject* obj, float delay);
void Destroy(Ref<GameObject> obj, float delay);
void DontDestroyOnLoad(GameObject* obj);
// An object by its path from the root of the active scene (or of the surviving objects).
GameObject* FindObject(const std::string& path);

}  // namespace zv
