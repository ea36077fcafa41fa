// The app's settings file, config.json beside scenes/ and resources/.
#include "platform/AppConfig.h"

#include <map>
#include <mutex>
#include <optional>

#include "engine/core/Engine.h"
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

Loaded Read(const std::string& root) {
  Loaded out;
  out.root = root;
  const std::string label = "config.json";
  JsonFileRead r = ReadJsonFile(root + "/" + label);
  if (r.status == JsonFileRead::Missing) return out;  // no settings: every one is empty
  if (r.status != JsonFileRead::Ok) {
    Debug::Log(label + ": " + r.error);
    return out;
  }
  const auto& j = r.value;
  if (!j.is_object()) {
    Debug::Log(label + ": expected { \"format\": 1, \"settings\": { name: text, ... } }");
    return out;
  }
  auto f = j.find("format");
  if (f == j.end() || !f->is_number_integer() || f->get<long long>() != kFormat) {
    Debug::Log(label + ": format: " + (f == j.end() ? std::string("missing") : "unknown format " + JsonExcerpt(*f)) +
               " (this reader knows 1)");
    return out;
  }
  for (auto& [k, v] : j.items())
    if (k != "format" && k != "settings") Debug::Log(label + ": " + k + ": unknown field");
  auto s = j.find("settings");
  if (s == j.end() || !s->is_object()) {
    Debug::Log(label + ": settings: expected an object of texts by name");
    return out;
  }
  for (auto& [k, v] : s->items()) {
    if (v.is_string()) out.values[k] = v.get<std::string>();
    else Debug::Log(label + ": settings." + k + ": expected a text");
  }
  return out;
}
}  // namespace

std::string AppConfig::Get(const std::string& key) {
  std::lock_guard lock(g_mutex);
  const std::string root = Engine::Get().options().assetsRoot;
  // A later engine may run on other assets (tests do): read again for a folder not read yet.
  if (!g_loaded || g_loaded->root != root) g_loaded = Read(root);
  auto it = g_loaded->values.find(key);
  return it == g_loaded->values.end() ? std::string() : it->second;
}

}  // namespace zv
