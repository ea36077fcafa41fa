#pragma once
// Booleans in the settings store, kept as the integers 1 and 0.
#include <string>

namespace zv {

// True when the key holds a non-zero integer, false when it holds 0, the default when absent.
bool GetBool(const std::string& key, bool defaultValue);
void SetBool(const std::string& key, bool value);

}  // namespace zv
