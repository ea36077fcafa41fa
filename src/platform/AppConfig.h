#pragma once
// The app's own settings that are not the user's: assets/config.json (docs/config.md), for example
// the store page address ("storePage") and the support mail address ("supportMail"). Read once, on
// first use, from any thread; faults in the file are reported once, with the file and the place.
#include <string>

namespace zv::AppConfig {

// The setting's text; empty when the file or the setting is absent.
std::string Get(const std::string& key);

}  // namespace zv::AppConfig
