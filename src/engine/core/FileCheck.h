#pragma once
// The readers of asset files taken on their own, from text: each gives the faults a load would
// report, and never throws or crashes on any input. For the fuzzers.
#include <string>
#include <vector>

namespace zv {

// An animator asset (*.anim.json).
std::vector<std::string> CheckAnimatorText(const std::string& text);
// The app's config.json.
std::vector<std::string> CheckConfigText(const std::string& text);

}  // namespace zv
