#pragma once
// The by-path asset store: root/resources/ is walked once, and assets are then found by their path
// relative to it, without extension and without regard to letter case ("Sound/x-ray fish").
// Loaded assets are cached, so one asset is one shared object however often it is asked for.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/Assets.h"

namespace zv {

class AssetIndex {
 public:
  using LogFn = std::function<void(const std::string&)>;
  enum class Kind { Sprite, Clip, Prefab, Animator };

  // `root` holds scenes/, resources/ and strings/. An empty `log` reports nothing.
  AssetIndex(std::string root, LogFn log);

  const std::string& root() const { return root_; }
  // Walks resources/ again, for files that came after the first walk (the browser fetches a
  // scene's files when it is first opened). What is loaded stays loaded. Main thread only, with no
  // background scene load building.
  void Rescan();
  // The file of the asset, or "" when there is none.
  std::string Find(const std::string& path, Kind kind) const;

  // Null when missing (silently) or unreadable (reported once).
  SpriteRef Sprite(const std::string& path);
  ClipRef Clip(const std::string& path);
  PrefabRef Prefab(const std::string& path);

  // An asset that a module of the engine reads itself (animator assets, *.anim.json): its file is
  // found as the others are, `load` runs once for it, and what it gives (null for a broken file,
  // which `load` reports) is kept here for the run. Null, and nothing kept, when there is no file.
  using Loaded = std::shared_ptr<const void>;
  Loaded Parsed(const std::string& path, Kind kind, const std::function<Loaded(const std::string& file)>& load);

  // The lookup key of a path: ASCII letters lowered, '\' as '/'.
  static std::string Key(const std::string& path);

 private:
  void Index();
  SpriteRef LoadSprite(const std::string& path, const std::string& file);
  ClipRef LoadClip(const std::string& path, const std::string& file);
  PrefabRef LoadPrefab(const std::string& path, const std::string& file);

  struct Entry {
    std::string file;
    int rank = 0;  // which extension, when one path has several files
  };
  std::string root_;
  LogFn log_;
  std::unordered_map<std::string, Entry> files_[4];  // by Kind, then by Key(path)

  // Loads may come from a background scene load; the index itself is read-only after construction.
  std::mutex mutex_;
  std::unordered_map<std::string, SpriteRef> sprites_;  // null entries remember a failure
  std::unordered_map<std::string, ClipRef> clips_;
  std::unordered_map<std::string, PrefabRef> prefabs_;
  std::unordered_map<std::string, Loaded> parsed_[4];
};

}  // namespace zv
