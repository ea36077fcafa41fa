#pragma once
// Reading a JSON file that a person edits, with faults worded for them: "line L, column C: <what>".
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

// "line L, column C: <message>" from the parser's exception, with the column in characters, not bytes.
std::string DescribeParseError(const std::string& text, const nlohmann::json::parse_error& e);

// The whole file, or false when it cannot be opened or read.
bool ReadWholeFile(const std::string& file, std::string& out);

}  // namespace zv
