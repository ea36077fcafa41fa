// One engine frame with N balloons against the bare Box2D step of the same bodies, and the
// headless celebration of Find the letter against real time.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>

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

std::string TempPrefs() { return "/tmp/zoravik-bench-settings.json"; }

// Balloons spread over the view, rising; every frame is one physics step (0.02 s).
void BM_EngineFrameBalloons(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World w(TempPrefs());
  auto b = BuildSceneFromText(R"({"format":1,"objects":[{"name":"Main Camera","components":[{"type":"Camera"}]}]})", "bench");
  auto s = std::make_unique<SceneData>();
  s->name = "bench";
  s->roots = std::move(b.roots);
  w.engine->ReplaceScene(std::move(s));
  auto prefab = Assets::LoadPrefab("Prefabs/Sharik");
  if (!prefab) {
    state.SkipWithError("no balloon template");
    return;
  }
  for (int i = 0; i < n; ++i) Instantiate(prefab, {Random::Range(-8.f, 8.f), Random::Range(-60.f, -6.f), 0});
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

// The same bodies in a bare Box2D world: dynamic, no gravity, a sensor circle, rising straight up.
void BM_BareBox2DStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  b2World world(b2Vec2(0, -9.81f));
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-8, 8), y(-60, -6), s(0.5f, 1), v(1, 2);
  for (int i = 0; i < n; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.gravityScale = 0;
    def.fixedRotation = true;
    def.position.Set(x(rng), y(rng));
    b2Body* body = world.CreateBody(&def);
    b2CircleShape c;
    c.m_radius = 0.7f * s(rng);
    b2FixtureDef fd;
    fd.shape = &c;
    fd.isSensor = true;
    fd.density = 1;
    // As the balloon template: balloons don't meet each other.
    fd.filter.categoryBits = 2;
    fd.filter.maskBits = 0xFFFD;
    body->CreateFixture(&fd);
    body->SetLinearVelocity(b2Vec2(0, v(rng)));
  }
  for (int i = 0; i < 5; ++i) world.Step(Engine::kFixedStep, 8, 3);
  for (auto _ : state) world.Step(Engine::kFixedStep, 8, 3);
  state.counters["balloons"] = n;
  state.counters["contacts"] = world.GetContactCount();
  state.counters["proxies"] = world.GetProxyCount();
}
BENCHMARK(BM_BareBox2DStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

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
