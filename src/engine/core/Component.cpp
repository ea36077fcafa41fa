/*
 * Ties a component to the running engine: enable changes, coroutines and delayed calls are passed
 * on to it, and nothing is passed on when no engine exists.
 */
#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"
#include "platform/Component.h"

namespace zv {

Component::~Component() = default;

// The base versions mark the component, so that the engine stops calling them.
void Component::Update() { noUpdate_ = true; }
void Component::FixedUpdate() { noFixedUpdate_ = true; }

bool Component::Running() const { return Alive() && enabled_ && object_ && object_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  // Stored before the engine is told, because SyncEnabled compares Running() with what the
  // component was last told.
  enabled_ = on;
  if (Engine::Exists()) Engine::Get().SyncEnabled(this);
}

void Component::StartCoroutine(Task t) {
  if (!Alive() || !Engine::Exists()) return;
  Engine::Get().scheduler().Start(this, std::move(t));
}

void Component::StopAllCoroutines() {
  if (Engine::Exists()) Engine::Get().scheduler().StopAll(this);
}

void Component::Invoke(std::function<void()> fn, float seconds) {
  if (!Alive() || !Engine::Exists()) return;
  // The delay becomes a point on the engine's clock: 2 seconds asked for at 5 fall due at 7.
  Engine::Get().scheduler().Invoke(this, std::move(fn), Engine::Get().now() + seconds);
}

}  // namespace zv
