// Particle puffs: where they are depends on the time asked about, not on how frames led there.
#include "engine/sdl/Particles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using zv::ParticleField;
using zv::ParticleView;
using zv::PuffParams;

PuffParams Puff() {
  PuffParams p;
  p.origin = {1, 2};
  p.color = {1, 0.5f, 0, 1};
  p.count = 24;
  p.lifetime = 0.2f;
  p.speed = 3;
  p.size = 0.2f;
  return p;
}

std::vector<ParticleView> At(const ParticleField& f, double t) {
  std::vector<ParticleView> v;
  f.Visit(t, v);
  return v;
}

// A puff has its count of particles, starting at its origin in its colour, spreading out, fading,
// and gone after its lifetime.
TEST(ParticlesTest, PuffSpreadsFadesAndEnds) {
  ParticleField f;
  f.Emit(Puff(), 10, 42);
  auto start = At(f, 10);
  ASSERT_EQ(start.size(), 24u);
  for (auto& p : start) {
    EXPECT_FLOAT_EQ(p.pos.x, 1);
    EXPECT_FLOAT_EQ(p.pos.y, 2);
    EXPECT_FLOAT_EQ(p.color.r, 1);
    EXPECT_FLOAT_EQ(p.color.g, 0.5f);
    EXPECT_FLOAT_EQ(p.color.a, 1);
  }
  auto mid = At(f, 10.1);
  float minDist = 1e9f, maxAlpha = 0;
  for (auto& p : mid) {
    minDist = std::min(minDist, std::hypot(p.pos.x - 1, p.pos.y - 2));
    maxAlpha = std::max(maxAlpha, p.color.a);
  }
  EXPECT_GT(minDist, 0.05f);
  EXPECT_LT(maxAlpha, 0.9f);
  // Directions go all round: the puff's middle stays near its origin.
  double sx = 0, sy = 0;
  for (auto& p : mid) {
    sx += p.pos.x - 1;
    sy += p.pos.y - 2;
  }
  EXPECT_NEAR(sx / mid.size(), 0, 0.05);
  EXPECT_NEAR(sy / mid.size(), 0, 0.05);
  EXPECT_TRUE(At(f, 10.2).empty());
  f.Expire(10.2);
  EXPECT_TRUE(f.empty());
}

// The same seed gives the same puff; looking at the same time after different frame steps gives
// the same picture.
TEST(ParticlesTest, RepeatableAndIndependentOfFrameSteps) {
  ParticleField a, b;
  a.Emit(Puff(), 0, 7);
  b.Emit(Puff(), 0, 7);
  for (double t = 0; t < 0.12; t += 1.0 / 144) b.Expire(t);
  auto va = At(a, 0.12), vb = At(b, 0.12);
  ASSERT_EQ(va.size(), vb.size());
  for (std::size_t i = 0; i < va.size(); ++i) {
    EXPECT_EQ(va[i].pos, vb[i].pos);
    EXPECT_EQ(va[i].size, vb[i].size);
  }
  ParticleField c;
  c.Emit(Puff(), 0, 8);
  EXPECT_NE(At(c, 0.12)[0].pos, va[0].pos);
}

// A win effect: confetti in the colours given, every one used, falling under gravity, while a
// puff without gravity stays centred on its origin.
TEST(ParticlesTest, ConfettiTakeTheirColoursAndFall) {
  PuffParams p = Puff();
  p.count = 60;
  p.lifetime = 2;
  p.gravity = 4;
  p.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  ParticleField f;
  f.Emit(p, 0, 3);
  auto v = At(f, 1.5);
  ASSERT_EQ(v.size(), 60u);
  int seen[3] = {0, 0, 0};
  double sy = 0;
  for (auto& q : v) {
    int k = q.color.r > 0.5f ? 0 : q.color.g > 0.5f ? 1 : 2;
    ++seen[k];
    EXPECT_FLOAT_EQ(q.color.r + q.color.g + q.color.b, 1) << "one of the colours given";
    sy += q.pos.y - p.origin.y;
  }
  for (int n : seen) EXPECT_GT(n, 5);
  // Half of g t^2 at 1.5 s is 4.5 units down; the spread around the circle cancels out.
  EXPECT_NEAR(sy / v.size(), -4.5, 0.3);
}

}  // namespace
