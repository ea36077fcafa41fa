#pragma once
// Assets found by path under the resources folder, without regard to letter case.
// A missing asset is simply absent: the loaders return null.
#include <functional>
#include <memory>
#include <string>

namespace zv {

class Visitor;

struct Sprite {
  std::string path;      // as asked for, e.g. "ice cream"
  std::string file;      // the file on disk
  int width = 0, height = 0;  // pixels, 0 when unknown
  float pixelsPerUnit = 100;
  bool heavy = false;    // may take longer than a frame to draw (a large SVG): drawn when ready
};

struct AudioClip {
  std::string name;      // the path it was loaded by
  std::string file;
  float length = 0;      // seconds, exact: frames / sampleRate
  int sampleRate = 0;
  int channels = 0;
  long long frames = 0;
  float Length() const { return length; }
};

// A template of objects: a file of its own that copies are made from.
struct Prefab {
  std::string path;
  std::string file;
  std::shared_ptr<const void> data;  // the parsed file, read by the engine
};

using SpriteRef = std::shared_ptr<const Sprite>;
using ClipRef = std::shared_ptr<const AudioClip>;
using PrefabRef = std::shared_ptr<const Prefab>;

// A clip's length in seconds; a missing clip plays nothing and takes no time.
inline float LengthOf(const ClipRef& clip) { return clip ? clip->length : 0.0f; }

namespace Assets {
SpriteRef LoadSprite(const std::string& path);
ClipRef LoadClip(const std::string& path);
PrefabRef LoadPrefab(const std::string& path);
// The folder that holds scenes/, resources/ and strings/.
const std::string& Root();
// Fills the fields `reflect` declares (as a component's reflect does: plain values, clips, sprites,
// prefabs; no references to objects) from one record of a data file under the root: the object
// `table`.`key` of `file`, as strings/verses.json's "verses"."A". Each value is read as a scene file's
// field of its type; keys it does not declare are left alone (the file serves the asset tools too).
// A missing file or record, or a value of the wrong type, is logged with the file and the place
// (unless `quiet`), and gives false; the fields the record did not fill keep their values.
bool ReadRecord(const std::string& file, const std::string& table, const std::string& key,
                const std::function<void(Visitor&)>& reflect, bool quiet = false);
}  // namespace Assets

}  // namespace zv
