// One engine frame with N balloons against the bare Box2D step of the same bodies, and the
// headless celebration of Find the letter against real time.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "BenchProcess.h"
#include "engine/core/Engine.h"
#include "engine/core/PhysicsWorld.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Trace.h"
#include "engine/headless/HeadlessBackend.h"
#include "games/NaidiBukvu/NaidiBukvuController.h"
#include "platform/Assets.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "app/SystemComponents.h"

namespace {
using namespace zv;

struct World {
  HeadlessBackend backend;
  std::unique_ptr<Engine> engine;
  explicit World(const std::string& prefs) {
    RegisterSystemComponents();
    EngineOptions o;
    o.seeded = true;
    o.seed = 7;
    o.prefsFile = prefs;
    engine = std::make_unique<Engine>(backend, o);
    engine->scenes().LoadList(engine->options().assetsRoot);
  }
};

std::string TempPrefs() { return zvbench::TempPath("settings.json"); }

// A scene with only a camera, and n balloons spread below the view; false (the benchmark skipped)
// without the balloon's template.
bool SpawnBalloons(World& w, int n, benchmark::State& state) {
  auto b = BuildSceneFromText(R"({"format":1,"objects":[{"name":"Main Camera","components":[{"type":"Camera"}]}]})", "bench");
  auto s = std::make_unique<SceneData>();
  s->name = "bench";
  s->roots = std::move(b.roots);
  w.engine->ReplaceScene(std::move(s));
  auto prefab = Assets::LoadPrefab("Prefabs/Sharik");
  if (!prefab) {
    state.SkipWithError("no balloon template");
    return false;
  }
  for (int i = 0; i < n; ++i) Instantiate(prefab, {Random::Range(-8.f, 8.f), Random::Range(-60.f, -6.f), 0});
  return true;
}

// Balloons spread over the view, rising; every frame is one physics step (0.02 s).
void BM_EngineFrameBalloons(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World w(TempPrefs());
  if (!SpawnBalloons(w, n, state)) return;
  double t = 0;
  for (int i = 0; i < 5; ++i) w.engine->Frame(t += Engine::kFixedStep);
  double box2dMs = 0;
  for (auto _ : state) {
    w.engine->Frame(t += Engine::kFixedStep);
    box2dMs += w.engine->physics().world().GetProfile().step;
  }
  state.counters["balloons"] = n;
  // The Box2D step inside those frames, on the same bodies: the engine's share is the rest.
  state.counters["box2d_us"] = benchmark::Counter(box2dMs * 1000, benchmark::Counter::kAvgIterations);
  state.counters["contacts"] = w.engine->physics().world().GetContactCount();
  state.counters["proxies"] = w.engine->physics().world().GetProxyCount();
}
BENCHMARK(BM_EngineFrameBalloons)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same bodies in a bare Box2D world, doing each step what a balloon does (Sharik::FixedUpdate):
// dynamic, no gravity, a sensor circle that meets no other balloon; its upward speed set again every
// step, its sideways speed eased towards a swerve that changes now and then, its x kept in the view.
class BareBalloons {
 public:
  explicit BareBalloons(int n) : world_(b2Vec2(0, -9.81f)) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-8, 8), y(-60, -6), s(0.5f, 1), v(1, 2);
    for (int i = 0; i < n; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.gravityScale = 0;
      def.fixedRotation = true;
      def.position.Set(x(rng), y(rng));
      Balloon b;
      b.body = world_.CreateBody(&def);
      b2CircleShape c;
      c.m_radius = 0.7f * s(rng);
      b2FixtureDef fd;
      fd.shape = &c;
      fd.isSensor = true;
      fd.density = 1;
      // As the balloon template: balloons don't meet each other.
      fd.filter.categoryBits = 2;
      fd.filter.maskBits = 0xFFFD;
      b.body->CreateFixture(&fd);
      b.speed = v(rng);
      b.stepsLeft = 10 + static_cast<int>(rng() % 50);
      b.swerve = 1 + static_cast<float>(rng() % 200) / 100;
      balloons_.push_back(b);
    }
  }
  void Step() {
    constexpr float kShag = 5 * Engine::kFixedStep;  // smoothing 5 units/s^2
    constexpr float kHalfWidth = 1.6f * 5;           // the view's half width at aspect 1.6, size 5
    for (Balloon& b : balloons_) {
      // The swerve's timer: towards the middle for a while, then straight up for a while.
      if (--b.stepsLeft <= 0) {
        b.target = b.target != 0 ? 0 : (b.body->GetPosition().x >= 0 ? -b.swerve : b.swerve);
        b.stepsLeft = 25 + (b.stepsLeft & 31);
      }
      float vx = b.body->GetLinearVelocity().x;
      float d = b.target - vx;
      vx = std::fabs(d) <= kShag ? b.target : vx + (d > 0 ? kShag : -kShag);
      b.body->SetLinearVelocity(b2Vec2(vx, b.speed));
      b2Vec2 p = b.body->GetPosition();
      float cx = std::clamp(p.x, -kHalfWidth, kHalfWidth);
      if (cx != p.x) b.body->SetTransform(b2Vec2(cx, p.y), b.body->GetAngle());
    }
    world_.Step(Engine::kFixedStep, 8, 3);
  }
  b2World& world() { return world_; }

 private:
  struct Balloon {
    b2Body* body = nullptr;
    float speed = 0, swerve = 0, target = 0;
    int stepsLeft = 0;
  };
  b2World world_;
  std::vector<Balloon> balloons_;
};

void BM_BareBox2DStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BareBalloons bare(n);
  for (int i = 0; i < 5; ++i) bare.Step();
  for (auto _ : state) bare.Step();
  state.counters["balloons"] = n;
  state.counters["contacts"] = bare.world().GetContactCount();
  state.counters["proxies"] = bare.world().GetProxyCount();
}
BENCHMARK(BM_BareBox2DStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The two side by side in one run, a frame of each in turn, so that a drift of the machine's speed
// moves both: `ratio` is the engine's frame over the bare world's step.
void BM_BalloonsEngineOverBare(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World w(TempPrefs());
  if (!SpawnBalloons(w, n, state)) return;
  BareBalloons bare(n);
  double t = 0;
  for (int i = 0; i < 5; ++i) {
    w.engine->Frame(t += Engine::kFixedStep);
    bare.Step();
  }
  using Clock = std::chrono::steady_clock;
  std::vector<double> engineUs, bareUs;
  for (auto _ : state) {
    auto t0 = Clock::now();
    w.engine->Frame(t += Engine::kFixedStep);
    auto t1 = Clock::now();
    bare.Step();
    auto t2 = Clock::now();
    engineUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    bareUs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  double e = median(engineUs), bw = median(bareUs);
  state.counters["balloons"] = n;
  state.counters["engine_us"] = e;
  state.counters["bare_us"] = bw;
  state.counters["ratio"] = bw > 0 ? e / bw : 0;
  std::printf("%d balloons: engine frame %.1f us, bare Box2D step %.1f us (medians), ratio %.2f\n", n, e, bw,
              bw > 0 ? e / bw : 0);
}
BENCHMARK(BM_BalloonsEngineOverBare)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Ten minutes of the balloons that follow the tenth right answer, at 60 frames a second.
void BM_HeadlessCelebration(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    World w(TempPrefs());
    auto scene = w.engine->scenes().Build("NaidiBukvu");
    if (!scene) {
      state.SkipWithError("NaidiBukvu did not build");
      return;
    }
    w.engine->ReplaceScene(std::move(scene));
    auto* ctl = FindObject("Controller")->GetComponent<NaidiBukvuController>();
    std::uint64_t frame = 0;
    // Play the ten rounds right (the guard ignores taps while a round sets up or is judged).
    while (ctl->Schetchik() < 10 && frame < 60 * 600) {
      w.engine->Frame(static_cast<double>(frame++) / 60);
      ctl->NajaliNaRamku(ctl->PravilnayaKartochka());
    }
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    std::uint64_t end = frame + 60 * 600;
    while (frame < end) w.engine->Frame(static_cast<double>(frame++) / 60);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["times_real_time"] = 600.0 / wall;
  }
}
BENCHMARK(BM_HeadlessCelebration)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
