#include "engine/core/JsonFile.h"

#include <cerrno>
#include <cstring>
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

std::string DescribeParseError(const nlohmann::json::parse_error& e) {
  // The library words it "[json.exception.parse_error.101] parse error at line 1, column 2: ...".
  std::string w = e.what();
  auto at = w.find("line ");
  if (at != std::string::npos) return w.substr(at);
  auto close = w.find("] ");
  return close == std::string::npos ? w : w.substr(close + 2);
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
    r.error = DescribeParseError(e);
  }
  return r;
}

}  // namespace zv
