#include "engine/core/AssetIndex.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/JsonFile.h"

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
    {".wav", AssetIndex::Kind::Clip, 1},
};

bool EndsWith(const std::string& s, const char* suffix) {
  std::size_t n = std::char_traits<char>::length(suffix);
  return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
}

std::uint32_t Be32(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint16_t Be16(const unsigned char* p) { return std::uint16_t(p[0] << 8 | p[1]); }
std::uint32_t Le32(const unsigned char* p) {
  return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}
std::uint16_t Le16(const unsigned char* p) { return std::uint16_t(p[1] << 8 | p[0]); }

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

// Frames, rate and channels from the RIFF header: no sample is read.
bool WavInfo(const std::string& file, AudioClip& c, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read";
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::uint64_t size = static_cast<std::uint64_t>(in.tellg());
  in.seekg(0);
  unsigned char h[12];
  if (!in.read(reinterpret_cast<char*>(h), 12) || std::string(reinterpret_cast<char*>(h), 4) != "RIFF" ||
      std::string(reinterpret_cast<char*>(h + 8), 4) != "WAVE") {
    error = "not a WAV file";
    return false;
  }
  bool haveFormat = false;
  unsigned format = 0, channels = 0, blockAlign = 0, bits = 0;
  std::uint32_t rate = 0;
  for (;;) {
    unsigned char ch[8];
    if (!in.read(reinterpret_cast<char*>(ch), 8)) {
      error = "no data chunk";
      return false;
    }
    const std::string id(reinterpret_cast<char*>(ch), 4);
    const std::uint32_t len = Le32(ch + 4);
    if (id == "fmt ") {
      unsigned char f[40] = {};
      if (len < 16 || !in.read(reinterpret_cast<char*>(f), std::min<std::uint32_t>(len, 40))) {
        error = "bad fmt chunk";
        return false;
      }
      format = Le16(f);
      channels = Le16(f + 2);
      rate = Le32(f + 4);
      blockAlign = Le16(f + 12);
      bits = Le16(f + 14);
      if (format == 0xFFFE && len >= 40) format = Le16(f + 24);  // extensible: the sub-format's code
      haveFormat = true;
      if (len > 40) in.seekg(len - 40, std::ios::cur);
      if (len & 1) in.seekg(1, std::ios::cur);
    } else if (id == "data") {
      if (!haveFormat) {
        error = "data chunk before fmt chunk";
        return false;
      }
      bool pcm16 = format == 1 && bits == 16;
      bool float32 = format == 3 && bits == 32;
      if (!pcm16 && !float32) {
        error = "unsupported encoding (format " + std::to_string(format) + ", " + std::to_string(bits) +
                " bits); expected 16-bit PCM or 32-bit float";
        return false;
      }
      if (channels == 0 || rate == 0 || blockAlign != channels * bits / 8) {
        error = "bad fmt chunk";
        return false;
      }
      // A writer that stopped early leaves a size larger than the file: count what is there.
      const std::uint64_t at = static_cast<std::uint64_t>(in.tellg());
      const std::uint64_t bytes = std::min<std::uint64_t>(len, size > at ? size - at : 0);
      c.frames = static_cast<long long>(bytes / blockAlign);
      c.sampleRate = static_cast<int>(rate);
      c.channels = static_cast<int>(channels);
      return true;
    } else {
      in.seekg(static_cast<std::streamoff>(len) + (len & 1), std::ios::cur);
    }
  }
}

bool OggInfo(const std::string& file, AudioClip& c, std::string& error) {
  OggVorbis_File vf;
  int r = ov_fopen(file.c_str(), &vf);
  if (r != 0) {
    error =
        r == OV_ENOTVORBIS ? "not an Ogg Vorbis file" : "cannot read as Ogg Vorbis (error " + std::to_string(r) + ")";
    return false;
  }
  ogg_int64_t frames = ov_pcm_total(&vf, -1);
  vorbis_info* info = ov_info(&vf, -1);
  bool ok = frames >= 0 && info && info->rate > 0;
  if (ok) {
    c.frames = frames;
    c.sampleRate = static_cast<int>(info->rate);
    c.channels = info->channels;
  } else {
    error = "cannot find the stream's length";
  }
  ov_clear(&vf);
  return ok;
}

}  // namespace

AssetIndex::AssetIndex(std::string root, LogFn log)
    : root_(std::move(root)), log_(log ? std::move(log) : LogFn([](const std::string&) {})) {
  Index();
}

std::string AssetIndex::Key(const std::string& path) {
  std::string k = path;
  for (char& ch : k) {
    if (ch >= 'A' && ch <= 'Z')
      ch = static_cast<char>(ch - 'A' + 'a');
    else if (ch == '\\')
      ch = '/';
  }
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

PrefabRef AssetIndex::Prefab(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto key = Key(path);
  if (auto it = prefabs_.find(key); it != prefabs_.end()) return it->second;
  std::string file = Find(path, Kind::Prefab);
  if (file.empty()) return nullptr;
  return prefabs_[key] = LoadPrefab(path, file);
}

SpriteRef AssetIndex::LoadSprite(const std::string& path, const std::string& file) {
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
  std::string error;
  bool ok = EndsWith(Key(file), ".ogg") ? OggInfo(file, *c, error) : WavInfo(file, *c, error);
  if (!ok) {
    log_(file + ": " + error);
    return nullptr;
  }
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
