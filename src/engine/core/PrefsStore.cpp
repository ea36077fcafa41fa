#include "engine/core/PrefsStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/JsonFile.h"
#include "engine/core/Text.h"

namespace zv {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr int kFormat = 1;

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

const char* TypeName(const json& j) {
  switch (j.type()) {
    case json::value_t::object:
      return "an object";
    case json::value_t::array:
      return "an array";
    case json::value_t::string:
      return "a string";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::null:
      return "null";
    case json::value_t::number_float:
      return "a fractional number";
    default:
      return "a number";
  }
}

// Where the settings are written: a settings file that is a symbolic link (to a file kept elsewhere)
// is written where it points, so that the link stays a link and its target gets the new content.
fs::path WriteTarget(const std::string& file) {
  fs::path p(file);
  std::error_code ec;
  for (int hop = 0; hop < 16 && fs::is_symlink(fs::symlink_status(p, ec)); ++hop) {
    fs::path to = fs::read_symlink(p, ec);
    if (ec) break;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return p;
}

bool ToInt(const json& j, int& out) {
  if (j.is_number_unsigned()) {
    auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT_MAX)) return false;
    out = static_cast<int>(u);
    return true;
  }
  if (j.is_number_integer()) {
    auto s = j.get<std::int64_t>();
    if (s < INT_MIN || s > INT_MAX) return false;
    out = static_cast<int>(s);
    return true;
  }
  return false;
}
}  // namespace


int PrefsFiles::Open(const std::string& path, int flags) { return open(path.c_str(), flags | O_CLOEXEC); }
int PrefsFiles::Fstat(int fd, struct stat& st) { return fstat(fd, &st); }
ssize_t PrefsFiles::Read(int fd, void* buf, std::size_t n) { return read(fd, buf, n); }
int PrefsFiles::Close(int fd) { return close(fd); }
bool PrefsFiles::MakeFolders(const std::string& dir, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) error = ec.message();
  return !ec;
}
int PrefsFiles::MakeTemp(std::string& pattern) {
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  pattern = name.data();
  return fd;
}
ssize_t PrefsFiles::Write(int fd, const void* buf, std::size_t n) { return write(fd, buf, n); }
int PrefsFiles::Fsync(int fd) { return fsync(fd); }
int PrefsFiles::Rename(const std::string& from, const std::string& to) { return rename(from.c_str(), to.c_str()); }
int PrefsFiles::Unlink(const std::string& path) { return unlink(path.c_str()); }
int PrefsFiles::FsyncFolder(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int r = fsync(fd);
  int saved = errno;
  close(fd);
  errno = saved;
  return r;
}

PrefsParse ParsePrefs(const std::string& text) {
  PrefsParse r;
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    r.fault = DescribeParseError(text, e);
    return r;
  } catch (const std::exception& e) {
    // Not only syntax: a number too large for a double is out_of_range, and that is a fault of the file too.
    std::string what = e.what();
    if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
    r.fault = "cannot be read as JSON: " + what;
    return r;
  }
  if (!doc.is_object()) {
    r.fault = std::string("expected an object at the top, found ") + TypeName(doc);
    return r;
  }
  auto format = doc.find("format");
  if (format == doc.end()) {
    r.fault = "no \"format\"";
    return r;
  }
  int f = 0;
  if (!ToInt(*format, f)) {
    r.fault = std::string("\"format\" is ") + TypeName(*format) + ", expected 1";
    return r;
  }
  if (f > kFormat) {
    r.fault = "format " + std::to_string(f) + " is newer than this program reads (1)";
    return r;
  }
  if (f != kFormat) {
    r.fault = "unknown format " + std::to_string(f);
    return r;
  }
  for (auto& [k, v] : doc.items()) {
    if (k != "format" && k != "values") {
      r.fault = "unknown field \"" + k + "\"";
      return r;
    }
  }
  auto values = doc.find("values");
  if (values == doc.end()) {
    r.fault = "no \"values\"";
    return r;
  }
  if (!values->is_object()) {
    r.fault = std::string("\"values\" is ") + TypeName(*values) + ", expected an object";
    return r;
  }
  for (auto& [key, entry] : values->items()) {
    const std::string where = "values." + key + ": ";
    if (!entry.is_object() || entry.size() != 1) {
      r.fault = where + "expected {\"int\": n} or {\"string\": \"s\"}";
    } else if (auto i = entry.find("int"); i != entry.end()) {
      int n = 0;
      if (ToInt(*i, n))
        r.values.emplace(key, n);
      else
        r.fault = where + "\"int\" holds " + TypeName(*i) + ", expected a whole number that fits in 32 bits";
    } else if (auto s = entry.find("string"); s != entry.end()) {
      if (s->is_string())
        r.values.emplace(key, s->get<std::string>());
      else
        r.fault = where + "\"string\" holds " + TypeName(*s) + ", expected a string";
    } else {
      r.fault = where + "unknown type \"" + entry.begin().key() + "\", expected \"int\" or \"string\"";
    }
    if (!r.fault.empty()) {
      r.values.clear();
      return r;
    }
  }
  return r;
}

std::vector<PrefsKeyRule> PrefsStore::KnownKeys() {
  // Not "Language": a language this version does not know may be a later version's, so the
  // localisation reads it, uses the system's language instead and leaves the stored one as it is.
  PrefsKeyRule music{"MusicOn", true, 0, 1, {}};
  return {music, {"PractiseHardLetters", true, 0, 1, {}}, {kWindowWidth, true, 1, 32767, {}}, {kWindowHeight, true, 1, 32767, {}}, {kFullScreen, true, 0, 1, {}}};
}

PrefsStore::PrefsStore(std::string file, LogFn log, PrefsFiles& files, std::vector<PrefsKeyRule> rules,
                       std::string noun)
    : file_(std::move(file)),
      log_(log ? std::move(log) : LogFn([](const std::string&) {})),
      files_(files),
      rules_(std::move(rules)),
      noun_(std::move(noun)) {
  RemoveStaleTemps();
  Load();
  DropInvalid(true);
}

std::string PrefsStore::DefaultFile() {
  // XDG asks that a relative XDG_CONFIG_HOME be ignored.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/zoravik/settings.json";
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0]) {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  if (home.empty()) return "zoravik/settings.json";
  return home + "/.config/zoravik/settings.json";
}

bool PrefsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

std::optional<int> PrefsStore::GetInt(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return std::nullopt;
}

std::optional<std::string> PrefsStore::GetString(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::nullopt;
}

void PrefsStore::SetInt(const std::string& key, int value) {
  values_[key] = value;
  unsaved_[key] = PrefsValue(value);
  Save();
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  unsaved_[key] = PrefsValue(value);
  Save();
}

void PrefsStore::DeleteKey(const std::string& key) {
  if (!values_.erase(key)) return;
  unsaved_[key] = std::nullopt;
  Save();
}

void PrefsStore::SetInts(const std::map<std::string, int>& values) {
  if (values.empty()) return;
  for (auto& [k, v] : values) {
    values_[k] = v;
    unsaved_[k] = PrefsValue(v);
  }
  Save();
}

void PrefsStore::Clear() {
  // Keys another instance wrote since are cleared too: the file's own keys count as well as ours.
  std::map<std::string, PrefsValue> current;
  if (ReadCurrent(current))
    for (auto& [k, v] : current) unsaved_[k] = std::nullopt;
  for (auto& [k, v] : values_) unsaved_[k] = std::nullopt;
  values_.clear();
  Save();
}

void PrefsStore::SetAside(const std::string& fault) {
  values_.clear();
  unsaved_.clear();
  if (keepOff_) return;
  bool moved = false;
  std::string aside = MoveAside(moved);
  if (!moved) keepOff_ = true;
  log_(file_ + ": " + fault + "; " + aside + "; starting with no " + noun_ +
       (moved ? "" : ", and changes are kept only until the app ends"));
}

bool PrefsStore::ReadFile(std::string& text, bool& missing, std::string& fault, bool& keepOff) {
  missing = false;
  keepOff = true;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. What was opened is then
  // checked on the descriptor itself, so nothing can be swapped in between the check and the read.
  int fd = files_.Open(file_, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // A missing folder on the way (or a plain file in its place) is a missing file.
    if (errno == ENOENT || errno == ENOTDIR) {
      missing = true;
      return false;
    }
    fault = Errno("cannot read");
    return false;
  }
  struct stat st {};
  if (files_.Fstat(fd, st) != 0) {
    fault = Errno("cannot read");
  } else if (S_ISDIR(st.st_mode)) {
    fault = "is a folder, not a settings file";
  } else if (!S_ISREG(st.st_mode)) {
    fault = "is not a regular file";
  } else if (static_cast<std::uint64_t>(st.st_size) > kMaxFileSize) {
    // Ours to move aside: a regular file far larger than any the store writes.
    keepOff = false;
    fault = "is " + std::to_string(st.st_size) + " bytes, larger than a settings file can be (" +
            std::to_string(kMaxFileSize) + ")";
  }
  if (!fault.empty()) {
    files_.Close(fd);
    return false;
  }
  // Read at most one byte past the limit: a file that grows while it is read is still bounded. The
  // buffer starts at the file's size and the byte that tells it grew, and grows only if it did: a
  // buffer of the limit, filled with zeros, cost a millisecond of fresh pages at every start.
  const std::size_t limit = kMaxFileSize + 1;
  std::string buf(std::min(limit, static_cast<std::size_t>(st.st_size) + 1), '\0');
  std::size_t got = 0;
  while (got < limit) {
    if (got == buf.size()) buf.resize(std::min(limit, buf.size() * 2));
    ssize_t n = files_.Read(fd, buf.data() + got, buf.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      fault = Errno("cannot read");
      files_.Close(fd);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  files_.Close(fd);
  if (got > kMaxFileSize) {
    keepOff = false;
    fault = "is larger than a settings file can be (" + std::to_string(kMaxFileSize) + " bytes)";
    return false;
  }
  buf.resize(got);
  text = std::move(buf);
  keepOff = false;
  return true;
}

void PrefsStore::Load() {
  std::string text, fault;
  bool missing = false, keepOff = false;
  if (!ReadFile(text, missing, fault, keepOff)) {
    if (missing) return;
    if (keepOff) {
      // It may hold good settings that only this user cannot read, or be something put there on purpose:
      // replacing it would lose it.
      keepOff_ = true;
      log_(file_ + ": " + fault + "; starting with no " + noun_ + ", and changes are kept only until the app ends");
      return;
    }
  } else {
    PrefsParse parsed = ParsePrefs(text);
    if (parsed.fault.empty()) {
      values_ = std::move(parsed.values);
      return;
    }
    fault = parsed.fault;
  }
  bool moved = false;
  std::string aside = MoveAside(moved);
  // A broken file that could not be moved stays where it is, unreplaced, so that its content is not lost.
  if (!moved) keepOff_ = true;
  log_(file_ + ": " + fault + "; " + aside + "; starting with no " + noun_ +
       (moved ? "" : ", and changes are kept only until the app ends"));
}

void PrefsStore::DropInvalid(bool report) {
  std::string faults;
  for (const PrefsKeyRule& rule : rules_) {
    auto it = values_.find(rule.key);
    if (it == values_.end()) continue;
    std::string fault;
    if (rule.isInt) {
      if (auto* i = std::get_if<int>(&it->second)) {
        if (*i < rule.min || *i > rule.max)
          fault = std::to_string(*i) + " is outside " + std::to_string(rule.min) + ".." + std::to_string(rule.max);
      } else {
        fault = "holds a string, expected a whole number";
      }
    } else if (auto* s = std::get_if<std::string>(&it->second)) {
      bool ok = rule.allowed.empty();
      for (const auto& a : rule.allowed) ok = ok || a == *s;
      if (!ok) {
        fault = "\"" + Utf8Excerpt(*s) + "\" is not one of";
        for (const auto& a : rule.allowed) fault += " \"" + a + "\"";
      }
    } else {
      fault = "holds a number, expected a string";
    }
    if (fault.empty()) continue;
    values_.erase(it);
    faults += (faults.empty() ? "" : "; ") + rule.key + " " + fault;
  }
  if (report && !faults.empty()) log_(file_ + ": " + faults + "; using the default instead");
}

void PrefsStore::RemoveStaleTemps() {
  fs::path target(file_);
  std::string dir = target.parent_path().string();
  if (dir.empty()) dir = ".";
  const std::string prefix = target.filename().string() + ".tmp.";
  // Names are compared as readdir gives them, before anything is made of them: the folder may be a
  // shared one (a --prefs file in /tmp) with thousands of others.
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  const auto now = fs::file_time_type::clock::now();
  while (const dirent* e = readdir(d)) {
    const char* name = e->d_name;
    // Only the names mkstemp makes from the store's own pattern: the prefix, then six letters or digits.
    if (std::strlen(name) != prefix.size() + 6 || prefix.compare(0, prefix.size(), name, prefix.size()) != 0) continue;
    bool ours = true;
    for (std::size_t i = prefix.size(); i < prefix.size() + 6; ++i)
      ours = ours && std::isalnum(static_cast<unsigned char>(name[i])) && static_cast<unsigned char>(name[i]) < 128;
    if (!ours) continue;
    const fs::path path = fs::path(dir) / name;
    std::error_code sec;
    if (!fs::is_regular_file(fs::symlink_status(path, sec)) || sec) continue;
    auto written = fs::last_write_time(path, sec);
    if (sec || now - written < std::chrono::seconds(kStaleTempSeconds)) continue;
    files_.Unlink(path.string());
  }
  closedir(d);
}

std::string PrefsStore::MoveAside(bool& moved) {
  std::error_code ec;
  std::string aside = file_ + ".broken";
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = file_ + ".broken." + std::to_string(n);
  moved = files_.Rename(file_, aside) == 0;
  if (!moved) return Errno(("could not move it to " + aside).c_str());
  return "moved to " + aside;
}

bool PrefsStore::ReadCurrent(std::map<std::string, PrefsValue>& out) {
  std::string text, fault;
  bool missing = false, keepOff = false;
  if (!ReadFile(text, missing, fault, keepOff)) return false;
  PrefsParse parsed = ParsePrefs(text);
  if (!parsed.fault.empty()) return false;
  out = std::move(parsed.values);
  return true;
}

void PrefsStore::Save() {
  if (keepOff_) return;  // said once, at the start
  // Another instance may have written since: its values stand wherever this one changed nothing. A
  // file gone or unreadable since the start gives no values to keep, and this instance's own stand in.
  std::map<std::string, PrefsValue> merged;
  if (!ReadCurrent(merged)) merged = values_;
  for (auto& [k, v] : unsaved_) {
    if (v) merged[k] = *v;
    else merged.erase(k);
  }
  json values = json::object();
  for (auto& [k, v] : merged) {
    if (auto* i = std::get_if<int>(&v))
      values[k] = {{"int", *i}};
    else
      values[k] = {{"string", std::get<std::string>(v)}};
  }
  json doc = {{"format", kFormat}, {"values", std::move(values)}};
  // Bytes that are not UTF-8 cannot go into JSON as they are; they are stored as U+FFFD.
  std::string content = doc.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
  std::string error;
  if (WriteAtomically(content, error)) {
    writeFailing_ = false;
    unsaved_.clear();
    // What the other instance stored is this one's too from now on, within what a key may hold.
    values_ = std::move(merged);
    DropInvalid(false);
    return;
  }
  if (!writeFailing_) log_(file_ + ": cannot save " + noun_ + ": " + error + "; they are kept until the app ends");
  writeFailing_ = true;
}

bool PrefsStore::WriteAtomically(const std::string& content, std::string& error) {
  const fs::path target = WriteTarget(file_);
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  if (!files_.MakeFolders(dir.string(), error)) {
    error = "cannot create folder " + dir.string() + ": " + error;
    return false;
  }
  // The temp file sits beside the target: rename is atomic only within one file system.
  std::string tmp = (dir / (target.filename().string() + ".tmp.XXXXXX")).string();
  int fd = files_.MakeTemp(tmp);
  if (fd < 0) {
    error = Errno("cannot create a temp file");
    return false;
  }
  auto fail = [&](const char* what) {
    error = Errno(what);
    if (fd >= 0) files_.Close(fd);
    files_.Unlink(tmp);
    return false;
  };
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t n = files_.Write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write");
    }
    if (n == 0) {
      errno = EIO;
      return fail("cannot write");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename makes it the file, or a power loss could leave it empty.
  if (files_.Fsync(fd) != 0) return fail("cannot flush");
  int closed = files_.Close(fd);
  fd = -1;
  if (closed != 0) return fail("cannot close");
  if (files_.Rename(tmp, target.string()) != 0) return fail("cannot replace the file");
  // The rename itself lives in the folder: flush it too. The new content is in place either way, so a
  // folder that cannot be flushed is no reason to report the change as lost.
  files_.FsyncFolder(dir.string());
  return true;
}

}  // namespace zv
