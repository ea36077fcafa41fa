#include "engine/core/PrefsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/JsonFile.h"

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

PrefsStore::PrefsStore(std::string file, LogFn log)
    : file_(std::move(file)), log_(log ? std::move(log) : LogFn([](const std::string&) {})) {
  Load();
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
  Save();
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  Save();
}

void PrefsStore::DeleteKey(const std::string& key) {
  if (values_.erase(key)) Save();
}

std::string PrefsStore::CheckText(const std::string& text) {
  std::map<std::string, Value> out;
  return Parse(text, out);
}

std::string PrefsStore::Parse(const std::string& text, std::map<std::string, Value>& out) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    return DescribeParseError(text, e);
  } catch (const json::exception& e) {
    return e.what();  // a number too big for a double, among others: still not a settings file
  }
  if (!doc.is_object()) return std::string("expected an object at the top, found ") + TypeName(doc);
  auto format = doc.find("format");
  if (format == doc.end()) return "no \"format\"";
  int f = 0;
  if (!ToInt(*format, f)) return std::string("\"format\" is ") + TypeName(*format) + ", expected 1";
  if (f > kFormat) return "format " + std::to_string(f) + " is newer than this program reads (1)";
  if (f != kFormat) return "unknown format " + std::to_string(f);
  for (auto& [k, v] : doc.items()) {
    if (k != "format" && k != "values") return "unknown field \"" + k + "\"";
  }
  auto values = doc.find("values");
  if (values == doc.end()) return "no \"values\"";
  if (!values->is_object()) return std::string("\"values\" is ") + TypeName(*values) + ", expected an object";
  std::map<std::string, Value> read;
  for (auto& [key, entry] : values->items()) {
    const std::string where = "values." + key + ": ";
    if (!entry.is_object() || entry.size() != 1) return where + "expected {\"int\": n} or {\"string\": \"s\"}";
    if (auto i = entry.find("int"); i != entry.end()) {
      int n = 0;
      if (!ToInt(*i, n))
        return where + "\"int\" holds " + TypeName(*i) + ", expected a whole number that fits in 32 bits";
      read.emplace(key, n);
    } else if (auto s = entry.find("string"); s != entry.end()) {
      if (!s->is_string()) return where + "\"string\" holds " + TypeName(*s) + ", expected a string";
      read.emplace(key, s->get<std::string>());
    } else {
      return where + "unknown type \"" + entry.begin().key() + "\", expected \"int\" or \"string\"";
    }
  }
  out = std::move(read);
  return {};
}

void PrefsStore::Load() {
  std::string text;
  std::error_code ec;
  auto st = fs::status(file_, ec);
  if (st.type() == fs::file_type::not_found) return;
  if (fs::is_directory(st)) {
    log_(file_ + ": is a folder, not a settings file; starting with no settings");
    return;
  }
  errno = 0;
  if (!ReadWholeFile(file_, text)) {
    // Not ours to move: it may be fine and only unreadable to us.
    log_(file_ + ": " + (errno ? Errno("cannot read") : std::string("cannot read")) + "; starting with no settings");
    return;
  }
  std::string fault = Parse(text, values_);
  if (fault.empty()) return;
  values_.clear();
  log_(file_ + ": " + fault + "; " + MoveAside() + "; starting with no settings");
}

std::string PrefsStore::MoveAside() {
  std::error_code ec;
  std::string aside = file_ + ".broken";
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = file_ + ".broken." + std::to_string(n);
  if (std::rename(file_.c_str(), aside.c_str()) != 0) return Errno(("could not move it to " + aside).c_str());
  return "moved to " + aside;
}

void PrefsStore::Save() {
  json values = json::object();
  for (auto& [k, v] : values_) {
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
    return;
  }
  if (!writeFailing_) log_(file_ + ": cannot save settings: " + error + "; they are kept until the app ends");
  writeFailing_ = true;
}

bool PrefsStore::WriteAtomically(const std::string& content, std::string& error) {
  fs::path target(file_);
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot create folder " + dir.string() + ": " + ec.message();
    return false;
  }
  // The temp file sits beside the target: rename is atomic only within one file system.
  std::string pattern = (dir / (target.filename().string() + ".tmp.XXXXXX")).string();
  std::vector<char> tmp(pattern.begin(), pattern.end());
  tmp.push_back('\0');
  int fd = mkstemp(tmp.data());
  if (fd < 0) {
    error = Errno("cannot create a temp file");
    return false;
  }
  auto fail = [&](const char* what) {
    error = Errno(what);
    if (fd >= 0) close(fd);
    unlink(tmp.data());
    return false;
  };
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename makes it the file, or a power loss could leave it empty.
  if (fsync(fd) != 0) return fail("cannot flush");
  int closed = close(fd);
  fd = -1;
  if (closed != 0) return fail("cannot close");
  if (std::rename(tmp.data(), file_.c_str()) != 0) return fail("cannot replace the file");
  // The rename itself lives in the folder: flush it too.
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

}  // namespace zv
