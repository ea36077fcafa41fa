#pragma once
// Rich-text colour tags: `<#RRGGBB>`, `<#RRGGBBAA>` (and the short #RGB, #RGBA), `<color=NAME>`,
// `<color=#RRGGBBAA>`, closed by `</color>` (or `</#>`). Tags nest. Anything that is not a
// well-formed colour tag is text, as written.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace zv {

struct TextRun {
  std::string text;  // UTF-8; may hold '\n'
  Color color;       // the tag's colour, or the base colour outside tags (alpha 1: the caller fades)
};

std::vector<TextRun> ParseRichText(const std::string& text, Color base);
// The text with its tags taken out.
std::string StripRichText(const std::string& text);
// A colour by name (red, green, ... as in the common rich-text tables) or #hex; false if neither.
bool ParseTagColor(const std::string& value, Color& out);

}  // namespace zv
