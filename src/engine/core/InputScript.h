#pragma once
// Scripted input: one command a line, times in seconds of game clock (docs/input-script.md).
#include <string>
#include <vector>

#include "platform/Math.h"

namespace zv {

struct ScriptCommand {
  enum Kind { Tap, Drag, Down, Move, Up, KeyBack, Dialog, Resize } kind = Tap;
  double time = 0;
  int line = 0;
  // A target is an object path or, when `atPoint`, a world point.
  std::string path, path2;
  bool atPoint = false, atPoint2 = false;
  Vec2 point, point2;
  int finger = 0;
  int answer = 0;  // dialog: 1 positive, -1 negative, 0 cancel
  int width = 0, height = 0;
};

struct ParsedScript {
  std::vector<ScriptCommand> commands;  // in time order; equal times keep the file's order
  std::vector<std::string> errors;      // "script:LINE: message"
};

ParsedScript ParseInputScript(const std::string& text, const std::string& label = "script");

}  // namespace zv
