#pragma once
// The key-value settings store, kept in a file that a crash leaves old or new, never broken.
#include <string>

namespace zv::Prefs {
bool HasKey(const std::string& key);
int GetInt(const std::string& key, int defaultValue = 0);
void SetInt(const std::string& key, int value);
std::string GetString(const std::string& key, const std::string& defaultValue = "");
void SetString(const std::string& key, const std::string& value);
void DeleteKey(const std::string& key);
}  // namespace zv::Prefs
