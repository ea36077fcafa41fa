/*
 * Picks events out of a finished run's trace and builds input-script lines. Where is the common
 * filter under FirstAfter, Sounds and Tweens; it returns copies in trace order. Searches by time
 * allow 1e-9 for rounding and count on times that do not go backwards.
 */
#include "support/TraceQuery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>

namespace zvtest {
using nlohmann::json;

double T(const json& event) { return event["t"].get<double>(); }

bool Near(double a, double b, double tol) { return std::fabs(a - b) <= tol; }

// An empty `pred` is tested before the call because calling it would throw. `pred` sees only
// events of type `ev`, so it may read fields that other types lack.
std::vector<json> Where(const Run& run, const std::string& ev, const std::function<bool(const json&)>& pred) {
  std::vector<json> out;
  for (const json& j : run.trace)
    if (j["ev"] == ev && (!pred || pred(j))) out.push_back(j);
  return out;
}

std::optional<json> FirstFrom(const std::vector<json>& events, double from) {
  for (const json& j : events)
    if (T(j) >= from - 1e-9) return j;
  return std::nullopt;
}

std::optional<json> FirstAfter(const Run& run, const std::string& ev, double from, const std::function<bool(const json&)>& pred) {
  return FirstFrom(Where(run, ev, pred), from);
}

// Both ends shift by the same 1e-9, so an event at 1 counts in [1, 2) and not in [0, 1).
int CountIn(const std::vector<json>& events, double from, double to) {
  return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const json& j) {
    return T(j) >= from - 1e-9 && T(j) < to - 1e-9;
  }));
}

std::string ClipOf(const json& sound) {
  auto it = sound.find("clip");
  return it != sound.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// rfind from position 0 tests the start only: prefix "ab" accepts "abc" but not "cab".
std::vector<json> Sounds(const Run& run, const std::string& src, const std::string& how, const std::string& clipPrefix) {
  return Where(run, "sound", [&](const json& j) {
    if (j["src"] != src || (!how.empty() && j["how"] != how)) return false;
    const std::string clip = ClipOf(j);
    return clipPrefix.empty() || (!clip.empty() && clip.rfind(clipPrefix, 0) == 0);
  });
}

// Alpha counts too. The tolerance absorbs float against double: 0.1f is about 1.5e-9 away from
// 0.1.
bool RgbaIs(const json& colorEvent, Rgba c, float tol) {
  for (std::size_t i = 0; i < 4; ++i)
    if (std::fabs(colorEvent["rgba"][i].get<double>() - c[i]) > tol) return false;
  return true;
}

// Later matches overwrite earlier ones, so of two at the same time the last wins; the first line
// past t ends the search.
std::optional<Rgba> ColorAt(const Run& run, const std::string& obj, double t) {
  std::optional<Rgba> out;
  for (const json& j : run.trace) {
    if (T(j) > t + 1e-9) break;
    if (j["ev"] != "color" || j["obj"] != obj) continue;
    Rgba c{};
    for (std::size_t i = 0; i < 4; ++i) c[i] = j["rgba"][i].get<float>();
    out = c;
  }
  return out;
}

// Only the time goes through the fixed buffer, so a target may be of any length: 1.5 and "@0,2"
// give "1.5000 tap @0,2".
std::string TapLine(double t, const std::string& target) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f tap ", t);
  return buf + target + "\n";
}

std::string DragLine(double t, const std::string& from, const std::string& to) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f drag ", t);
  return buf + from + " -> " + to + "\n";
}

std::vector<nlohmann::json> Tweens(const Run& run, const std::string& obj, const std::string& prop) {
  return Where(run, "tween", [&](const nlohmann::json& j) { return j["obj"] == obj && j["prop"] == prop; });
}

std::string GateAnswerButton(const Run& probe) {
  static const std::regex form(R"(^(\d+)([-+])(\d+)=)");
  int answer = -1;
  for (const json& e : probe.Events("text", "obj", "ParentControl/Okno/Panel/Vopros")) {
    std::smatch m;
    // `text` must be a named string, since the match points into it. Each sum replaces the one
    // before: "7-4=" gives 3.
    const std::string text = e["text"];
    if (std::regex_search(text, m, form))
      answer = m[2] == "-" ? std::stoi(m[1]) - std::stoi(m[3]) : std::stoi(m[1]) + std::stoi(m[3]);
  }
  // A label may have been rewritten for several sums, so only its latest text is compared.
  for (int i = 0; i < 3; ++i) {
    const std::string b = "ParentControl/Okno/Panel/Otvet" + std::to_string(i);
    auto l = probe.Events("text", "obj", b + "/Label");
    if (!l.empty() && l.back()["text"] == std::to_string(answer)) return b;
  }
  return "";
}

}  // namespace zvtest
