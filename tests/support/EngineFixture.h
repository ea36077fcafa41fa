#pragma once
// A headless engine on a virtual clock, driven frame by frame from a test.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TweenSystem.h"
#include "engine/headless/HeadlessBackend.h"
#include "platform/Rendering.h"
#include "support/Timing.h"

namespace zvtest {

// A fresh folder under the test temp dir, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Options to change before the engine starts (call from SetUp of a subclass, before Start()).
  zv::EngineOptions options;
  // Starts the engine; SetUp calls it with the defaults unless `deferStart` is set.
  void Start();
  bool deferStart = false;

  zv::Engine& engine() { return *engine_; }
  zv::HeadlessBackend& backend() { return *backend_; }

  // Loads a scene from the assets' scene list, or from JSON text, at once.
  void LoadScene(const std::string& name);
  void LoadSceneText(const std::string& json, const std::string& name = "Test");
  // Runs frames at 60 per second of game clock.
  void Frames(int n);
  void RunUntil(double t);
  double now() const { return frame_ / 60.0; }
  // Press and release at a world point, in the next frame.
  void Tap(zv::Vec2 world);
  // An object's world position by path; a failure, and the origin, when there is none.
  zv::Vec3 At(const std::string& path);
  // A tap on an object, then one frame.
  void TapAt(const std::string& path);
  // One pointer event at a world point, in the next frame.
  void Push(zv::RawPointer p, zv::Vec3 world);
  // A finger from one object to another in steps, let go over the second; then the fly-back's time.
  void Drag(const std::string& from, const std::string& to);

  // Trace lines so far, all of them or those of one event type.
  std::vector<nlohmann::json> Trace(const std::string& ev = "") const;
  void ClearTrace() { lines_.clear(); }

  TempDir tmp;

 private:
  std::unique_ptr<zv::HeadlessBackend> backend_;
  std::unique_ptr<zv::Engine> engine_;
  std::vector<std::string> lines_;
  std::uint64_t frame_ = 0;
};

}  // namespace zvtest
