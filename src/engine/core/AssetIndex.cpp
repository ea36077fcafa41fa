#include "engine/core/AssetIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/AudioFile.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Text.h"

namespace zv {
namespace fs = std::filesystem;

namespace {

struct Extension {
  const char* suffix;
  AssetIndex::Kind kind;
  int rank;  // lower wins when one path has files of several extensions
};
constexpr Extension kExtensions[] = {
    {".prefab.json", AssetIndex::Kind::Prefab, 0}, {".png", AssetIndex::Kind::Sprite, 0},
    {".svg", AssetIndex::Kind::Sprite, 1},         {".jpg", AssetIndex::Kind::Sprite, 2},
    {".jpeg", AssetIndex::Kind::Sprite, 2},        {".ogg", AssetIndex::Kind::Clip, 0},
    {".wav", AssetIndex::Kind::Clip, 1},          {".anim.json", AssetIndex::Kind::Animator, 0},
};

bool EndsWith(const std::string& s, const char* suffix) {
  std::size_t n = std::char_traits<char>::length(suffix);
  return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
}

std::uint32_t Be32(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint16_t Be16(const unsigned char* p) { return std::uint16_t(p[0] << 8 | p[1]); }

// Width and height from the IHDR chunk, which a PNG must start with.
bool PngSize(std::ifstream& in, int& w, int& h, std::string& error) {
  unsigned char b[24];
  static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!in.read(reinterpret_cast<char*>(b), sizeof b) || !std::equal(kSig, kSig + 8, b) ||
      std::string(reinterpret_cast<char*>(b + 12), 4) != "IHDR") {
    error = "not a PNG file";
    return false;
  }
  w = static_cast<int>(Be32(b + 16));
  h = static_cast<int>(Be32(b + 20));
  return true;
}

// Width and height from the first start-of-frame segment.
bool JpegSize(std::ifstream& in, int& w, int& h, std::string& error) {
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
int SvgLength(const std::string& v) {
  const char* s = v.c_str();
  char* end = nullptr;
  double d = std::strtod(s, &end);
  if (end == s || !std::isfinite(d) || d <= 0) return 0;
  std::string unit(end);
  while (!unit.empty() && (unit.back() == ' ' || unit.back() == '\t')) unit.pop_back();
  if (!unit.empty() && unit != "px") return 0;
  return static_cast<int>(std::lround(d));
}

// The width and height attributes of the root <svg> element, 0 where absent.
bool SvgSize(std::ifstream& in, int& w, int& h, std::string& error) {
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
  w = SvgLength(attribute("width"));
  h = SvgLength(attribute("height"));
  return true;
}

}  // namespace

AssetIndex::AssetIndex(std::string root, LogFn log)
    : root_(std::move(root)), log_(log ? std::move(log) : LogFn([](const std::string&) {})) {
  Index();
}

void AssetIndex::Rescan() {
  std::lock_guard lock(mutex_);
  for (auto& slot : files_) slot.clear();
  Index();
}

std::string AssetIndex::Key(const std::string& path) {
  std::string k = AsciiLower(path);
  std::replace(k.begin(), k.end(), '\\', '/');
  return k;
}

void AssetIndex::Index() {
  const fs::path resources = fs::path(root_) / "resources";
  std::error_code ec;
  if (!fs::is_directory(resources, ec)) return;  // no resources: every asset is simply absent
  fs::recursive_directory_iterator it(resources, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    const std::string rel = it->path().lexically_relative(resources).generic_string();
    const std::string key = Key(rel);
    for (const Extension& e : kExtensions) {
      if (!EndsWith(key, e.suffix)) continue;
      auto& slot = files_[static_cast<int>(e.kind)];
      std::string file = it->path().string();
      std::string name = key.substr(0, key.size() - std::char_traits<char>::length(e.suffix));
      auto [pos, added] = slot.try_emplace(name, Entry{file, e.rank});
      // Directory order is arbitrary: settle clashes ("A.png" beside "a.png") the same way every run.
      if (!added && (e.rank < pos->second.rank || (e.rank == pos->second.rank && file < pos->second.file)))
        pos->second = Entry{file, e.rank};
      break;
    }
  }
  if (ec) log_(resources.string() + ": cannot list the assets: " + ec.message());
}

std::string AssetIndex::Find(const std::string& path, Kind kind) const {
  const auto& slot = files_[static_cast<int>(kind)];
  auto it = slot.find(Key(path));
  return it == slot.end() ? std::string() : it->second.file;
}

SpriteRef AssetIndex::Sprite(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto key = Key(path);
  if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
  std::string file = Find(path, Kind::Sprite);
  if (file.empty()) return nullptr;  // not cached: absent stays cheap to ask for, and silent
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
  int w = 0, h = 0;
  bool ok = false;
  if (in) {
    std::string lower = Key(file);
    if (EndsWith(lower, ".png"))
      ok = PngSize(in, w, h, error);
    else if (EndsWith(lower, ".svg"))
      ok = SvgSize(in, w, h, error);
    else
      ok = JpegSize(in, w, h, error);
  }
  if (!ok) {
    log_(file + ": " + error);
    return nullptr;
  }
  auto s = std::make_shared<zv::Sprite>();
  s->path = path;
  s->file = file;
  s->width = w;
  s->height = h;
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
  p->data = std::make_shared<const nlohmann::json>(std::move(r.value));
  return p;
}

}  // namespace zv
