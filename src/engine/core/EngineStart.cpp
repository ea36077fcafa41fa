/*
 * Builds the settings, learning record, asset index and texts into one movable bundle, and reads
 * the first scene's file if asked. The services share a log that holds their lines until Release,
 * so reading can happen away from the thread that reports.
 */
#include "engine/core/EngineStart.h"

#include <ctime>

#include "engine/core/AssetIndex.h"
#include "engine/core/LearningRecord.h"
#include "engine/core/LocalizationTable.h"
#include "engine/core/PrefsStore.h"
#include "platform/OS.h"

namespace zv {

std::string FindAssetsRoot(const std::string& given);

// The lock is let go before Debug::Log is called, so a slow report does not block other threads.
void HeldLog::operator()(const std::string& line) {
  {
    std::lock_guard lock(mutex_);
    if (!released_) {
      held_.push_back(line);
      return;
    }
  }
  Debug::Log(line);
}

void HeldLog::Release() {
  std::vector<std::string> held;
  {
    // Flag and swap share one lock, so no line can slip into held_ after it was emptied.
    std::lock_guard lock(mutex_);
    released_ = true;
    held.swap(held_);
  }
  for (const std::string& line : held) Debug::Log(line);
}

// Defined here because the header only declares the service types, and destroying their
// unique_ptrs needs the full ones.
EngineStart::EngineStart() = default;
EngineStart::EngineStart(EngineStart&&) noexcept = default;
EngineStart& EngineStart::operator=(EngineStart&&) noexcept = default;
EngineStart::~EngineStart() = default;

EngineStart ReadEngineStart(EngineOptions options, const std::string& firstScene) {
  EngineStart s;
  s.options = std::move(options);
  EngineOptions& o = s.options;
  o.assetsRoot = FindAssetsRoot(o.assetsRoot);
  s.log = std::make_shared<HeldLog>();
  // Captures the shared pointer by value, so the log lives as long as any service keeps it.
  auto log = [held = s.log](const std::string& line) { (*held)(line); };
  s.prefs = std::make_unique<PrefsStore>(o.prefsFile.empty() ? PrefsStore::DefaultFile() : o.prefsFile, log);
  s.record = std::make_unique<LearningRecord>(LearningRecord::FileFor(s.prefs->file()), log, PrefsFiles::System(),
                                              o.clockStart ? *o.clockStart : static_cast<std::int64_t>(std::time(nullptr)));
  s.assets = std::make_unique<AssetIndex>(o.assetsRoot, log);
  s.strings = std::make_unique<LocalizationTable>();
  s.strings->Load(o.assetsRoot + "/strings/strings.json", log);
  if (firstScene.empty()) return s;
  s.firstScene = firstScene;
  s.list = SceneSystem::ReadList(o.assetsRoot);
  for (const std::string& name : s.list.names)
    if (name == firstScene) {
      s.scene = ReadSceneFile(SceneSystem::FileOf(o.assetsRoot, firstScene), firstScene + ".json");
      s.sceneRead = true;
      break;
    }
  return s;
}

}  // namespace zv
