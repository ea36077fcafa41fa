#pragma once
// The by-path asset store: assets are found by their path relative to root/resources/, without
// extension and without regard to letter case ("Sound/x-ray fish"). A folder is read once, when a
// path first looks into it: a start that needs a few folders does not pay for all of them.
// Loaded assets are cached, so one asset is one shared object however often it is asked for.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Assets.h"

namespace zv {

class AssetIndex {
 public:
  using LogFn = std::function<void(const std::string&)>;
  enum class Kind { Sprite, Clip, Prefab, Animator };

  // `root` holds scenes/, resources/ and strings/. An empty `log` reports nothing.
  AssetIndex(std::string root, LogFn log);

  const std::string& root() const { return root_; }
  // Forgets what was read of resources/, for files that came after it (the browser fetches a
  // scene's files when it is first opened): folders are read again as they are looked into. What is
  // loaded stays loaded. Main thread only, with no background scene load building.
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

  // Pictures are refused past these, from their headers, before anything is decoded: a side, the
  // pixels of a bitmap, and an SVG's bytes, elements and path segments. The rasteriser cannot be
  // stopped once it has started, and its time grows faster than its segments: at these limits a
  // picture made to be slow takes a few seconds (the asset tools keep ours under the light bars below).
  static constexpr long long kMaxPictureSide = 16384;
  static constexpr long long kMaxPicturePixels = 4096LL * 4096;
  static constexpr std::uintmax_t kMaxSvgBytes = 1 << 20;
  static constexpr long long kMaxSvgElements = 1000;
  static constexpr long long kMaxSvgSegments = 4000;
  // Past these an SVG may take longer than a frame to draw (Sprite::heavy): it is drawn in the
  // background, and shows when it is ready.
  static constexpr long long kLightSvgElements = 100;
  static constexpr long long kLightSvgSegments = 1000;

  // Why `path`, read from a file, cannot name an asset (empty when it can): an asset's path is
  // inside resources/, so it neither starts at the root nor climbs out with "..".
  static std::string PathFault(const std::string& path);

  // The lookup key of a path: ASCII letters lowered, '\' as '/'.
  static std::string Key(const std::string& path);

 private:
  struct Folder;
  // The folder whose key (lowered, with a trailing '/'; "" for resources/ itself) is `key`, read if
  // it was not yet; null when there is none. Under indexMutex_.
  Folder* Listed(const std::string& key) const;
  void List(Folder& folder) const;
  // One file found: `rel` its path under resources/, `file` the whole of it.
  void Add(const std::string& rel, const std::string& file) const;
  SpriteRef LoadSprite(const std::string& path, const std::string& file);
  ClipRef LoadClip(const std::string& path, const std::string& file);
  PrefabRef LoadPrefab(const std::string& path, const std::string& file);

  struct Entry {
    std::string file;
    int rank = 0;  // which extension, when one path has several files
  };
  struct Folder {
    std::vector<std::string> dirs;  // under resources/, with a trailing '/': several when names differ in case
    bool listed = false;
  };
  std::string root_;
  std::string resources_;
  LogFn log_;
  // Filled as folders are read, which Find may do from any thread: under indexMutex_.
  mutable std::mutex indexMutex_;
  mutable std::unordered_map<std::string, Folder> folders_;     // by key, as Listed
  mutable std::unordered_map<std::string, Entry> files_[4];     // by Kind, then by Key(path)

  // Loads may come from a background scene load.
  std::mutex mutex_;
  std::unordered_map<std::string, SpriteRef> sprites_;  // null entries remember a failure
  std::unordered_map<std::string, ClipRef> clips_;
  std::unordered_map<std::string, PrefabRef> prefabs_;
  std::unordered_map<std::string, Loaded> parsed_[4];
};

}  // namespace zv
