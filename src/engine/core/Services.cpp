// The platform functions of Settings.h, Assets.h and Localization.h, served by the engine's stores.
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/AssetIndex.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/JsonFile.h"
#include "engine/core/LocalizationTable.h"
#include "engine/core/PrefsStore.h"
#include "engine/core/Text.h"
#include "engine/core/Trace.h"
#include "platform/Assets.h"
#include "platform/Localization.h"
#include "platform/OS.h"
#include "platform/Reflect.h"
#include "platform/Settings.h"

namespace zv {
namespace {
std::string g_language = "English";
std::vector<std::pair<int, std::function<void()>>> g_languageSubscribers;
// Ids are never reused, so a stale id held by a component of an earlier engine removes nothing new.
int g_nextSubscriber = 1;

std::string LanguageOfLocale() {
  // The variables in the order the C library gives them precedence for messages.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    // The language code is what comes before the territory, the code set or the modifier: "ru_RU.UTF-8".
    const std::string code = AsciiLower(std::string(v, std::strcspn(v, "_.@-")));
    return code == "ru" ? "Russian" : "English";
  }
  return "English";
}
}  // namespace

void InitLanguage(const std::string& fromOptions) {
  g_languageSubscribers.clear();
  if (!fromOptions.empty()) {
    g_language = fromOptions;
  } else if (auto stored = Engine::Get().prefs().GetString("Language")) {
    // Any other stored value would find no phrase at all. It is left in the file (a later version
    // may know it) and the system's language is used instead, said once.
    if (*stored == "English" || *stored == "Russian") {
      g_language = *stored;
    } else {
      g_language = LanguageOfLocale();
      Debug::Log("settings: Language: \"" + Utf8Excerpt(*stored) + "\" is not English or Russian; using " +
                 g_language);
    }
  } else if (Engine::Get().prefs().HasKey("Language")) {
    // The other type is no language of any version: said as an unknown one is, and left as it is.
    g_language = LanguageOfLocale();
    Debug::Log("settings: Language: holds a number, expected \"English\" or \"Russian\"; using " + g_language);
  } else {
    // The first start: the system's language, remembered so that a later change of locale doesn't
    // switch the app's language behind the user's back.
    g_language = LanguageOfLocale();
    Prefs::SetString("Language", g_language);
  }
}

namespace Prefs {
bool HasKey(const std::string& key) { return Engine::Get().prefs().HasKey(key); }

int GetInt(const std::string& key, int defaultValue) {
  return Engine::Get().prefs().GetInt(key).value_or(defaultValue);
}

void SetInt(const std::string& key, int value) {
  Engine::Get().prefs().SetInt(key, value);
  trace::Line("pref").Str("key", key).Int("value", value);
}

std::string GetString(const std::string& key, const std::string& defaultValue) {
  return Engine::Get().prefs().GetString(key).value_or(defaultValue);
}

void SetString(const std::string& key, const std::string& value) {
  Engine::Get().prefs().SetString(key, value);
  trace::Line("pref").Str("key", key).Str("value", value);
}

void DeleteKey(const std::string& key) {
  Engine::Get().prefs().DeleteKey(key);
  trace::Line("pref").Str("key", key).Null("value");
}
}  // namespace Prefs

namespace Assets {
// Without a running engine (a file reader on its own, as in a fuzzer) there are no assets.
SpriteRef LoadSprite(const std::string& path) { return Engine::Exists() ? Engine::Get().assets().Sprite(path) : nullptr; }
ClipRef LoadClip(const std::string& path) { return Engine::Exists() ? Engine::Get().assets().Clip(path) : nullptr; }
PrefabRef LoadPrefab(const std::string& path) { return Engine::Exists() ? Engine::Get().assets().Prefab(path) : nullptr; }
const std::string& Root() { return Engine::Get().assets().root(); }

bool ReadRecord(const std::string& file, const std::string& table, const std::string& key,
                const std::function<void(Visitor&)>& reflect, bool quiet) {
  auto log = [&](const std::string& what) {
    if (!quiet) Debug::Log(what);
  };
  const std::string path = Root() + "/" + file;
  JsonFileRead r = ReadJsonFile(path);
  if (r.status != JsonFileRead::Ok) {
    log(path + ": " + (r.status == JsonFileRead::Missing ? "no such file" : r.error));
    return false;
  }
  const nlohmann::json* rows = r.value.is_object() && r.value.contains(table) ? &r.value[table] : nullptr;
  if (!rows || !rows->is_object() || !rows->contains(key)) {
    log(path + ": no " + table + "." + key);
    return false;
  }
  const nlohmann::json& row = (*rows)[key];
  const std::string at = scenefile::Member(table, key);
  if (!row.is_object()) {
    log(path + ": " + at + ": expected an object");
    return false;
  }
  std::vector<std::string> faults;
  scenefile::FileBuild build(path, faults);
  struct Fill : Visitor {
    scenefile::FileBuild& b;
    const nlohmann::json& row;
    const std::string& at;
    Fill(scenefile::FileBuild& b, const nlohmann::json& row, const std::string& at) : b(b), row(row), at(at) {}
    void OnField(const FieldRef& f) override {
      auto v = row.find(f.name);
      if (v == row.end()) return;
      const std::string place = scenefile::Member(at, f.name);
      if (f.isList || f.type == FieldType::Object || f.type == FieldType::Component || f.type == FieldType::Binding) {
        b.Fault(place, "a record holds plain values, not lists or references");
        return;
      }
      scenefile::ReadValue(b, f, f.ptr, *v, place);
    }
  } fill(build, row, at);
  reflect(fill);
  for (const std::string& f : faults) log(f);
  return faults.empty();
}
}  // namespace Assets

namespace Localization {
std::string Language() { return g_language; }

void SetLanguage(const std::string& language) {
  g_language = language;
  Prefs::SetString("Language", language);
  trace::Line("lang").Str("language", language);
  // A subscriber may unsubscribe itself or others, or subscribe, while it runs: walk a snapshot of
  // the ids, and skip those gone meanwhile.
  std::vector<int> ids;
  ids.reserve(g_languageSubscribers.size());
  for (auto& [id, fn] : g_languageSubscribers) ids.push_back(id);
  for (int id : ids) {
    std::function<void()> fn;
    for (auto& [sid, sfn] : g_languageSubscribers)
      if (sid == id) fn = sfn;  // a copy: the entry may be erased while it runs
    if (fn) fn();
  }
}

std::string Text(const std::string& phrase) { return Engine::Get().strings().Text(phrase, g_language); }

std::string TextIn(const std::string& phrase, const std::string& language) {
  return Engine::Get().strings().Text(phrase, language);
}

ClipRef Clip(const std::string& phrase) {
  std::string path = Engine::Get().strings().ClipPath(phrase, g_language);
  return path.empty() ? nullptr : Assets::LoadClip(path);
}

bool HasPhrase(const std::string& phrase) { return Engine::Get().strings().Has(phrase); }

int OnLanguageChanged(std::function<void()> fn) {
  int id = g_nextSubscriber++;
  g_languageSubscribers.emplace_back(id, std::move(fn));
  return id;
}

void Unsubscribe(int id) {
  std::erase_if(g_languageSubscribers, [id](const auto& s) { return s.first == id; });
}
}  // namespace Localization

}  // namespace zv
