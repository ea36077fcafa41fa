/*
 * Gives tests temp folders and files, an engine they step by hand, and a run of the whole program
 * inside the test process. In the fixture, trace lines go from the sink into a list of strings
 * that Trace parses on request, and input goes to the backend, where it waits for a frame to run.
 * Time there comes from the frame counter alone, so nothing moves until Frames or RunUntil is
 * called. Start must come before any scene load, and a scene with a camera before any pointer
 * input.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "catalogue/ImenaKartinok.h"
#include "app/App.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Trace.h"
#include "platform/Component.h"
#include "support/EngineFixture.h"
#include "support/Headless.h"
#include "app/SystemComponents.h"

namespace zvtest {
namespace {
// Runs that choose no language start in the locale's: make that English whatever the developer's
// locale is, so that tests mean the same everywhere. Tests of the locale set their own.
const bool kLocalePinned = [] {
  // The last argument replaces a value that is already set, and LC_ALL outranks LANG and the other
  // LC_ variables.
  setenv("LC_ALL", "C.UTF-8", 1);
  return true;
}();
}  // namespace

TempDir::TempDir() {
  // mkdtemp writes the chosen name over the six X's, so it needs a writable, null-ended copy.
  std::string tmpl = testing::TempDir() + "zv-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  const char* p = mkdtemp(buf.data());
  path_ = p ? p : testing::TempDir();
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// A file stream does not create folders, so the parents are made first; the unnamed stream closes
// at the end of its statement, so the text can be read back at once.
void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as "", just like an empty one.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// These four options are overwritten here, so a subclass with deferStart must change them after
// this call and then call Start itself.
void EngineFixture::SetUp() {
  options.seeded = true;
  options.seed = 1;
  options.prefsFile = tmp.File("settings.json");
  options.language = "English";
  if (!deferStart) Start();
}

// The sink is set first so that lines traced while the engine is built and the list loads are
// kept.
void EngineFixture::Start() {
  zv::RegisterSystemComponents();
  zv::trace::SetSink([this](const std::string& l) { lines_.push_back(l); });
  backend_ = std::make_unique<zv::HeadlessBackend>();
  engine_ = std::make_unique<zv::Engine>(*backend_, options);
  engine_->scenes().LoadList(engine_->options().assetsRoot);
}

// The engine was built on a reference to the backend, so it goes first. The sink captures this
// fixture and must be cleared before the fixture dies.
void EngineFixture::TearDown() {
  engine_.reset();
  backend_.reset();
  zv::trace::SetSink(nullptr);
}

void EngineFixture::LoadScene(const std::string& name) {
  auto s = engine_->scenes().Build(name);
  ASSERT_TRUE(s) << "scene " << name << " did not build";
  engine_->ReplaceScene(std::move(s));
}

void EngineFixture::LoadSceneText(const std::string& json, const std::string& name) {
  auto b = zv::BuildSceneFromText(json, name + ".json");
  ASSERT_TRUE(b.ok()) << (b.errors.empty() ? "" : b.errors.front());
  auto s = std::make_unique<zv::SceneData>();
  s->name = name;
  s->index = -1;
  s->roots = std::move(b.roots);
  engine_->ReplaceScene(std::move(s));
}

// frame_ is the next frame to run: after Frames(3) on a new fixture, times 0, 1/60 and 2/60 have
// run and now() gives 0.05.
void EngineFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) engine_->Frame(static_cast<double>(frame_++) / 60.0);
}

// The frame at t itself is run too: RunUntil(0.05) from the start runs frames 0 to 3. The 1e-9
// keeps rounding from dropping that last one.
void EngineFixture::RunUntil(double t) {
  while (static_cast<double>(frame_) / 60.0 <= t + 1e-9) engine_->Frame(static_cast<double>(frame_++) / 60.0);
}

// Press and release are both queued before a frame runs; the caller must run it, as TapAt does.
void EngineFixture::Tap(zv::Vec2 world) {
  zv::Camera* cam = zv::Camera::main();
  ASSERT_NE(cam, nullptr) << "no camera in the scene";
  zv::InputEvent e;
  e.kind = zv::InputEvent::Pointer;
  e.screen = cam->WorldToScreenPoint({world.x, world.y, 0});
  e.pointer = zv::RawPointer::Down;
  backend_->Push(e);
  e.pointer = zv::RawPointer::Up;
  backend_->Push(e);
}

// EXPECT rather than ASSERT, which can only be used in functions returning void.
zv::Vec3 EngineFixture::At(const std::string& path) {
  zv::GameObject* o = zv::FindObject(path);
  EXPECT_TRUE(o) << path;
  return o ? o->WorldPosition() : zv::Vec3{};
}

void EngineFixture::TapAt(const std::string& path) {
  const zv::Vec3 p = At(path);
  Tap({p.x, p.y});
  Frames(1);
}

void EngineFixture::Push(zv::RawPointer p, zv::Vec3 world) {
  zv::InputEvent e;
  e.kind = zv::InputEvent::Pointer;
  e.pointer = p;
  e.screen = zv::Camera::main()->WorldToScreenPoint(world);
  backend_->Push(e);
}

void EngineFixture::Drag(const std::string& from, const std::string& to) {
  const zv::Vec3 a = At(from), b = At(to);
  Push(zv::RawPointer::Down, a);
  // The press shares a frame with the first move. For x from 0 to 8 the moves land on 2, 4, 6 and
  // 8.
  for (int i = 1; i <= 4; ++i) {
    const float k = static_cast<float>(i) / 4;
    Push(zv::RawPointer::Move, {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, 0});
    Frames(1);
  }
  Push(zv::RawPointer::Up, b);
  Frames(1);
  RunUntil(now() + 0.8);
}

std::vector<nlohmann::json> EngineFixture::Trace(const std::string& ev) const {
  std::vector<nlohmann::json> out;
  for (auto& l : lines_) {
    auto j = nlohmann::json::parse(l);
    if (ev.empty() || j["ev"] == ev) out.push_back(std::move(j));
  }
  return out;
}

std::vector<nlohmann::json> Run::Events(const std::string& ev) const {
  std::vector<nlohmann::json> out;
  for (auto& j : trace)
    if (j["ev"] == ev) out.push_back(j);
  return out;
}

// The contains test must come before the lookup, since reading a missing key of a const object is
// undefined. A number never matches, even if it prints as `value`.
std::vector<nlohmann::json> Run::Events(const std::string& ev, const std::string& key, const std::string& value) const {
  std::vector<nlohmann::json> out;
  for (auto& j : trace)
    if (j["ev"] == ev && j.contains(key) && j[key].is_string() && j[key] == value) out.push_back(j);
  return out;
}

// The temp folder goes when this returns, so the trace is read into the result first.
Run RunHeadless(std::vector<std::string> args, const std::string& script) {
  TempDir dir;
  bool havePrefs = false;
  for (auto& a : args) havePrefs = havePrefs || a == "--prefs";
  if (!havePrefs) {
    args.push_back("--prefs");
    args.push_back(dir.File("settings.json"));
  }
  if (!script.empty()) {
    WriteFile(dir.File("input.txt"), script);
    args.push_back("--script");
    args.push_back(dir.File("input.txt"));
  }
  args.push_back("--headless");
  args.push_back("--trace");
  args.push_back(dir.File("trace.jsonl"));
  Run run;
  zv::AppOptions o;
  std::string err;
  // Bad arguments end here with code 2 and the parser's message, before the program is started.
  if (!zv::ParseArgs(args, o, err)) {
    run.exitCode = 2;
    run.stderrText = err;
    return run;
  }
  // As a fresh process: the shared picture list in its starting order.
  zv::ImenaKartinok::ResetForTests();
  testing::internal::CaptureStderr();
  run.exitCode = zv::RunApp(o);
  run.stderrText = testing::internal::GetCapturedStderr();
  run.traceText = ReadFile(dir.File("trace.jsonl"));
  std::istringstream in(run.traceText);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) run.trace.push_back(nlohmann::json::parse(line));
  return run;
}

}  // namespace zvtest
