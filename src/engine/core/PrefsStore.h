#pragma once
// The settings store: ints and strings by key, kept in one JSON file that every change rewrites whole,
// by a temp file and a rename, so that a crash or power loss leaves the old or the new content.
// A write starts from the file as it is then and applies only this instance's own changes not yet
// written, so that two instances running side by side keep each other's choices.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zv {

using PrefsValue = std::variant<int, std::string>;

// The window's drawable size out of full screen, and whether it was full screen, as the last run ended.
inline constexpr const char* kWindowWidth = "WindowWidth";
inline constexpr const char* kWindowHeight = "WindowHeight";
inline constexpr const char* kFullScreen = "FullScreen";

// The settings file's text read into values: `fault` says why the text is not a settings file (then
// `values` is empty), or is empty when it is one. Never throws, whatever the text.
struct PrefsParse {
  std::string fault;
  std::map<std::string, PrefsValue> values;
};
PrefsParse ParsePrefs(const std::string& text);

// What a known key may hold; a stored value outside it is treated as absent.
struct PrefsKeyRule {
  std::string key;
  bool isInt = true;
  int min = 0, max = 0;               // isInt
  std::vector<std::string> allowed;   // !isInt; empty: any string
};

// Every file operation the store makes, one call per step, so that a test can make any step fail or
// stop there (as a kill would). The calls follow POSIX: -1 (or false) with errno set on failure.
class PrefsFiles {
 public:
  virtual ~PrefsFiles() = default;
  virtual int Open(const std::string& path, int flags);
  virtual int Fstat(int fd, struct stat& st);
  virtual ssize_t Read(int fd, void* buf, std::size_t n);
  virtual int Close(int fd);
  virtual bool MakeFolders(const std::string& dir, std::string& error);
  // mkstemp: `pattern` ends in XXXXXX, which becomes the name made.
  virtual int MakeTemp(std::string& pattern);
  virtual ssize_t Write(int fd, const void* buf, std::size_t n);
  virtual int Fsync(int fd);
  virtual int Rename(const std::string& from, const std::string& to);
  virtual int Unlink(const std::string& path);
  virtual int FsyncFolder(const std::string& dir);
  static PrefsFiles& System();
};

class PrefsStore {
 public:
  using LogFn = std::function<void(const std::string&)>;

  // Larger settings files are not read: the store never writes anything near this size.
  static constexpr std::size_t kMaxFileSize = 1 << 20;
  // Temp files older than this beside the settings file were left by a killed write; younger ones may
  // belong to another instance writing right now.
  static constexpr int kStaleTempSeconds = 60;

  // Reads `file`. A missing file is an empty store; a file that is not what the store writes is
  // reported once, moved aside (settings.json.broken, .broken.2, ...) and the store starts empty.
  // A file that cannot be read, or is not a regular file, is reported once and never written over:
  // changes are then kept in memory only. An empty `log` reports nothing; `files` must outlive the store.
  // `noun` names what the file holds in those reports ("settings", "record").
  PrefsStore(std::string file, LogFn log, PrefsFiles& files = PrefsFiles::System(),
             std::vector<PrefsKeyRule> rules = KnownKeys(), std::string noun = "settings");

  // $XDG_CONFIG_HOME/zoravik/settings.json, else $HOME/.config/zoravik/settings.json.
  static std::string DefaultFile();
  // The keys the app uses, with what each may hold.
  static std::vector<PrefsKeyRule> KnownKeys();

  const std::string& file() const { return file_; }
  bool HasKey(const std::string& key) const;
  // Absent when the key is missing or holds the other type.
  std::optional<int> GetInt(const std::string& key) const;
  std::optional<std::string> GetString(const std::string& key) const;
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  // Several values in one write.
  void SetInts(const std::map<std::string, int>& values);
  // Every key gone, in one write.
  void Clear();
  // The file read at the start is not what its user expects (`fault` says why): it is moved aside as a
  // broken one would be, reported once, and the store starts empty.
  void SetAside(const std::string& fault);
  std::size_t size() const { return values_.size(); }
  const std::map<std::string, PrefsValue>& values() const { return values_; }

 private:
  void Load();
  // Reads the file whole into `text`; false with a message when it is not read (`missing` when absent).
  bool ReadFile(std::string& text, bool& missing, std::string& fault, bool& keepOff);
  // Drops stored values a known key may not hold; `report` says so in the log.
  void DropInvalid(bool report);
  void RemoveStaleTemps();
  std::string MoveAside(bool& moved);
  void Save();
  // The file's current values for a write to start from; false when it cannot be read as settings.
  bool ReadCurrent(std::map<std::string, PrefsValue>& out);
  bool WriteAtomically(const std::string& content, std::string& error);

  std::string file_;
  LogFn log_;
  PrefsFiles& files_;
  std::map<std::string, PrefsValue> values_;  // ordered, so the file's bytes follow from its content
  // This instance's changes that no write has carried yet: a value, or none for a deleted key.
  std::map<std::string, std::optional<PrefsValue>> unsaved_;
  std::vector<PrefsKeyRule> rules_;
  bool writeFailing_ = false;                 // a failing write is reported once, not on every change
  bool keepOff_ = false;                      // the file is not ours to replace: changes stay in memory
  std::string noun_;
};

}  // namespace zv
