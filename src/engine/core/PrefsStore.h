#pragma once
// The settings store: ints and strings by key, kept in one JSON file that every change rewrites whole,
// by a temp file and a rename, so that a crash or power loss leaves the old or the new content.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace zv {

class PrefsStore {
 public:
  using LogFn = std::function<void(const std::string&)>;

  // Reads `file`. A missing file is an empty store; a file that is not what the store writes is
  // reported once, moved aside (settings.json.broken, .broken.2, ...) and the store starts empty.
  // An empty `log` reports nothing.
  PrefsStore(std::string file, LogFn log);

  // $XDG_CONFIG_HOME/zoravik/settings.json, else $HOME/.config/zoravik/settings.json.
  static std::string DefaultFile();

  const std::string& file() const { return file_; }
  bool HasKey(const std::string& key) const;
  // Absent when the key is missing or holds the other type.
  std::optional<int> GetInt(const std::string& key) const;
  std::optional<std::string> GetString(const std::string& key) const;
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);

  // Why `text` is not a settings file, or empty when it is one: the reader alone, for the fuzzer.
  static std::string CheckText(const std::string& text);

 private:
  using Value = std::variant<int, std::string>;
  void Load();
  // The reason the document is not a settings file, or empty when it is one (then `out` holds it).
  static std::string Parse(const std::string& text, std::map<std::string, Value>& out);
  std::string MoveAside();
  void Save();
  bool WriteAtomically(const std::string& content, std::string& error);

  std::string file_;
  LogFn log_;
  std::map<std::string, Value> values_;  // ordered, so the file's bytes follow from its content
  bool writeFailing_ = false;            // a failing write is reported once, not on every change
};

}  // namespace zv
