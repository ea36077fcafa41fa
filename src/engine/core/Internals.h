#pragma once
// What the engine keeps on objects and components for itself: lifecycle flags, scene ownership,
// raw writes that bypass the trace, and the backend handles of bodies. Components never see this
// header; the engine (core and backends) and the tests reach the fields through it.
#include <cstdint>
#include <memory>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"

namespace zv {

struct EngineAccess {
  // --- Components ---
  static void AttachTo(Component& c, GameObject* o) { c.object_ = o; }
  static bool Awoken(const Component& c) { return c.awoken_; }
  static void MarkAwoken(Component& c) { c.awoken_ = true; }
  static bool Started(const Component& c) { return c.started_; }
  static void MarkStarted(Component& c) { c.started_ = true; }
  // OnEnable has run and OnDisable not since.
  static bool OnEnabled(const Component& c) { return c.onEnabled_; }
  static void SetOnEnabled(Component& c, bool on) { c.onEnabled_ = on; }
  static bool NoUpdate(const Component& c) { return c.noUpdate_; }
  static void MarkNoUpdate(Component& c) { c.noUpdate_ = true; }
  static bool NoFixedUpdate(const Component& c) { return c.noFixedUpdate_; }
  static void MarkNoFixedUpdate(Component& c) { c.noFixedUpdate_ = true; }
  // Handles to it go null at once; its memory stays until the end of the frame.
  static void MarkDestroyed(Object& o) { o.MarkDead(); }
  // The slot of the table behind handles that the object holds while it lives.
  static std::uint32_t Slot(const Object& o) { return o.slot_; }

  // --- Objects ---
  static SceneData* Scene(const GameObject& o) { return o.scene_; }
  static void SetScene(GameObject& o, SceneData* s) { o.scene_ = s; }
  static bool Persistent(const GameObject& o) { return o.persistent_; }
  static void SetPersistent(GameObject& o, bool on) { o.persistent_ = on; }
  // Moved by code since the physics last saw it.
  static bool TransformDirty(const GameObject& o) { return o.transformDirty_; }
  static void SetTransformDirty(GameObject& o, bool on) { o.transformDirty_ = on; }
  static GameObject* DetachChild(GameObject& parent, GameObject* child, std::unique_ptr<GameObject>& out) {
    return parent.DetachChild(child, out);
  }
  static void AdoptChild(GameObject& parent, std::unique_ptr<GameObject> child) { parent.AdoptChild(std::move(child)); }
  // The transform as read from a file or from a body: no trace, no dirty mark.
  static void ResetTransform(GameObject& o, Vec3 pos, float rot, Vec3 scale) {
    o.localPos_ = pos;
    o.localRot_ = rot;
    o.localScale_ = scale;
  }
  // The active flag as read from a file: no trace, no lifecycle.
  static void SetActiveDirect(GameObject& o, bool on) { o.active_ = on; }

  // --- Colours written by tweens and animators (the tween is traced, not each step) ---
  static void SetColorDirect(SpriteRenderer& r, Color c) { r.color_ = c; }
  static void SetColorDirect(TextMesh& t, Color c) { t.color_ = c; }
  static void SetColorDirect(OutlineEffect& e, Color c) { e.color_ = c; }

  // --- Animators ---
  static void Advance(Animator& a, double now) { a.Advance(now); }

  // --- Physics: Box2D's body and fixture behind a component ---
  static void*& Body(Rigidbody2D& rb) { return rb.body_; }
  static void*& Fixture(Collider2D& c) { return c.fixture_; }
};

}  // namespace zv
