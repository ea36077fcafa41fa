/*
 * Splits a text with colour tags into runs of one colour each. The parser walks the text once,
 * asks at each '<' whether a whole tag starts there, and keeps the open tags' colours on a stack
 * whose top colours the text that follows. A '<' that starts no tag is copied as a plain
 * character, and stripping is the same parse with the colours dropped.
 */
#include "engine/sdl/RichText.h"

#include "engine/core/Text.h"

namespace zv {
namespace {

struct Named {
  const char* name;
  unsigned rgba;
};
constexpr Named kNames[] = {
    {"aqua", 0x00ffffff},      {"black", 0x000000ff},     {"blue", 0x0000ffff},   {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},      {"darkblue", 0x0000a0ff},  {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},      {"gray", 0x808080ff},      {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff},   {"maroon", 0x800000ff},    {"navy", 0x000080ff},   {"olive", 0x808000ff},
    {"orange", 0xffa500ff},    {"purple", 0x800080ff},    {"red", 0xff0000ff},    {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},      {"white", 0xffffffff},     {"yellow", 0xffff00ff},
};

// Gives -1 for a character that is not a hex digit, which makes ParseHex() refuse the whole value.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiLower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

Color FromRgba(unsigned v) {
  return {static_cast<float>((v >> 24) & 0xff) / 255.f, static_cast<float>((v >> 16) & 0xff) / 255.f,
          static_cast<float>((v >> 8) & 0xff) / 255.f, static_cast<float>(v & 0xff) / 255.f};
}

bool ParseHex(const std::string& h, Color& out) {
  // h without the '#': 3, 4, 6 or 8 digits.
  std::size_t n = h.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  unsigned v = 0;
  for (char c : h) {
    int d = Hex(c);
    if (d < 0) return false;
    // A short digit stands for a doubled one: 17 is 0x11, so 8 becomes 136, which is 0x88, and f
    // becomes 255.
    if (n <= 4) v = (v << 8) | static_cast<unsigned>(d * 17);
    else v = (v << 4) | static_cast<unsigned>(d);
  }
  // No alpha was given, so it is full: f00 has become 0xff0000 here and ends as 0xff0000ff.
  if (n == 3 || n == 6) v = (v << 8) | 0xff;
  out = FromRgba(v);
  return true;
}

// A tag at text[at] == '<': its length and, for an opening tag, its colour. 0 when it is not a tag.
std::size_t ReadTag(const std::string& text, std::size_t at, bool& closing, Color& color) {
  std::size_t end = text.find('>', at);
  if (end == std::string::npos) return 0;
  std::string body = text.substr(at + 1, end - at - 1);
  const std::string lower = AsciiLower(body);
  if (lower == "/color" || lower == "/#") {
    closing = true;
    return end - at + 1;
  }
  closing = false;
  if (!body.empty() && body[0] == '#') return ParseHex(body.substr(1), color) ? end - at + 1 : 0;
  if (lower.rfind("color=", 0) == 0) {
    std::string v = body.substr(6);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return ParseTagColor(v, color) ? end - at + 1 : 0;
  }
  return 0;
}

}  // namespace

bool ParseTagColor(const std::string& value, Color& out) {
  if (!value.empty() && value[0] == '#') return ParseHex(value.substr(1), out);
  const std::string lower = AsciiLower(value);
  for (const Named& n : kNames)
    if (lower == n.name) {
      out = FromRgba(n.rgba);
      return true;
    }
  return false;
}

std::vector<TextRun> ParseRichText(const std::string& text, Color base) {
  Color plain{base.r, base.g, base.b, 1};
  std::vector<Color> stack;
  std::vector<TextRun> runs;
  auto current = [&] { return stack.empty() ? plain : stack.back(); };
  auto append = [&](const std::string& s) {
    if (s.empty()) return;
    Color c = current();
    // Neighbours of equal colour become one run, so a<#f00></#>b gives the single run "ab".
    if (!runs.empty() && runs.back().color == c) runs.back().text += s;
    else runs.push_back({s, c});
  };
  std::size_t i = 0;
  std::string pending;
  while (i < text.size()) {
    if (text[i] == '<') {
      bool closing = false;
      Color c;
      if (std::size_t n = ReadTag(text, i, closing, c)) {
        // The text so far belongs to the colour before this tag, so it must be appended before the
        // stack changes.
        append(pending);
        pending.clear();
        if (closing) {
          // A closing tag with nothing open is still left out of the text.
          if (!stack.empty()) stack.pop_back();
        } else {
          stack.push_back(c);
        }
        i += n;
        continue;
      }
    }
    // With "<<color=red>" the first '<' is text and the tag is found at the second.
    pending += text[i++];
  }
  append(pending);
  return runs;
}

std::string StripRichText(const std::string& text) {
  std::string out;
  for (auto& r : ParseRichText(text, {})) out += r.text;
  return out;
}

}  // namespace zv
