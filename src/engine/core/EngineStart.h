#pragma once
// What the engine reads before its first frame: the settings, the record of learning, the asset
// index and the texts, and, when the first scene is named, the scene list and that scene's file.
// None of it needs the window: a window run reads it on another thread while the window opens
// (app/WindowLoop.cpp), and the engine takes it read. Whatever the reading reports is held and
// reported where the engine would report it had it read the files itself: the services' faults as
// the engine is made, the scenes' as it boots. So a run reports the same lines, in the same order,
// whichever thread read its files.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneSystem.h"

namespace zv {

// Reports held until Release, then passed on as they come (from any thread): the log of the
// services read ahead, which keep it for their later reports.
class HeldLog {
 public:
  void operator()(const std::string& line);
  // Reports the held lines in order (Debug::Log); later ones go straight there.
  void Release();

 private:
  std::mutex mutex_;
  std::vector<std::string> held_;
  bool released_ = false;
};

struct EngineStart {
  EngineStart();
  EngineStart(EngineStart&&) noexcept;
  EngineStart& operator=(EngineStart&&) noexcept;
  ~EngineStart();

  EngineOptions options;  // with the assets root found
  std::shared_ptr<HeldLog> log;
  std::unique_ptr<PrefsStore> prefs;
  std::unique_ptr<LearningRecord> record;
  std::unique_ptr<AssetIndex> assets;
  std::unique_ptr<LocalizationTable> strings;
  // Read ahead when firstScene is named: the list, and the scene's file when the list has it.
  std::string firstScene;
  SceneListFile list;
  bool sceneRead = false;
  SceneDocument scene;
};

// Reads all of it (on any thread; it touches no engine). An empty `firstScene`: no scene ahead.
EngineStart ReadEngineStart(EngineOptions options, const std::string& firstScene = "");

}  // namespace zv
