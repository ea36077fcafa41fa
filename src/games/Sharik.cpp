#include "games/Sharik.h"

#include <algorithm>
#include <cmath>

#include "platform/Rendering.h"
#include "platform/Time.h"

namespace zv {

void Sharik::reflect(Visitor& v) {
  v.field("massivCvetov", massivCvetov);
  v.field("explosion", explosion);
  v.field("dodge", dodge);
  v.field("smoothing", smoothing);
  v.field("startWait", startWait);
  v.field("maneuverTime", maneuverTime);
  v.field("maneuverWait", maneuverWait);
  v.field("moveSpeed", moveSpeed);
  v.field("currentSpeed", currentSpeed);
  v.field("targetManeuver", targetManeuver);
  v.op("NajaliSharik", this, &Sharik::NajaliSharik);
}

void Sharik::Awake() {
  rb = gameObject().GetComponent<Rigidbody2D>();

  const float s = Random::Range(0.5f, 1.0f);
  gameObject().SetLocalScale({s, s, s});

  moveSpeed = Random::Range(1.0f, 2.0f);

  // A template without colours keeps its sprite's own tint rather than reading past the list.
  if (!massivCvetov.empty()) {
    const Color cvet = massivCvetov[static_cast<std::size_t>(Random::Range(0, static_cast<int>(massivCvetov.size())))];
    if (auto* sr = gameObject().GetComponent<SpriteRenderer>()) sr->SetColor(cvet);
    if (GameObject* e = explosion.get())
      if (auto* pe = e->GetComponent<ParticleEffect>()) pe->SetStartColor(cvet);
  }
}

void Sharik::Start() {
  if (Camera* cam = Camera::main()) {
    const float w = cam->aspect() * cam->orthographicSize;
    boundary.xMin = -w;
    boundary.xMax = w;
  }
  const Vec2 skorost = gameObject().Up() * moveSpeed;
  if (Rigidbody2D* body = rb.get()) body->SetVelocity(skorost);
  currentSpeed = skorost.y;
  StartCoroutine(Evade());
}

Task Sharik::Evade() {
  co_await Wait(Random::Range(startWait.min, startWait.max));
  for (;;) {
    const float v = Random::Range(1.0f, dodge);
    // Always towards the middle line, so that a balloon at an edge comes back into the view.
    targetManeuver = gameObject().WorldPosition().x >= 0 ? -v : v;
    co_await Wait(Random::Range(maneuverTime.min, maneuverTime.max));
    targetManeuver = 0;
    co_await Wait(Random::Range(maneuverWait.min, maneuverWait.max));
  }
}

void Sharik::FixedUpdate() {
  Rigidbody2D* body = rb.get();
  if (!body) return;
  const float shag = smoothing * Time::fixedDeltaTime();
  float vx = body->velocity().x;
  const float raznica = targetManeuver - vx;
  if (std::fabs(raznica) <= shag) vx = targetManeuver;
  else vx += raznica > 0 ? shag : -shag;
  // The upward speed is restored every step, whatever else acts on the body.
  body->SetVelocity({vx, currentSpeed});
  Vec2 p = body->position();
  p.x = std::clamp(p.x, boundary.xMin, boundary.xMax);
  body->SetPosition(p);
}

void Sharik::NajaliSharik() {
  // A second touch in the same frame finds the balloon already gone.
  if (!Alive() || !gameObject().Alive()) return;
  if (GameObject* e = explosion.get()) {
    e->SetActive(true);
    e->SetParent(gameObject().parent(), true);
    Destroy(e, 0.2f);
  }
  Destroy(&gameObject());
}

}  // namespace zv
