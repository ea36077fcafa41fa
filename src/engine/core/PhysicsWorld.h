#pragma once
// Box2D behind the engine's bodies and colliders. Contacts are queued during the step and handed
// to components after it, so that no body is made or removed inside Box2D's callbacks.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Physics.h"

class b2World;
class b2Body;

namespace zv {

// Box2D's body type for ours (as its b2BodyType value).
int ToBox2D(BodyType t);

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  // One fixed step: transforms moved by code go to their bodies, the world steps, bodies
  // write their transforms back, and the queued trigger contacts are delivered.
  void Step(float dt);
  b2Body* BodyFor(GameObject& o, Rigidbody2D* rb);
  void AddCollider(Collider2D* c);
  void RemoveCollider(Collider2D* c);
  void RemoveBody(Rigidbody2D* rb);
  const std::vector<Collider2D*>& colliders() const { return colliders_; }
  b2World& world() { return *world_; }
  void WriteBack(Rigidbody2D* rb);
  // A dynamic body's mass as its rigidbody sets it, whatever its shapes' area (Box2D gives a body
  // the mass of its shapes whenever its shapes or its type change).
  void ApplyMass(Rigidbody2D* rb);

  // How far a moving body is from where it is drawn: drawings lag one step behind and go
  // `alpha` (0..1) of the way from the pose before the last step to the pose after it, so that
  // motion is smooth at any display rate. `at` is the body's stepped position, the centre of the turn.
  struct DrawShift {
    Vec2 at;
    Vec2 by;
    float turnDegrees = 0;
  };
  void DrawShifts(float alpha, std::unordered_map<const GameObject*, DrawShift>& out) const;

 private:
  struct Body {
    GameObject* obj;
    b2Body* body;
    Rigidbody2D* rb;  // null: a static body for colliders without a rigidbody
    // The pose before the last step (Box2D's own position and angle).
    float beforeX = 0, beforeY = 0, beforeAngle = 0;
    bool stepped = false;
  };
  struct Contact {
    Ref<Collider2D> a;
    Ref<Collider2D> b;
    bool begin;
  };
  class Listener;
  void RebuildFixture(Collider2D* c);
  Body* Find(GameObject* o);
  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  std::vector<Body> bodies_;
  std::vector<Collider2D*> colliders_;
  std::vector<Contact> contacts_;
  friend class Listener;
};

}  // namespace zv
