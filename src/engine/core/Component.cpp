#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"
#include "platform/Component.h"

namespace zv {

Component::~Component() = default;

// The base versions mark the component, so that the engine stops calling them.
void Component::Update() { noUpdate = true; }
void Component::FixedUpdate() { noFixedUpdate = true; }

bool Component::Running() const { return !destroyed && enabled_ && object_ && object_->activeInHierarchy(); }

void Component::StartCoroutine(Task t) {
  if (destroyed || !Engine::Exists()) return;
  Engine::Get().scheduler().Start(this, std::move(t));
}

void Component::StopAllCoroutines() {
  if (Engine::Exists()) Engine::Get().scheduler().StopAll(this);
}

void Component::Invoke(std::function<void()> fn, float seconds) {
  if (destroyed || !Engine::Exists()) return;
  Engine::Get().scheduler().Invoke(this, std::move(fn), Engine::Get().now() + seconds);
}

}  // namespace zv
