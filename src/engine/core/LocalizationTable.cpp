/*
 * Reads a JSON table of phrases by language and answers lookups from it in memory. Load parses the
 * file, checks its whole shape while filling a local table, and moves that into phrases_ only if
 * no fault was found. Text and ClipPath both go through Lookup, which never inserts, so asking for
 * an unknown name leaves the table as it was. Before a successful Load, lookups find nothing.
 */
#include "engine/core/LocalizationTable.h"

#include <vector>

#include "engine/core/JsonFile.h"

namespace zv {
using nlohmann::json;

bool LocalizationTable::Load(const std::string& file, const LogFn& logFn) {
  auto log = [&](const std::string& s) {
    if (logFn) logFn(s);
  };
  // Cleared before the read, so each early return below leaves no phrases of an earlier file
  // behind.
  phrases_.clear();
  JsonFileRead r = ReadJsonFile(file);
  if (r.status == JsonFileRead::Missing) {
    log(file + ": no such file; there are no phrases");
    return false;
  }
  if (r.status != JsonFileRead::Ok) {
    log(file + ": " + r.error);
    return false;
  }
  // Every fault is reported, so that one pass over the file fixes them all.
  std::vector<std::string> faults;
  // An empty `where` stands for the top level and drops the place from the message.
  auto fault = [&](const std::string& where, const std::string& what) {
    faults.push_back(file + ": " + (where.empty() ? "" : where + ": ") + what);
  };
  std::map<std::string, std::map<std::string, Entry>> table;
  const json& doc = r.value;
  if (!doc.is_object()) {
    fault("", "expected an object at the top");
  } else {
    auto format = doc.find("format");
    if (format == doc.end())
      fault("", "no \"format\"");
    else if (!format->is_number_integer() || *format != 1)
      fault("format", "unknown format " + JsonExcerpt(*format) + ", expected 1");
    for (auto& [k, v] : doc.items())
      if (k != "format" && k != "phrases") fault("", "unknown field \"" + k + "\"");
    auto phrases = doc.find("phrases");
    if (phrases == doc.end()) {
      fault("", "no \"phrases\"");
    } else if (!phrases->is_object()) {
      fault("phrases", "expected an object of phrases");
    } else {
      for (auto& [name, languages] : phrases->items()) {
        const std::string at = "phrases." + name;
        if (!languages.is_object()) {
          fault(at, "expected an object of languages");
          continue;
        }
        // The row is made even when the phrase lists no languages: Has is then true while Text
        // gives an empty string.
        auto& row = table[name];
        for (auto& [language, value] : languages.items()) {
          const std::string where = at + "." + language;
          Entry e;
          if (value.is_string()) {
            e.text = value.get<std::string>();
          } else if (value.is_object() && !value.empty()) {
            // {"clip": "a"} sets only the clip and leaves the text empty; {} goes to the fault
            // below.
            for (auto& [k, v] : value.items()) {
              if ((k != "text" && k != "clip")) {
                fault(where, "unknown field \"" + k + "\", expected \"text\" or \"clip\"");
              } else if (!v.is_string()) {
                fault(where + "." + k, "expected a string");
              } else {
                (k == "text" ? e.text : e.clip) = v.get<std::string>();
              }
            }
          } else {
            fault(where, "expected a text, or an object with \"text\" and/or \"clip\"");
          }
          // A faulty entry is stored too, which does no harm: one fault discards the whole local
          // table.
          row[language] = std::move(e);
        }
      }
    }
  }
  if (!faults.empty()) {
    for (auto& f : faults) log(f);
    return false;
  }
  phrases_ = std::move(table);
  return true;
}

// The pointer is into phrases_, so it holds only until the next Load.
const LocalizationTable::Entry* LocalizationTable::Lookup(const std::string& phrase,
                                                          const std::string& language) const {
  auto p = phrases_.find(phrase);
  if (p == phrases_.end()) return nullptr;
  auto l = p->second.find(language);
  return l == p->second.end() ? nullptr : &l->second;
}

// An entry with only a clip gives the same empty string as an absent one.
std::string LocalizationTable::Text(const std::string& phrase, const std::string& language) const {
  const Entry* e = Lookup(phrase, language);
  return e ? e->text : std::string();
}

std::string LocalizationTable::ClipPath(const std::string& phrase, const std::string& language) const {
  const Entry* e = Lookup(phrase, language);
  return e ? e->clip : std::string();
}

bool LocalizationTable::Has(const std::string& phrase) const { return phrases_.count(phrase) != 0; }

}  // namespace zv
