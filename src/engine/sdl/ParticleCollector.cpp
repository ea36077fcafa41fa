/*
 * Compares each living particle effect with what the last pass saw of it and turns the differences
 * into puffs in the field.
 */
#include "engine/sdl/ParticleCollector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentLists.h"
#include "engine/core/Engine.h"
#include "platform/Rendering.h"

namespace zv {

void ParticleCollector::Collect(Engine& engine, double now, ParticleField& field) {
  ++pass_;
  for (const auto& entry : engine.components().Of<ParticleEffect>(engine)) {
    auto* pe = static_cast<ParticleEffect*>(entry.component);
    if (!pe->Alive()) continue;
    GameObject& o = pe->gameObject();
    Effect& e = effects_[pe->GetInstanceId()];
    bool running = o.activeInHierarchy() && pe->enabled();
    // Several plays between two passes make one puff, and the count is taken over even while the
    // effect is inactive, so those plays start nothing later.
    bool played = pe->plays() != e.plays;
    e.plays = pe->plays();
    if (running && ((!e.running && pe->playOnAwake) || played)) {
      PuffParams p;
      p.origin = o.WorldPosition().xy();
      p.color = pe->startColor;
      p.count = pe->count;
      p.lifetime = pe->lifetime;
      p.speed = pe->speed;
      p.gravity = pe->gravity;
      p.colors = pe->colors;
      Vec3 s = o.WorldScale();
      p.size = pe->size * std::max(std::fabs(s.x), std::fabs(s.y));
      // The running count gives each puff of one effect its own seed, hence its own scatter.
      field.Emit(p, now, pe->GetInstanceId() * 0x9E3779B97F4A7C15ull + e.emitted++);
    }
    e.running = running;
    e.seen = pass_;
  }
  std::erase_if(effects_, [&](const auto& kv) { return kv.second.seen != pass_; });
}

}  // namespace zv
