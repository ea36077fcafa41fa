/*
 * Connects the engine's rigidbody and collider components to the Box2D world that the engine's
 * PhysicsWorld holds. Awake obtains the body or adds the collider, OnDestroy gives it up, and in
 * between the rigidbody's calls go straight to the Box2D body. Without a body, setters leave
 * physics untouched and getters return zero or the object's own position. The Contains tests use
 * the object's transform and never ask Box2D.
 */
#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/PhysicsWorld.h"
#include "platform/Physics.h"
#include "platform/Registry.h"

namespace zv {
namespace {
b2Body* B(void* p) { return static_cast<b2Body*>(p); }
}  // namespace

Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::reflect(Visitor& v) {
  v.field("bodyType", bodyTypeName);
  v.field("gravityScale", gravityScale);
  v.field("mass", mass);
  v.field("linearDrag", linearDrag);
  v.field("angularDrag", angularDrag);
  v.field("fixedRotation", fixedRotation);
}

void Rigidbody2D::Awake() {
  // Any other name, even a misspelt or differently cased one, gives a dynamic body.
  bodyType_ = bodyTypeName == "kinematic" ? BodyType::Kinematic : bodyTypeName == "static" ? BodyType::Static : BodyType::Dynamic;
  body_ = Engine::Get().physics().BodyFor(gameObject(), this);
}

void Rigidbody2D::OnDestroy() {
  if (body_) Engine::Get().physics().RemoveBody(this);
  body_ = nullptr;
}

Vec2 Rigidbody2D::velocity() const {
  if (!body_) return {};
  auto v = B(body_)->GetLinearVelocity();
  return {v.x, v.y};
}
void Rigidbody2D::SetVelocity(Vec2 v) {
  if (body_) B(body_)->SetLinearVelocity(b2Vec2(v.x, v.y));
}
// Box2D keeps angular velocity in radians per second; callers here read and set degrees.
float Rigidbody2D::angularVelocity() const { return body_ ? RadToDeg(B(body_)->GetAngularVelocity()) : 0; }
void Rigidbody2D::SetAngularVelocity(float d) {
  if (body_) B(body_)->SetAngularVelocity(DegToRad(d));
}
Vec2 Rigidbody2D::position() const {
  if (!body_) {
    auto p = gameObject().WorldPosition();
    return {p.x, p.y};
  }
  auto p = B(body_)->GetPosition();
  return {p.x, p.y};
}
void Rigidbody2D::SetPosition(Vec2 p) {
  if (!body_) return;
  b2Body* b = B(body_);
  // An exact match returns early, so setting the same position again disturbs nothing.
  if (b->GetPosition().x == p.x && b->GetPosition().y == p.y) return;
  b->SetTransform(b2Vec2(p.x, p.y), b->GetAngle());
  Engine::Get().physics().WriteBack(this);
}
void Rigidbody2D::SetBodyType(BodyType t) {
  // Recorded even while there is no body.
  bodyType_ = t;
  if (!body_) return;
  B(body_)->SetType(static_cast<b2BodyType>(ToBox2D(t)));
  // A body that turns dynamic keeps the scene's mass, not its shapes' area.
  Engine::Get().physics().ApplyMass(this);
}
void Rigidbody2D::AddForce(Vec2 f, ForceMode mode) {
  if (!body_) return;
  // An impulse changes velocity at once, a force over the next step: 6 on a mass of 2 adds 3, or
  // 0.06 over a 0.02 s step. The `true` wakes a sleeping body.
  if (mode == ForceMode::Impulse) B(body_)->ApplyLinearImpulseToCenter(b2Vec2(f.x, f.y), true);
  else B(body_)->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
}
void Rigidbody2D::AddTorque(float t, ForceMode mode) {
  if (!body_) return;
  if (mode == ForceMode::Impulse) B(body_)->ApplyAngularImpulse(t, true);
  else B(body_)->ApplyTorque(t, true);
}

void Collider2D::Awake() { Engine::Get().physics().AddCollider(this); }
void Collider2D::OnDestroy() { Engine::Get().physics().RemoveCollider(this); }

void Collider2D::reflect(Visitor& v) {
  v.field("offset", offset);
  v.field("isTrigger", isTrigger);
  v.field("friction", friction);
  v.field("bounciness", bounciness);
  v.field("category", category);
  v.field("mask", mask);
}

void BoxCollider2D::reflect(Visitor& v) {
  v.field("size", size);
  Collider2D::reflect(v);
}

void CircleCollider2D::reflect(Visitor& v) {
  v.field("radius", radius);
  Collider2D::reflect(v);
}

namespace {
// The point in the object's own unscaled frame.
Vec2 ToLocal(const GameObject& o, Vec2 w) {
  Vec3 p = o.WorldPosition();
  // Turning by the negated angle undoes the object's rotation: for an object at (2, 0) turned 90
  // degrees, the world point (2, 3) becomes (3, 0).
  float r = DegToRad(-o.WorldRotation());
  float dx = w.x - p.x, dy = w.y - p.y;
  return {dx * std::cos(r) - dy * std::sin(r), dx * std::sin(r) + dy * std::cos(r)};
}
}  // namespace

bool BoxCollider2D::Contains(Vec2 w) const {
  Vec3 s = gameObject().WorldScale();
  Vec2 l = ToLocal(gameObject(), w);
  float cx = offset.x * s.x, cy = offset.y * s.y;
  // A negative scale mirrors the offset but must not make the extent negative: size 2, offset 1
  // and scale -3 cover -6 to 0. Edges count as inside.
  return std::fabs(l.x - cx) <= std::fabs(size.x * s.x) / 2 && std::fabs(l.y - cy) <= std::fabs(size.y * s.y) / 2;
}

bool CircleCollider2D::Contains(Vec2 w) const {
  Vec3 s = gameObject().WorldScale();
  Vec2 l = ToLocal(gameObject(), w);
  // The larger axis scale keeps the shape a circle: radius 0.5 at scale (2, -3) gives 1.5.
  float r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
  float dx = l.x - offset.x * s.x, dy = l.y - offset.y * s.y;
  return dx * dx + dy * dy <= r * r;
}

ZV_REGISTER_COMPONENT(Rigidbody2D);
ZV_REGISTER_COMPONENT(BoxCollider2D);
ZV_REGISTER_COMPONENT(CircleCollider2D);

}  // namespace zv
