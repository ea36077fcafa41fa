// The app's settings file, config.json beside scenes/ and resources/.
#include "platform/AppConfig.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FileCheck.h"
#include "engine/core/JsonFile.h"
#include "platform/OS.h"

namespace zv {
namespace {
constexpr int kFormat = 1;

struct Loaded {
  std::string root;  // the assets folder it was read from
  std::map<std::string, std::string> values;
};
std::mutex g_mutex;
std::optional<Loaded> g_loaded;  // of the assets folder read last

// The settings of a config.json read into `r`; each fault goes to `log`.
void ReadInto(const JsonFileRead& r, Loaded& out, const std::function<void(const std::string&)>& log) {
  const std::string label = "config.json";
  if (r.status == JsonFileRead::Missing) return;  // no settings: every one is empty
  if (r.status != JsonFileRead::Ok) {
    log(label + ": " + r.error);
    return;
  }
  const auto& j = r.value;
  if (!j.is_object()) {
    log(label + ": expected { \"format\": 1, \"settings\": { name: text, ... } }");
    return;
  }
  auto f = j.find("format");
  if (f == j.end() || !f->is_number_integer() || f->get<long long>() != kFormat) {
    log(label + ": format: " + (f == j.end() ? std::string("missing") : "unknown format " + JsonExcerpt(*f)) +
        " (this reader knows 1)");
    return;
  }
  for (auto& [k, v] : j.items())
    if (k != "format" && k != "settings") log(label + ": " + k + ": unknown field");
  auto s = j.find("settings");
  if (s == j.end() || !s->is_object()) {
    log(label + ": settings: expected an object of texts by name");
    return;
  }
  for (auto& [k, v] : s->items()) {
    if (v.is_string()) out.values[k] = v.get<std::string>();
    else log(label + ": settings." + k + ": expected a text");
  }
}

Loaded Read(const std::string& root) {
  Loaded out;
  out.root = root;
  ReadInto(ReadJsonFile(root + "/config.json"), out, [](const std::string& s) { Debug::Log(s); });
  return out;
}
}  // namespace

std::vector<std::string> CheckConfigText(const std::string& text) {
  JsonFileRead r;
  r.text = text;
  r.status = ParseJsonText(text, r.value, r.error) ? JsonFileRead::Ok : JsonFileRead::BadJson;
  Loaded out;
  std::vector<std::string> faults;
  ReadInto(r, out, [&](const std::string& s) { faults.push_back(s); });
  return faults;
}

std::string AppConfig::Get(const std::string& key) {
  std::lock_guard lock(g_mutex);
  const std::string root = Engine::Get().options().assetsRoot;
  // A later engine may run on other assets (tests do): read again for a folder not read yet.
  if (!g_loaded || g_loaded->root != root) g_loaded = Read(root);
  auto it = g_loaded->values.find(key);
  return it == g_loaded->values.end() ? std::string() : it->second;
}

}  // namespace zv
