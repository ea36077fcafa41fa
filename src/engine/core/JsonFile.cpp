#include "engine/core/JsonFile.h"

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zv {

bool ReadWholeFile(const std::string& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  out = std::move(ss).str();
  return true;
}

// "line L, column C: <what>", counted from the byte the parser stopped at.
std::string DescribeParseError(const std::string& text, const nlohmann::json::parse_error& e) {
  // e.byte counts the offending byte itself (1 based); past the end it is one more than the size.
  std::size_t at = e.byte == 0 ? 0 : std::min<std::size_t>(e.byte - 1, text.size());
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < at; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  // Columns count characters, not the bytes of their UTF-8 encoding.
  std::size_t column = 1;
  for (std::size_t i = lineStart; i < at; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
  std::string what = e.what();
  std::string message = what;
  if (auto c = what.find("column "); c != std::string::npos) {
    if (auto colon = what.find(": ", c); colon != std::string::npos) message = what.substr(colon + 2);
  } else if (auto close = what.find("] "); close != std::string::npos) {
    message = what.substr(close + 2);
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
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
  errno = 0;
  if (!ReadWholeFile(file, r.text)) {
    r.status = JsonFileRead::Unreadable;
    r.error = std::string("cannot read: ") + (errno ? std::strerror(errno) : "read error");
    return r;
  }
  try {
    r.value = nlohmann::json::parse(r.text);
    r.status = JsonFileRead::Ok;
  } catch (const nlohmann::json::parse_error& e) {
    r.status = JsonFileRead::BadJson;
    r.error = DescribeParseError(r.text, e);
  }
  return r;
}

}  // namespace zv
