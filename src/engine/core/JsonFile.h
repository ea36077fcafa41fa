#pragma once
// Reading a JSON file that a person edits, with faults worded for them: "line L, column C: <what>".
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace zv {

struct JsonFileRead {
  enum Status { Ok, Missing, Unreadable, BadJson } status = Missing;
  nlohmann::json value;
  std::string error;  // Unreadable, BadJson: what is wrong, without the file name
  std::string text;   // the bytes read (Ok, BadJson)
};

JsonFileRead ReadJsonFile(const std::string& file);

// Deeper nesting than any file of ours has is a fault of the file: it would cost stack in whatever
// walks the value later.
constexpr int kMaxJsonDepth = 64;

// Parses `text` into `out`. Any failure (bad syntax, a number too big for a double, nesting deeper
// than kMaxJsonDepth) gives false and "line L, column C: <what>" in `error`; nothing throws.
bool ParseJsonText(const std::string& text, nlohmann::json& out, std::string& error);

// A short flat quote of a value for a message: scalars as written (cut to a few dozen characters),
// containers only named, so that a message never walks a deep value.
std::string JsonExcerpt(const nlohmann::json& v);

// "line L, column C: <message>" from the parser's exception, with the column in characters, not bytes.
std::string DescribeParseError(const std::string& text, const nlohmann::json::parse_error& e);

// The whole file, or false (errno set) when it cannot be opened or read, is not a regular file
// (EISDIR, EINVAL) or is larger than kMaxReadBytes (EFBIG).
constexpr std::size_t kMaxReadBytes = 16 << 20;
bool ReadWholeFile(const std::string& file, std::string& out);
// Why ReadWholeFile failed, from the errno it left: "is a folder", "is not a regular file", ...
std::string ReadFault(int error);

// With ZV_ASSET_LOG=FILE in the environment, the name of every file the engine reads is appended to
// FILE, a line each: the web site's packer checks from it that each scene's packs hold what it opens.
void NoteFileRead(const std::string& file);

}  // namespace zv
