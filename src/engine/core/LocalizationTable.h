#pragma once
// The phrase table: for each phrase name and language, a text and/or the path of a clip.
// The current language lives with the platform functions (Services.cpp), not here.
#include <functional>
#include <map>
#include <string>

namespace zv {

class LocalizationTable {
 public:
  using LogFn = std::function<void(const std::string&)>;

  // Replaces the table with the file's. A missing file, bad JSON, or any fault in the table is
  // reported (each fault once, with its place) and leaves the table empty; returns false then.
  bool Load(const std::string& file, const LogFn& log);

  // Empty when the phrase, or its entry in that language, is absent.
  std::string Text(const std::string& phrase, const std::string& language) const;
  std::string ClipPath(const std::string& phrase, const std::string& language) const;
  bool Has(const std::string& phrase) const;

 private:
  struct Entry {
    std::string text;
    std::string clip;
  };
  const Entry* Lookup(const std::string& phrase, const std::string& language) const;
  std::map<std::string, std::map<std::string, Entry>> phrases_;  // phrase, then language
};

// Sets the current language at start-up: `fromOptions` if not empty (not stored), else the stored
// "Language", else the system's ("Russian" when the locale's language, from LC_ALL, LC_MESSAGES or LANG,
// is Russian, else "English"), which is then stored.
void InitLanguage(const std::string& fromOptions);

}  // namespace zv
