#include "engine/core/AssetIndex.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/AudioFile.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Text.h"

namespace zv {
namespace fs = std::filesystem;

namespace {

// Ties a file name ending to a kind of asset.
struct Extension {
  const char* suffix;
  AssetIndex::Kind kind;
  int rank;  // lower wins when one path has files of several extensions
};
// Suffixes must be lower case, since they are compared with folded names. For "play.png" beside
// "play.svg" rank 0 beats rank 1; .jpg and .jpeg share a rank, so the file path decides between
// them.
constexpr Extension kExtensions[] = {
    {".prefab.json", AssetIndex::Kind::Prefab, 0}, {".png", AssetIndex::Kind::Sprite, 0},
    {".svg", AssetIndex::Kind::Sprite, 1},         {".jpg", AssetIndex::Kind::Sprite, 2},
    {".jpeg", AssetIndex::Kind::Sprite, 2},        {".ogg", AssetIndex::Kind::Clip, 0},
    {".wav", AssetIndex::Kind::Clip, 1},          {".anim.json", AssetIndex::Kind::Animator, 0},
};

// The size must exceed the suffix, so a file called just ".png" does not match and no asset gets
// an empty name.
bool EndsWith(const std::string& s, const char* suffix) {
  std::size_t n = std::char_traits<char>::length(suffix);
  return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
}

// The casts come before the shifts because a byte would otherwise become a signed int, which a
// shift by 24 can overflow. The bytes 0, 0, 2, 128 give 640.
std::uint32_t Be32(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint16_t Be16(const unsigned char* p) { return std::uint16_t(p[0] << 8 | p[1]); }

// Width and height from the IHDR chunk, which a PNG must start with.
bool PngSize(std::ifstream& in, long long& w, long long& h, std::string& error) {
  unsigned char b[24];
  static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!in.read(reinterpret_cast<char*>(b), sizeof b) || !std::equal(kSig, kSig + 8, b) ||
      std::string(reinterpret_cast<char*>(b + 12), 4) != "IHDR") {
    error = "not a PNG file";
    return false;
  }
  w = Be32(b + 16);
  h = Be32(b + 20);
  return true;
}

// Width and height from the first start-of-frame segment.
bool JpegSize(std::ifstream& in, long long& w, long long& h, std::string& error) {
  error = "not a JPEG file, or one without a frame header";
  unsigned char b[2];
  if (!in.read(reinterpret_cast<char*>(b), 2) || b[0] != 0xFF || b[1] != 0xD8) return false;
  for (;;) {
    int c = in.get();
    if (c != 0xFF) return false;
    int marker;
    do marker = in.get();
    while (marker == 0xFF);                                               // fill bytes
    if (marker == EOF || marker == 0xD9 || marker == 0xDA) return false;  // end, or scan data without a frame
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;   // markers without a length
    if (!in.read(reinterpret_cast<char*>(b), 2)) return false;
    int len = Be16(b);
    if (len < 2) return false;
    bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      unsigned char f[5];
      if (len < 7 || !in.read(reinterpret_cast<char*>(f), 5)) return false;
      h = Be16(f + 1);
      w = Be16(f + 3);
      return true;
    }
    in.seekg(len - 2, std::ios::cur);
  }
}

// A number with no unit or "px"; anything else (mm, %, em) is not a pixel size and gives 0.
double SvgLength(const std::string& v) {
  const char* s = v.c_str();
  char* end = nullptr;
  double d = std::strtod(s, &end);
  if (end == s || !std::isfinite(d) || d <= 0) return 0;
  std::string unit(end);
  while (!unit.empty() && (unit.back() == ' ' || unit.back() == '\t')) unit.pop_back();
  if (!unit.empty() && unit != "px") return 0;
  return d;
}

// The width and height attributes of the root <svg> element, 0 where absent.
bool SvgSize(std::ifstream& in, long long& w, long long& h, std::string& error) {
  std::string head(64 * 1024, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  std::size_t at = 0;
  for (;;) {
    at = head.find("<svg", at);
    if (at == std::string::npos) {
      error = "not an SVG file (no <svg> element)";
      return false;
    }
    char next = at + 4 < head.size() ? head[at + 4] : '\0';
    if (next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == '>' || next == '/') break;
    at += 4;
  }
  std::size_t end = head.find('>', at);
  std::string tag = head.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4);
  auto attribute = [&](const std::string& name) -> std::string {
    for (std::size_t p = 0; (p = tag.find(name, p)) != std::string::npos; p += name.size()) {
      if (p == 0 || !std::isspace(static_cast<unsigned char>(tag[p - 1]))) continue;
      std::size_t q = p + name.size();
      while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q]))) ++q;
      if (q >= tag.size() || tag[q] != '=') continue;
      ++q;
      while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q]))) ++q;
      if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) continue;
      std::size_t close = tag.find(tag[q], q + 1);
      if (close == std::string::npos) return {};
      return tag.substr(q + 1, close - q - 1);
    }
    return {};
  };
  // Rounded here only when it can be: anything past the largest side is refused by its size anyway.
  auto whole = [](double d) { return d > 0 && d < 1e12 ? std::llround(d) : d > 0 ? 1000000000000LL : 0LL; };
  w = whole(SvgLength(attribute("width")));
  h = whole(SvgLength(attribute("height")));
  return true;
}

// What a picture may be, checked from its header before anything is decoded or sized from it: a
// side past kMaxPictureSide overflows the arithmetic of drawing it, and a bitmap past
// kMaxPicturePixels would unpack to more memory than a tablet has to spare. An SVG's own size only
// gives its shape (it is drawn at the size it is shown), so only its sides are checked.
std::string CheckPictureSize(long long w, long long h, bool bitmap) {
  auto size = [&] { return std::to_string(w) + " x " + std::to_string(h) + " pixels"; };
  if (bitmap && (w <= 0 || h <= 0)) return "the picture is " + size() + ": empty";
  if (w > AssetIndex::kMaxPictureSide || h > AssetIndex::kMaxPictureSide)
    return "the picture is " + size() + ", larger than " + std::to_string(AssetIndex::kMaxPictureSide) + " on a side";
  if (bitmap && w * h > AssetIndex::kMaxPicturePixels)
    return "the picture is " + size() + ", more than " + std::to_string(AssetIndex::kMaxPicturePixels) + " pixels";
  return "";
}

// The weight of an SVG from its text, before anything parses it: the rasteriser's time grows with
// its elements and with its path segments (a segment's end is a pair of numbers), and nothing can
// stop it once it has started.
std::string CheckSvgWeight(const std::string& file, std::uintmax_t bytes, bool& heavy) {
  if (bytes > AssetIndex::kMaxSvgBytes)
    return "the picture is too heavy to draw: " + std::to_string(bytes) + " bytes, more than " +
           std::to_string(AssetIndex::kMaxSvgBytes);
  std::string text;
  if (!ReadWholeFile(file, text)) return "cannot read";
  // Every number of the file counts, wherever it is written: a bound that no way of writing a path
  // gets round, and still far above what a picture of ours holds.
  long long elements = 0, numbers = 0;
  bool inNumber = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<' && i + 1 < text.size() && std::isalpha(static_cast<unsigned char>(text[i + 1]))) ++elements;
    const bool digit = c >= '0' && c <= '9';
    if (digit && !inNumber) ++numbers;
    inNumber = digit || (inNumber && c == '.');
  }
  if (elements > AssetIndex::kMaxSvgElements)
    return "the picture is too heavy to draw: " + std::to_string(elements) + " elements, more than " +
           std::to_string(AssetIndex::kMaxSvgElements);
  if (numbers / 2 > AssetIndex::kMaxSvgSegments)
    return "the picture is too heavy to draw: about " + std::to_string(numbers / 2) + " path segments, more than " +
           std::to_string(AssetIndex::kMaxSvgSegments);
  heavy = elements > AssetIndex::kLightSvgElements || numbers / 2 > AssetIndex::kLightSvgSegments;
  return "";
}

}  // namespace

AssetIndex::AssetIndex(std::string root, LogFn log)
    : root_(std::move(root)),
      resources_((fs::path(root_) / "resources").string()),
      log_(log ? std::move(log) : LogFn([](const std::string&) {})) {}

void AssetIndex::Rescan() {
  std::lock_guard lock(mutex_);
  std::lock_guard indexLock(indexMutex_);
  for (auto& slot : files_) slot.clear();
  folders_.clear();
}

// File names and requested names go through the same folding, so a request for "UI\Play" finds
// "ui/play.png".
std::string AssetIndex::Key(const std::string& path) {
  std::string k = AsciiLower(path);
  std::replace(k.begin(), k.end(), '\\', '/');
  return k;
}

std::string AssetIndex::PathFault(const std::string& path) {
  const std::string key = Key(path);
  bool climbs = false;
  for (std::size_t start = 0; start <= key.size();) {
    std::size_t end = std::min(key.find('/', start), key.size());
    climbs = climbs || key.compare(start, end - start, "..") == 0;
    start = end + 1;
  }
  if (key.empty() || (key[0] != '/' && !climbs && key.find('\0') == std::string::npos)) return "";
  return "'" + Utf8Excerpt(path, 100) + "' is not a path inside resources/ (no '..', not from '/')";
}

AssetIndex::Folder* AssetIndex::Listed(const std::string& key) const {
  auto it = folders_.find(key);
  if (it == folders_.end()) {
    if (key.empty()) {
      it = folders_.emplace(key, Folder{{""}, false}).first;
    } else {
      // A folder is known once the one holding it has been read.
      const std::size_t slash = key.substr(0, key.size() - 1).rfind('/');
      if (!Listed(slash == std::string::npos ? std::string() : key.substr(0, slash + 1))) return nullptr;
      it = folders_.find(key);
      if (it == folders_.end()) return nullptr;
    }
  }
  if (!it->second.listed) List(it->second);
  return &it->second;
}

void AssetIndex::List(Folder& folder) const {
  folder.listed = true;
  // By hand (readdir, and the entry's own type), not through std::filesystem: a path object for
  // each of a thousand files made reading them cost twice as much. Folders that cannot be read are
  // skipped; symbolic links to files count as files, those to folders are not followed.
  for (const std::string& rel : folder.dirs) {
    const std::string dir = resources_ + "/" + rel;
    DIR* d = opendir(dir.c_str());
    if (!d) {
      // No resources at all: every asset is simply absent.
      const bool quiet = errno == EACCES || errno == EPERM || (rel.empty() && (errno == ENOENT || errno == ENOTDIR));
      if (!quiet) log_((rel.empty() ? resources_ : dir) + ": cannot list the assets: " + std::strerror(errno));
      continue;
    }
    while (const dirent* e = readdir(d)) {
      const char* n = e->d_name;
      if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
      const std::string entry = rel + n;
      bool file = e->d_type == DT_REG, isFolder = e->d_type == DT_DIR;
      if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
        struct stat st {};
        const std::string full = resources_ + "/" + entry;
        if (e->d_type == DT_UNKNOWN && lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) isFolder = true;
        else file = stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode);
      }
      if (isFolder) folders_[Key(entry) + "/"].dirs.push_back(entry + "/");
      if (file) Add(entry, resources_ + "/" + entry);
    }
    closedir(d);
  }
}

void AssetIndex::Add(const std::string& rel, const std::string& file) const {
  const std::string key = Key(rel);
  for (const Extension& e : kExtensions) {
    if (!EndsWith(key, e.suffix)) continue;
    auto& slot = files_[static_cast<int>(e.kind)];
    std::string name = key.substr(0, key.size() - std::char_traits<char>::length(e.suffix));
    auto [pos, added] = slot.try_emplace(name, Entry{file, e.rank});
    // Directory order is arbitrary: settle clashes ("A.png" beside "a.png") the same way every run.
    if (!added && (e.rank < pos->second.rank || (e.rank == pos->second.rank && file < pos->second.file)))
      pos->second = Entry{file, e.rank};
    return;
  }
}

std::string AssetIndex::Find(const std::string& path, Kind kind) const {
  const std::string key = Key(path);
  const std::size_t slash = key.rfind('/');
  std::lock_guard lock(indexMutex_);
  if (!Listed(slash == std::string::npos ? std::string() : key.substr(0, slash + 1))) return {};
  const auto& slot = files_[static_cast<int>(kind)];
  auto it = slot.find(key);
  return it == slot.end() ? std::string() : it->second.file;
}

// The lock is held through the load, so two threads asking for one sprite do not load it twice,
// but a slow load delays the other requests.
SpriteRef AssetIndex::Sprite(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto key = Key(path);
  if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
  std::string file = Find(path, Kind::Sprite);
  if (file.empty()) return nullptr;  // not cached: absent stays cheap to ask for, and silent
  // The sprite keeps the path as spelled by the first request; later spellings that fold to the
  // same key share it.
  return sprites_[key] = LoadSprite(path, file);
}

ClipRef AssetIndex::Clip(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto key = Key(path);
  if (auto it = clips_.find(key); it != clips_.end()) return it->second;
  std::string file = Find(path, Kind::Clip);
  if (file.empty()) return nullptr;
  return clips_[key] = LoadClip(path, file);
}

// For kinds whose loader the caller supplies. The loader runs with mutex_ held, and its result is
// kept per kind, even when null.
AssetIndex::Loaded AssetIndex::Parsed(const std::string& path, Kind kind,
                                      const std::function<Loaded(const std::string& file)>& load) {
  std::lock_guard lock(mutex_);
  auto key = Key(path);
  auto& cache = parsed_[static_cast<int>(kind)];
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::string file = Find(path, kind);
  if (file.empty()) return nullptr;
  return cache[key] = load(file);
}

PrefabRef AssetIndex::Prefab(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto key = Key(path);
  if (auto it = prefabs_.find(key); it != prefabs_.end()) return it->second;
  std::string file = Find(path, Kind::Prefab);
  if (file.empty()) return nullptr;
  return prefabs_[key] = LoadPrefab(path, file);
}

SpriteRef AssetIndex::LoadSprite(const std::string& path, const std::string& file) {
  NoteFileRead(file);
  std::ifstream in(file, std::ios::binary);
  std::string error = "cannot read";
  long long w = 0, h = 0;
  bool ok = false, heavy = false;
  const std::string lower = Key(file);
  const bool svg = EndsWith(lower, ".svg");
  if (in) {
    if (EndsWith(lower, ".png"))
      ok = PngSize(in, w, h, error);
    else if (svg)
      ok = SvgSize(in, w, h, error);
    else
      ok = JpegSize(in, w, h, error);
  }
  if (ok) {
    error = CheckPictureSize(w, h, !svg);
    if (error.empty() && svg) {
      std::error_code ec;
      const std::uintmax_t bytes = fs::file_size(file, ec);
      error = ec ? "cannot read: " + ec.message() : CheckSvgWeight(file, bytes, heavy);
    }
    ok = error.empty();
  }
  if (!ok) {
    log_(file + ": " + error);
    return nullptr;
  }
  auto s = std::make_shared<zv::Sprite>();
  s->path = path;
  s->file = file;
  s->width = static_cast<int>(w);
  s->height = static_cast<int>(h);
  s->heavy = heavy;
  return s;
}

ClipRef AssetIndex::LoadClip(const std::string& path, const std::string& file) {
  auto c = std::make_shared<AudioClip>();
  c->name = path;
  c->file = file;
  NoteFileRead(file);
  std::string error;
  // Frames, rate and channels from the header: no sample is read.
  AudioFormat format;
  if (!AudioFile::Probe(file, format, error)) {
    log_(file + ": " + error);
    return nullptr;
  }
  c->frames = format.frames;
  c->sampleRate = format.rate;
  c->channels = format.channels;
  c->length = static_cast<float>(static_cast<double>(c->frames) / c->sampleRate);
  return c;
}

PrefabRef AssetIndex::LoadPrefab(const std::string& path, const std::string& file) {
  JsonFileRead r = ReadJsonFile(file);
  if (r.status != JsonFileRead::Ok) {
    log_(file + ": " + (r.status == JsonFileRead::Missing ? std::string("cannot read: no such file") : r.error));
    return nullptr;
  }
  auto p = std::make_shared<zv::Prefab>();
  p->path = path;
  p->file = file;
  // Every load makes a new shared object. Instantiate tells parsed prefabs apart by this pointer
  // when it decides whether faults were already logged.
  p->data = std::make_shared<const nlohmann::json>(std::move(r.value));
  return p;
}

}  // namespace zv
