// The settings file in the browser's localStorage, in the same format, behind the same file
// operations: the file's text is one item (the default file's is "zoravik.prefs", the record of
// learning beside it "zoravik.progress"); the store's
// temp file lives in memory until its rename, which is one setItem, and that replaces the item
// whole or not at all. Without localStorage (a private window may refuse it) the file is simply
// missing and cannot be written, and the store keeps its changes in memory.
#include <emscripten.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "engine/core/LearningRecord.h"
#include "engine/core/PrefsStore.h"

namespace zv {
namespace {

// clang-format off
EM_JS(int, zv_ls_length, (const char* key), {
  try {
    var v = window.localStorage.getItem(UTF8ToString(key));
    return v === null ? -1 : lengthBytesUTF8(v);
  } catch (e) {
    return -2;
  }
});
EM_JS(void, zv_ls_get, (const char* key, char* buf, int size), {
  try {
    stringToUTF8(window.localStorage.getItem(UTF8ToString(key)) || "", buf, size);
  } catch (e) {
    stringToUTF8("", buf, size);
  }
});
EM_JS(int, zv_ls_set, (const char* key, const char* value, int size), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value, size));
    return 1;
  } catch (e) {
    return 0;
  }
});
EM_JS(void, zv_ls_remove, (const char* key), {
  try {
    window.localStorage.removeItem(UTF8ToString(key));
  } catch (e) {
  }
});
// clang-format on

std::string KeyOf(const std::string& path) {
  if (path == PrefsStore::DefaultFile()) return "zoravik.prefs";
  if (path == LearningRecord::FileFor(PrefsStore::DefaultFile())) return "zoravik.progress";
  return "zoravik.prefs:" + path;
}

bool Get(const std::string& path, std::string& out) {
  const std::string key = KeyOf(path);
  int n = zv_ls_length(key.c_str());
  if (n == -2) {
    errno = EACCES;
    return false;
  }
  if (n < 0) {
    errno = ENOENT;
    return false;
  }
  std::string buf(static_cast<std::size_t>(n) + 1, '\0');
  zv_ls_get(key.c_str(), buf.data(), n + 1);
  buf.resize(std::strlen(buf.c_str()));
  out = std::move(buf);
  return true;
}

class StorageFiles : public PrefsFiles {
 public:
  int Open(const std::string& path, int flags) override {
    if ((flags & O_ACCMODE) != O_RDONLY) {
      errno = EACCES;
      return -1;
    }
    std::string text;
    if (!Get(path, text)) return -1;
    int fd = next_++;
    open_[fd] = Handle{std::move(text), 0, ""};
    return fd;
  }
  int Fstat(int fd, struct stat& st) override {
    auto it = open_.find(fd);
    if (it == open_.end()) return Bad();
    st = {};
    st.st_mode = S_IFREG | 0600;
    st.st_size = static_cast<off_t>(it->second.text.size());
    st.st_mtime = std::time(nullptr);
    return 0;
  }
  ssize_t Read(int fd, void* buf, std::size_t n) override {
    auto it = open_.find(fd);
    if (it == open_.end()) return Bad();
    Handle& h = it->second;
    std::size_t k = std::min(n, h.text.size() - h.pos);
    std::memcpy(buf, h.text.data() + h.pos, k);
    h.pos += k;
    return static_cast<ssize_t>(k);
  }
  int Close(int fd) override {
    auto it = open_.find(fd);
    if (it == open_.end()) return Bad();
    // A temp file's text stays until it is renamed or unlinked.
    if (!it->second.temp.empty()) temps_[it->second.temp] = std::move(it->second.text);
    open_.erase(it);
    return 0;
  }
  bool MakeFolders(const std::string&, std::string&) override { return true; }
  int MakeTemp(std::string& pattern) override {
    const std::string x = "XXXXXX";
    if (pattern.size() < x.size() || pattern.compare(pattern.size() - x.size(), x.size(), x) != 0) {
      errno = EINVAL;
      return -1;
    }
    pattern.replace(pattern.size() - x.size(), x.size(), std::to_string(100000 + (temp_++ % 900000)));
    int fd = next_++;
    open_[fd] = Handle{"", 0, pattern};
    temps_[pattern].clear();
    return fd;
  }
  ssize_t Write(int fd, const void* buf, std::size_t n) override {
    auto it = open_.find(fd);
    if (it == open_.end() || it->second.temp.empty()) return Bad();
    it->second.text.append(static_cast<const char*>(buf), n);
    return static_cast<ssize_t>(n);
  }
  int Fsync(int fd) override { return open_.count(fd) ? 0 : Bad(); }
  int Rename(const std::string& from, const std::string& to) override {
    std::string text;
    auto t = temps_.find(from);
    if (t != temps_.end()) {
      text = t->second;
    } else if (!Get(from, text)) {
      return -1;
    }
    if (!zv_ls_set(KeyOf(to).c_str(), text.data(), static_cast<int>(text.size()))) {
      errno = ENOSPC;
      return -1;
    }
    if (t != temps_.end()) temps_.erase(t);
    else zv_ls_remove(KeyOf(from).c_str());
    return 0;
  }
  int Unlink(const std::string& path) override {
    if (temps_.erase(path)) return 0;
    zv_ls_remove(KeyOf(path).c_str());
    return 0;
  }
  int FsyncFolder(const std::string&) override { return 0; }

 private:
  static int Bad() {
    errno = EBADF;
    return -1;
  }
  struct Handle {
    std::string text;
    std::size_t pos = 0;
    std::string temp;  // the name of a temp file being written; empty for one read
  };
  std::map<int, Handle> open_;
  std::map<std::string, std::string> temps_;
  int next_ = 100;
  unsigned temp_ = 0;
};

}  // namespace

PrefsFiles& PrefsFiles::System() {
  static StorageFiles files;
  return files;
}

}  // namespace zv
