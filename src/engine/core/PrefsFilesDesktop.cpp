#include "engine/core/PrefsStore.h"

namespace zv {

// The file system's own calls (PrefsStore.cpp).
PrefsFiles& PrefsFiles::System() {
  static PrefsFiles files;
  return files;
}

}  // namespace zv
