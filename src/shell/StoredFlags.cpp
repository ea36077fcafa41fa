/*
 * Keeps booleans as integer preferences, asking HasKey first so that a stored 0 is not taken for
 * an absent key.
 */
#include "shell/StoredFlags.h"

#include "platform/Settings.h"

namespace zv {

bool GetBool(const std::string& key, bool defaultValue) {
  if (!Prefs::HasKey(key)) return defaultValue;
  return Prefs::GetInt(key, 0) != 0;
}

void SetBool(const std::string& key, bool value) { Prefs::SetInt(key, value ? 1 : 0); }

}  // namespace zv
