#include "engine/core/JsonFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/core/BoundedRead.h"
#include "engine/core/Text.h"

namespace zv {

void NoteFileRead(const std::string& file) {
  static const char* const log = std::getenv("ZV_ASSET_LOG");
  if (!log || !*log) return;
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  if (std::FILE* f = std::fopen(log, "a")) {
    std::fprintf(f, "%s\n", file.c_str());
    std::fclose(f);
  }
}

bool ReadWholeFile(const std::string& file, std::string& out) {
  NoteFileRead(file);
  // Only a file's bytes: a device or a pipe in its place (a link to /dev/zero) could give them without end.
  std::error_code ec;
  const auto type = std::filesystem::status(file, ec).type();
  if (!ec && type != std::filesystem::file_type::regular) {
    errno = type == std::filesystem::file_type::directory ? EISDIR : EINVAL;
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bool tooLarge = false;
  if (ReadAtMost(in, kMaxReadBytes, out, tooLarge)) return true;
  if (tooLarge) errno = EFBIG;
  return false;
}

std::string ReadFault(int error) {
  switch (error) {
    case EISDIR: return "is a folder, not a file";
    case EINVAL: return "is not a regular file";
    case EFBIG: return "is larger than " + std::to_string(kMaxReadBytes >> 20) + " MB, more than a file of ours can be";
    case 0: return "cannot read: read error";
    default: return std::string("cannot read: ") + std::strerror(error);
  }
}

namespace {
// "line L, column C" of the byte at `at`; columns count characters, not the bytes of their UTF-8 encoding.
std::string Where(const std::string& text, std::size_t at) {
  at = std::min(at, text.size());
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < at; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  std::size_t column = 1;
  for (std::size_t i = lineStart; i < at; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}
}  // namespace

// "line L, column C: <what>", counted from the byte the parser stopped at.
std::string DescribeParseError(const std::string& text, const nlohmann::json::parse_error& e) {
  // e.byte counts the offending byte itself (1 based); past the end it is one more than the size.
  std::size_t at = e.byte == 0 ? 0 : std::min<std::size_t>(e.byte - 1, text.size());
  std::string what = e.what();
  std::string message = what;
  if (auto c = what.find("column "); c != std::string::npos) {
    if (auto colon = what.find(": ", c); colon != std::string::npos) message = what.substr(colon + 2);
  } else if (auto close = what.find("] "); close != std::string::npos) {
    message = what.substr(close + 2);
  }
  return Where(text, at) + ": " + message;
}

namespace {

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// What the parser would take but the program cannot: nesting beyond the limit, and numbers that
// overflow a double (found here so that the message can say where). Syntax is left to the parser.
std::string PreScan(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth)
        return Where(text, i) + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t end = i;
      while (end < text.size() && IsNumberChar(text[end])) ++end;
      std::string token = text.substr(i, end - i);
      if (std::isinf(std::strtod(token.c_str(), nullptr)))
        return Where(text, i) + ": the number " + token.substr(0, 24) + (token.size() > 24 ? "..." : "") +
               " is too big";
      i = end - 1;
    }
  }
  return "";
}

}  // namespace

bool ParseJsonText(const std::string& text, nlohmann::json& out, std::string& error) {
  error = PreScan(text);
  if (!error.empty()) return false;
  try {
    out = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    error = DescribeParseError(text, e);
  } catch (const nlohmann::json::exception& e) {
    // Any other refusal of the parser (its own overflow check among them) is still a fault of the file.
    std::string what = e.what();
    auto close = what.find("] ");
    error = close == std::string::npos ? what : what.substr(close + 2);
  }
  return false;
}

std::string JsonExcerpt(const nlohmann::json& v) {
  if (v.is_object()) return "an object";
  if (v.is_array()) return "a list";
  return Utf8Excerpt(v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

JsonFileRead ReadJsonFile(const std::string& file) {
  JsonFileRead r;
  std::error_code ec;
  auto st = std::filesystem::status(file, ec);
  if (st.type() == std::filesystem::file_type::not_found) {
    r.status = JsonFileRead::Missing;
    return r;
  }
  if (std::filesystem::is_directory(st)) {
    r.status = JsonFileRead::Unreadable;
    r.error = "is a folder, not a file";
    return r;
  }
  if (!ec && !std::filesystem::is_regular_file(st)) {
    r.status = JsonFileRead::Unreadable;
    r.error = "is not a regular file";
    return r;
  }
  errno = 0;
  if (!ReadWholeFile(file, r.text)) {
    r.status = JsonFileRead::Unreadable;
    r.error = ReadFault(errno);
    return r;
  }
  r.status = ParseJsonText(r.text, r.value, r.error) ? JsonFileRead::Ok : JsonFileRead::BadJson;
  return r;
}

}  // namespace zv
