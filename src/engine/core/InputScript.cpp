#include "engine/core/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/core/Text.h"

namespace zv {
namespace {

// The limits of what a script may say: past them a number is a fault of the script, not a value
// (a time of nan would never come; a size of 1e10 does not fit an int).
constexpr double kMaxTime = 1e6;         // seconds of game clock: about eleven days
constexpr double kMaxCoordinate = 1e5;   // world units, as for a scene's positions
constexpr double kMaxFinger = 31;
constexpr double kMaxPixels = 16384;
// A file that is not a script at all (a picture, a binary) would give an error a line: after these
// many the rest is not read.
constexpr std::size_t kMaxErrors = 10;
// What a message quotes of a word from the script.
std::string Quoted(const std::string& s) { return "'" + Utf8Excerpt(s, 60) + "'"; }

// A finite number written in full; strtod alone would also take "nan", "inf" and hex.
bool ParseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

// A whole number from lo to hi.
bool ParseWhole(const std::string& s, double lo, double hi, int& out) {
  double d = 0;
  if (!ParseNumber(s, d) || d != std::floor(d) || d < lo || d > hi) return false;
  out = static_cast<int>(d);
  return true;
}

// "@x,y" is a world point; anything else an object path.
bool ParseTarget(const std::string& s, std::string& path, bool& atPoint, Vec2& point) {
  if (!s.empty() && s[0] == '@') {
    auto comma = s.find(',');
    double x = 0, y = 0;
    if (comma == std::string::npos || !ParseNumber(s.substr(1, comma - 1), x) || !ParseNumber(s.substr(comma + 1), y) ||
        std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate)
      return false;
    atPoint = true;
    point = {static_cast<float>(x), static_cast<float>(y)};
    return true;
  }
  path = s;
  atPoint = false;
  return !s.empty();
}

// Object paths may hold spaces ("Main Camera"): a target runs to the end of the line, or for
// drag up to " -> " when given, else the two targets are split at the single space between them.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> w;
  std::istringstream in(s);
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

}  // namespace

ParsedScript ParseInputScript(const std::string& text, const std::string& label) {
  ParsedScript out;
  // A byte-order mark, as some editors save UTF-8 with, is no part of the first line.
  std::istringstream in(text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text);
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& msg) { out.errors.push_back(label + ":" + std::to_string(lineNo) + ": " + msg); };
  while (std::getline(in, raw)) {
    if (out.errors.size() >= kMaxErrors) {
      out.errors.push_back(label + ":" + std::to_string(lineNo + 1) + ": too many errors; the rest is not read");
      break;
    }
    ++lineNo;
    auto hash = raw.find('#');
    std::string line = hash == std::string::npos ? raw : raw.substr(0, hash);
    auto w = Words(line);
    if (w.empty()) continue;
    ScriptCommand c;
    c.line = lineNo;
    if (!ParseNumber(w[0], c.time) || c.time < 0 || c.time > kMaxTime) {
      fail("expected a time in seconds, got " + Quoted(w[0]));
      continue;
    }
    if (w.size() < 2) {
      fail("expected a command after the time");
      continue;
    }
    const std::string& cmd = w[1];
    // The rest of the line after the command word, for targets with spaces.
    std::string rest;
    {
      auto pos = line.find(cmd, line.find(w[0]) + w[0].size());
      rest = line.substr(pos + cmd.size());
      auto b = rest.find_first_not_of(" \t");
      auto e = rest.find_last_not_of(" \t\r");
      rest = b == std::string::npos ? "" : rest.substr(b, e - b + 1);
    }
    if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
      c.kind = cmd == "tap" ? ScriptCommand::Tap : cmd == "down" ? ScriptCommand::Down : cmd == "move" ? ScriptCommand::Move : ScriptCommand::Up;
      // An optional "finger N" at the end gives the pointer.
      auto fpos = rest.rfind(" finger ");
      if (fpos != std::string::npos) {
        if (!ParseWhole(rest.substr(fpos + 8), 0, kMaxFinger, c.finger)) {
          fail("expected a finger number from 0 to 31");
          continue;
        }
        rest = rest.substr(0, fpos);
      }
      if (!ParseTarget(rest, c.path, c.atPoint, c.point)) {
        fail(cmd + " needs an object path or @x,y");
        continue;
      }
    } else if (cmd == "drag") {
      c.kind = ScriptCommand::Drag;
      std::string a, b;
      auto arrow = rest.find(" -> ");
      if (arrow != std::string::npos) {
        a = rest.substr(0, arrow);
        b = rest.substr(arrow + 4);
      } else if (w.size() == 4) {
        a = w[2];
        b = w[3];
      } else {
        fail("drag needs two targets (use ' -> ' between paths with spaces)");
        continue;
      }
      if (!ParseTarget(a, c.path, c.atPoint, c.point) || !ParseTarget(b, c.path2, c.atPoint2, c.point2)) {
        fail("drag needs two targets: object paths or @x,y");
        continue;
      }
    } else if (cmd == "key") {
      if (w.size() != 3 || w[2] != "back") {
        fail("the only key is 'back'");
        continue;
      }
      c.kind = ScriptCommand::KeyBack;
    } else if (cmd == "dialog") {
      c.kind = ScriptCommand::Dialog;
      if (w.size() != 3 || (w[2] != "positive" && w[2] != "negative" && w[2] != "cancel")) {
        fail("dialog needs positive, negative or cancel");
        continue;
      }
      c.answer = w[2] == "positive" ? 1 : w[2] == "negative" ? -1 : 0;
    } else if (cmd == "resize") {
      c.kind = ScriptCommand::Resize;
      if (w.size() != 4 || !ParseWhole(w[2], 1, kMaxPixels, c.width) || !ParseWhole(w[3], 1, kMaxPixels, c.height)) {
        fail("resize needs a width and a height in whole pixels, from 1 to 16384");
        continue;
      }
    } else {
      fail("unknown command " + Quoted(cmd));
      continue;
    }
    out.commands.push_back(c);
  }
  std::stable_sort(out.commands.begin(), out.commands.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
  return out;
}

}  // namespace zv
