#pragma once
#include <map>
#include <string>

// The line (from 1) of every value of a JSON text, by JSON pointer ("" the
// whole text, "/options/0/text" …). Errors name lines; the parsed value
// itself does not remember them.
using JsonLines = std::map<std::string, int>;

struct JsonProblem {
  int line = 0;
  std::string message;
};

// Reads the JSON text (comments allowed) for its lines. False on a syntax
// error or an object that names a field twice, with *problem set.
bool findJsonLines(const std::string& text, JsonLines* lines, JsonProblem* problem);
