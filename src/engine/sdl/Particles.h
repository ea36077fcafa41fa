#pragma once
// Particle puffs. A puff is made when a particle effect's object becomes active and lives on its own
// until its particles die, even if the object goes first (a burst balloon takes its effect with it).
// Where a particle is at time t is a formula of t, not a sum of steps, so a frame shows the same
// picture whatever frame rate led to it.
#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace zv {

struct PuffParams {
  Vec2 origin;          // world
  Color color;
  int count = 16;
  float lifetime = 0.2f;
  float speed = 2;      // world units per second at the start
  float size = 0.15f;   // world units across at the start
  float gravity = 0;    // world units per second squared, downwards
  std::vector<Color> colors;  // each particle one of these, if any, else `color`
};

struct ParticleView {
  Vec2 pos;     // world
  float size;   // world units across
  Color color;
};

class ParticleField {
 public:
  // `seed` makes the puff's scatter repeat from run to run.
  void Emit(const PuffParams& p, double now, std::uint64_t seed);
  // Forgets the particles that have died by `now`.
  void Expire(double now);
  // The living particles at `now`.
  void Visit(double now, std::vector<ParticleView>& out) const;
  bool empty() const { return particles_.empty(); }
  void Clear() { particles_.clear(); }
  std::size_t size() const { return particles_.size(); }

 private:
  struct Particle {
    Vec2 origin, dir;
    float speed, size, life, gravity;
    Color color;
    double born;
  };
  std::vector<Particle> particles_;
};

}  // namespace zv
