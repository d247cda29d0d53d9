#pragma once
#include <map>
#include <string>

namespace plexbar {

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

// The deepest nesting read: a menu description needs three levels (the menu,
// its options, an option); deeper input is refused before it costs memory.
constexpr size_t kMaxJsonDepth = 16;

// Input echoed in a message is cut to a readable length.
constexpr size_t kMaxFieldEcho = 40;
constexpr size_t kMaxMessageEcho = 200;

// `text` cut to at most `limit` bytes, at a character boundary, with "…"
// when cut.
std::string excerpt(const std::string& text, size_t limit);
// A field name for a message, quoted and cut.
std::string quotedExcerpt(const std::string& text);

}  // namespace plexbar
