#include "engine/sdl/Particles.h"

#include <algorithm>
#include <cmath>

namespace zv {
namespace {
// splitmix64: a small generator of its own, so that drawing never draws from the game's generator.
struct Rng {
  std::uint64_t s;
  std::uint64_t Next() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1u << 24); }
  float Range(float a, float b) { return a + (b - a) * Unit(); }
};
}  // namespace

void ParticleField::Emit(const PuffParams& p, double now, std::uint64_t seed) {
  if (p.count <= 0 || p.lifetime <= 0) return;
  Rng rng{seed};
  int n = std::min(p.count, 2000);
  for (int i = 0; i < n; ++i) {
    // Evenly round the circle with a little jitter, so that even a small puff looks round.
    float a = (static_cast<float>(i) + rng.Range(-0.4f, 0.4f)) / static_cast<float>(n) * 2 * kPi;
    Particle q;
    q.origin = p.origin;
    q.dir = {std::cos(a), std::sin(a)};
    q.speed = p.speed * rng.Range(0.5f, 1.f);
    q.size = p.size * rng.Range(0.7f, 1.3f);
    q.life = p.lifetime * rng.Range(0.75f, 1.f);
    q.color = p.colors.empty() ? p.color : p.colors[rng.Next() % p.colors.size()];
    q.gravity = p.gravity;
    q.born = now;
    particles_.push_back(q);
  }
}

void ParticleField::Expire(double now) {
  std::erase_if(particles_, [now](const Particle& q) { return now - q.born >= q.life; });
}

void ParticleField::Visit(double now, std::vector<ParticleView>& out) const {
  for (const Particle& q : particles_) {
    float age = static_cast<float>(now - q.born);
    if (age < 0 || age >= q.life) continue;
    float k = age / q.life;
    // Slowing to a stop at the end of its life: distance = v (t - t^2 / 2L).
    float d = q.speed * (age - age * age / (2 * q.life));
    ParticleView v;
    v.pos = {q.origin.x + q.dir.x * d, q.origin.y + q.dir.y * d - q.gravity * age * age / 2};
    v.size = q.size * (1 - 0.5f * k);
    v.color = q.color;
    v.color.a *= 1 - k;
    out.push_back(v);
  }
}

}  // namespace zv
