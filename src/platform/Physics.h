#pragma once
// 2D bodies and colliders; Box2D does the physics at a 0.02 s fixed step.
#include "platform/Component.h"

namespace zv {

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode { Force, Impulse };

class Rigidbody2D : public Component {
  ZV_COMPONENT(Rigidbody2D)
 public:
  ~Rigidbody2D() override;
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  Vec2 position() const;
  void SetPosition(Vec2 p);
  BodyType bodyType() const { return bodyType_; }
  void SetBodyType(BodyType t);
  void AddForce(Vec2 f, ForceMode mode = ForceMode::Force);
  void AddTorque(float t, ForceMode mode = ForceMode::Force);
  void reflect(Visitor& v) override;
  void Awake() override;
  void OnDestroy() override;

  // Scene fields. "dynamic", "kinematic" or "static".
  std::string bodyTypeName = "dynamic";
  float gravityScale = 1;
  float mass = 1;
  float linearDrag = 0;
  float angularDrag = 0.05f;
  bool fixedRotation = false;

 private:
  friend struct EngineAccess;
  void* body_ = nullptr;  // the engine's body
  BodyType bodyType_ = BodyType::Dynamic;
};

class Collider2D : public Component {
 public:
  bool isTrigger = false;
  Vec2 offset;
  float friction = 0.4f;
  float bounciness = 0;
  // Box2D's collision filter: which groups this collider is in, and which it meets.
  int category = 0x0001;
  int mask = 0xFFFF;
  void Awake() override;
  void OnDestroy() override;
  void reflect(Visitor& v) override;
  // The point in world space lies inside the collider.
  virtual bool Contains(Vec2 world) const = 0;

 private:
  friend struct EngineAccess;
  void* fixture_ = nullptr;  // the engine's fixture
};

class BoxCollider2D : public Collider2D {
  ZV_COMPONENT(BoxCollider2D)
 public:
  Vec2 size{1, 1};
  void reflect(Visitor& v) override;
  bool Contains(Vec2 world) const override;
};

class CircleCollider2D : public Collider2D {
  ZV_COMPONENT(CircleCollider2D)
 public:
  float radius = 0.5f;
  void reflect(Visitor& v) override;
  bool Contains(Vec2 world) const override;
};

}  // namespace zv
