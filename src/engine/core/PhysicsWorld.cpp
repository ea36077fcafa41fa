/*
 * Keeps at most one Box2D body per game object, shared by its rigidbody and colliders, and moves
 * poses between the two sides. Step pushes transforms marked dirty into their bodies, runs Box2D,
 * writes the moved bodies back and then delivers the trigger contacts the listener queued. The
 * dirty flag tells a move made by code from one made by physics, so it is cleared wherever the two
 * sides have just been made equal. Each fixture points to a FixtureInfo on the heap, which must
 * outlive the fixture, as Box2D reports ending contacts while it destroys one.
 */
#include "engine/core/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Internals.h"

namespace zv {
namespace {
struct FixtureInfo {
  Collider2D* collider;
  Vec3 scale;  // the world scale the shape was made for
};
// Box2D asserts on values it cannot take. A scene's own values are checked at load, but products of
// nested scales and positions are not: those are held to a world of this size here.
constexpr float kWorldLimit = 1e6f;
// NaN would pass through clamp, so it is caught first: NaN and infinity give 0, while 5e6 gives
// 1e6.
float Sane(float v) { return std::isfinite(v) ? std::clamp(v, -kWorldLimit, kWorldLimit) : 0.f; }
b2Vec2 SaneVec(float x, float y) { return b2Vec2(Sane(x), Sane(y)); }

FixtureInfo* Info(b2Fixture* f) { return reinterpret_cast<FixtureInfo*>(f->GetUserData().pointer); }
}  // namespace

int ToBox2D(BodyType t) {
  return t == BodyType::Dynamic ? b2_dynamicBody : t == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody;
}

class PhysicsWorld::Listener : public b2ContactListener {
 public:
  explicit Listener(PhysicsWorld& w) : w_(w) {}
  void BeginContact(b2Contact* c) override { Queue(c, true); }
  void EndContact(b2Contact* c) override { Queue(c, false); }

 private:
  void Queue(b2Contact* c, bool begin) {
    auto* a = Info(c->GetFixtureA());
    auto* b = Info(c->GetFixtureB());
    if (!a || !b) return;
    // Only contacts with at least one trigger are queued; two solid shapes collide without any
    // event.
    if (!c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor()) return;
    // Held as Refs because a collider may be destroyed between this callback and the delivery in
    // Step.
    w_.contacts_.push_back({Ref<Collider2D>(a->collider), Ref<Collider2D>(b->collider), begin});
  }
  PhysicsWorld& w_;
};

PhysicsWorld::PhysicsWorld() : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))), listener_(std::make_unique<Listener>(*this)) {
  world_->SetContactListener(listener_.get());
}

PhysicsWorld::~PhysicsWorld() {
  world_->SetContactListener(nullptr);
  // Box2D frees its bodies and fixtures with the world, but not what their user data points to.
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) delete Info(f);
  world_->SetContactListener(nullptr);
}

// The result points into bodies_, so adding or erasing a body makes it invalid.
PhysicsWorld::Body* PhysicsWorld::Find(GameObject* o) {
  for (auto& b : bodies_)
    if (b.obj == o) return &b;
  return nullptr;
}

// Returns the object's body, making it on first use. Without a rigidbody it is static; a rigidbody
// that comes later takes over the same body, so fixtures already on it stay.
b2Body* PhysicsWorld::BodyFor(GameObject& o, Rigidbody2D* rb) {
  if (Body* b = Find(&o)) {
    if (rb && !b->rb) {
      // A rigidbody arrived after its colliders: the body becomes its.
      b->rb = rb;
      b->body->SetType(static_cast<b2BodyType>(ToBox2D(rb->bodyType())));
      b->body->SetGravityScale(rb->gravityScale);
      b->body->SetLinearDamping(rb->linearDrag);
      b->body->SetAngularDamping(rb->angularDrag);
      b->body->SetFixedRotation(rb->fixedRotation);
      ApplyMass(rb);
    }
    return b->body;
  }
  b2BodyDef def;
  Vec3 p = o.WorldPosition();
  def.position = SaneVec(p.x, p.y);
  def.angle = Sane(DegToRad(o.WorldRotation()));
  if (rb) {
    def.type = static_cast<b2BodyType>(ToBox2D(rb->bodyType()));
    def.gravityScale = rb->gravityScale;
    def.linearDamping = rb->linearDrag;
    def.angularDamping = rb->angularDrag;
    def.fixedRotation = rb->fixedRotation;
  } else {
    def.type = b2_staticBody;
  }
  b2Body* body = world_->CreateBody(&def);
  bodies_.push_back({&o, body, rb});
  // The body was just made from this transform, so the next Step has nothing to push.
  EngineAccess::SetTransformDirty(o, false);
  return body;
}

// Makes the collider's fixture anew from its current fields and the object's world scale. Box2D
// shapes have no scale of their own, so a changed scale needs a new shape.
void PhysicsWorld::RebuildFixture(Collider2D* c) {
  GameObject& o = c->gameObject();
  Body* b = Find(&o);
  if (!b) {
    BodyFor(o, o.GetComponent<Rigidbody2D>());
    // Looked up again because BodyFor added to bodies_.
    b = Find(&o);
  }
  if (auto* old = static_cast<b2Fixture*>(EngineAccess::Fixture(*c))) {
    // Box2D ends the fixture's contacts through the listener, which still reads its info.
    FixtureInfo* info = Info(old);
    b->body->DestroyFixture(old);
    delete info;
    EngineAccess::Fixture(*c) = nullptr;
  }
  Vec3 s = o.WorldScale();
  b2FixtureDef fd;
  fd.isSensor = c->isTrigger;
  fd.friction = c->friction;
  fd.restitution = c->bounciness;
  // Box2D's filter has 16 bits, so higher bits of category and mask are dropped.
  fd.filter.categoryBits = static_cast<uint16>(c->category);
  fd.filter.maskBits = static_cast<uint16>(c->mask);
  b2PolygonShape box;
  b2CircleShape circle;
  if (auto* bc = dynamic_cast<BoxCollider2D*>(c)) {
    // SetAsBox takes half sizes: a width of 2 at scale -3 gives 3. The floor keeps a zero size
    // from making a degenerate polygon.
    float hx = std::max(0.001f, Sane(std::fabs(bc->size.x * s.x) / 2)), hy = std::max(0.001f, Sane(std::fabs(bc->size.y * s.y) / 2));
    box.SetAsBox(hx, hy, SaneVec(c->offset.x * s.x, c->offset.y * s.y), 0);
    fd.shape = &box;
  } else if (auto* cc = dynamic_cast<CircleCollider2D*>(c)) {
    circle.m_radius = std::max(0.001f, Sane(cc->radius * std::max(std::fabs(s.x), std::fabs(s.y))));
    circle.m_p = SaneVec(c->offset.x * s.x, c->offset.y * s.y);
    fd.shape = &circle;
  } else {
    return;
  }
  fd.density = 1;
  auto* info = new FixtureInfo{c, s};
  fd.userData.pointer = reinterpret_cast<uintptr_t>(info);
  // Box2D copies the shape, so the local box or circle may go out of scope.
  EngineAccess::Fixture(*c) = b->body->CreateFixture(&fd);
  // Creating the fixture made Box2D work out the mass from the shapes again, so the rigidbody's
  // mass is put back.
  if (b->rb) ApplyMass(b->rb);
}

void PhysicsWorld::ApplyMass(Rigidbody2D* rb) {
  Body* b = rb ? Find(&rb->gameObject()) : nullptr;
  if (!b || b->rb != rb || rb->bodyType() != BodyType::Dynamic) return;
  b2MassData md;
  b->body->GetMassData(&md);
  float m = std::max(0.0001f, rb->mass);
  // Inertia scales with the mass, so the spread of the shapes still counts: shapes of mass 4 and
  // inertia 2 under a rigidbody of mass 10 give inertia 5. A mass of zero is not divided by.
  md.I = md.mass > 0 ? md.I * m / md.mass : md.I;
  md.mass = m;
  b->body->SetMassData(&md);
}

void PhysicsWorld::AddCollider(Collider2D* c) {
  colliders_.push_back(c);
  RebuildFixture(c);
}

void PhysicsWorld::RemoveCollider(Collider2D* c) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
  GameObject& o = c->gameObject();
  Body* b = Find(&o);
  if (b && EngineAccess::Fixture(*c)) {
    auto* f = static_cast<b2Fixture*>(EngineAccess::Fixture(*c));
    FixtureInfo* info = Info(f);
    b->body->DestroyFixture(f);
    delete info;
  }
  EngineAccess::Fixture(*c) = nullptr;
  // A body made just for colliders goes with its last fixture; one with a rigidbody stays until
  // RemoveBody.
  if (b && !b->rb && !b->body->GetFixtureList()) {
    world_->DestroyBody(b->body);
    bodies_.erase(bodies_.begin() + (b - bodies_.data()));
  }
}

void PhysicsWorld::RemoveBody(Rigidbody2D* rb) {
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    if (bodies_[i].rb != rb) continue;
    std::vector<FixtureInfo*> infos;
    for (b2Fixture* f = bodies_[i].body->GetFixtureList(); f; f = f->GetNext()) {
      // Destroying the body destroys its fixtures too, so the colliders must forget them, or a
      // later RemoveCollider would use a freed one. The infos are freed only after DestroyBody,
      // whose ending contacts still read them.
      EngineAccess::Fixture(*Info(f)->collider) = nullptr;
      infos.push_back(Info(f));
    }
    world_->DestroyBody(bodies_[i].body);
    for (auto* info : infos) delete info;
    bodies_.erase(bodies_.begin() + static_cast<long>(i));
    EngineAccess::Body(*rb) = nullptr;
    return;
  }
}

void PhysicsWorld::WriteBack(Rigidbody2D* rb) {
  for (auto& b : bodies_) {
    if (b.rb != rb) continue;
    const b2Vec2& p = b.body->GetPosition();
    Vec3 w = b.obj->WorldPosition();
    b.obj->SetWorldPosition({p.x, p.y, w.z});
    // The position came from the body, so it must not count as a move by code in the next Step.
    EngineAccess::SetTransformDirty(*b.obj, false);
  }
}

void PhysicsWorld::Step(float dt) {
  for (auto& b : bodies_) {
    GameObject* o = b.obj;
    if (!EngineAccess::TransformDirty(*o)) continue;
    Vec3 p = o->WorldPosition();
    b.body->SetTransform(SaneVec(p.x, p.y), Sane(DegToRad(o->WorldRotation())));
    // SetTransform alone does not wake a sleeping body.
    b.body->SetAwake(true);
    EngineAccess::SetTransformDirty(*o, false);
    for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext())
      if (Info(f)->scale != o->WorldScale()) {
        // Rebuilding destroys this fixture; start over on the list.
        RebuildFixture(Info(f)->collider);
        // Box2D puts a new fixture at the head of the list, so the loop's GetNext goes on from the
        // one just rebuilt.
        f = b.body->GetFixtureList();
        if (!f) break;
      }
    // Children move in the world along with their parent, so their bodies must follow.
    for (auto& c : o->children()) EngineAccess::SetTransformDirty(*c, true);
  }
  // Only bodies that move make contacts: a world of static colliders (a menu's buttons) has nothing to step.
  bool moving = false;
  for (auto& b : bodies_) moving = moving || b.body->GetType() != b2_staticBody;
  if (!moving) return;
  for (auto& b : bodies_) {
    // Taken after the moves above: a body put somewhere by code is drawn there, not slid there.
    const b2Vec2& p = b.body->GetPosition();
    b.beforeX = p.x;
    b.beforeY = p.y;
    b.beforeAngle = b.body->GetAngle();
    b.stepped = true;
  }
  // 8 velocity and 3 position iterations for Box2D's solver.
  world_->Step(dt, 8, 3);
  for (auto& b : bodies_) {
    if (b.body->GetType() == b2_staticBody || !b.body->IsAwake()) continue;
    const b2Vec2& p = b.body->GetPosition();
    GameObject* o = b.obj;
    Vec3 w = o->WorldPosition();
    if (o->parent()) {
      o->SetWorldPosition({p.x, p.y, w.z});
    } else {
      EngineAccess::ResetTransform(*o, {p.x, p.y, w.z}, RadToDeg(b.body->GetAngle()), o->localScale());
    }
    // The body's angle is a world angle, so the parent's is taken off: 90 degrees under a parent
    // at 30 gives a local 60.
    o->SetLocalRotation(RadToDeg(b.body->GetAngle()) - (o->parent() ? o->parent()->WorldRotation() : 0.f));
    EngineAccess::SetTransformDirty(*o, false);
  }
  if (contacts_.empty()) return;
  // Handlers may destroy colliders, which queues more contacts; taking the queue out first keeps
  // this loop valid and leaves the new ones for a later step.
  auto queued = std::move(contacts_);
  contacts_.clear();
  for (auto& c : queued) {
    if (!c.a || !c.b) continue;
    for (auto [selfRef, otherRef] : {std::pair{c.a, c.b}, std::pair{c.b, c.a}}) {
      Collider2D* self = selfRef.get();
      Collider2D* other = otherRef.get();
      // Checked again for each side, since the first side's handlers may have destroyed either
      // collider.
      if (!self || !other) continue;
      GameObject& o = self->gameObject();
      std::size_t n = o.components().size();
      // Components added by a handler are not called for this contact, and the second test stops
      // the loop if handlers removed some.
      for (std::size_t i = 0; i < n && i < o.components().size(); ++i) {
        Component* comp = o.components()[i].get();
        if (!comp->Running()) continue;
        if (c.begin) comp->OnTriggerEnter2D(*other);
        else comp->OnTriggerExit2D(*other);
      }
    }
  }
}

void PhysicsWorld::DrawShifts(float alpha, std::unordered_map<const GameObject*, DrawShift>& out) const {
  // The share of the last step still to be undone: with alpha 0.25, a body that went from x 1 to 3
  // is shifted by -1.5 and drawn at 1.5.
  const float back = 1 - std::clamp(alpha, 0.f, 1.f);
  for (const auto& b : bodies_) {
    if (!b.rb || !b.stepped || b.body->GetType() == b2_staticBody) continue;
    // Moved by code since the step: it is where the code put it.
    if (EngineAccess::TransformDirty(*b.obj)) continue;
    const b2Vec2& p = b.body->GetPosition();
    DrawShift s;
    s.at = {p.x, p.y};
    s.by = {(b.beforeX - p.x) * back, (b.beforeY - p.y) * back};
    s.turnDegrees = RadToDeg((b.beforeAngle - b.body->GetAngle()) * back);
    // Bodies that did not move get no entry. Entries already in out are not cleared here.
    if (s.by.x == 0 && s.by.y == 0 && s.turnDegrees == 0) continue;
    out[b.obj] = s;
  }
}

}  // namespace zv
