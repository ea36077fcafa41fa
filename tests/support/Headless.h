#pragma once
// Runs the whole program headless, in this process, and returns what it traced.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/Timing.h"

namespace zvtest {

struct Run {
  int exitCode = 0;
  std::vector<nlohmann::json> trace;
  std::string traceText;  // the trace file as written, byte for byte
  std::string stderrText;
  // Lines of one event type, optionally only those whose field `key` equals `value`.
  std::vector<nlohmann::json> Events(const std::string& ev) const;
  std::vector<nlohmann::json> Events(const std::string& ev, const std::string& key, const std::string& value) const;
};

// `args` as on the command line, without --headless and --trace, which are added; a settings file
// in a fresh temp folder is used unless `args` gives --prefs. `script` is the input script's text.
Run RunHeadless(std::vector<std::string> args, const std::string& script = "");

}  // namespace zvtest
