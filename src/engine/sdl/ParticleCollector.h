#pragma once
// Particle effects, the one thing the window draws that no drawable adds to the frame: a puff lives
// on in the renderer's field after its effect (a burst balloon takes its effect with it).
#include <cstdint>
#include <unordered_map>

#include "engine/sdl/Particles.h"
#include "platform/Object.h"

namespace zv {

class Engine;

// Starts a puff when an effect becomes active (if it plays on waking) or is played, and forgets
// the effects that are gone.
class ParticleCollector {
 public:
  void Collect(Engine& engine, double now, ParticleField& field);

 private:
  struct Effect {
    bool running = false;
    std::uint32_t emitted = 0;
    std::uint32_t plays = 0;  // the effect's own count of Play calls, as last seen
    std::uint64_t seen = 0;
  };
  std::unordered_map<InstanceId, Effect> effects_;
  std::uint64_t pass_ = 0;
};

}  // namespace zv
