/*
 * Finds the line of each value in a JSON text with a streaming parse that builds no value. The
 * parser pulls characters through CountingIterator, which counts lines in a ReadPosition;
 * LineRecorder receives the parser's events, reads that same ReadPosition and stores the line
 * under the value's path, which it takes from its stack of frames. A handler that finds a problem
 * sets *problem and returns false, which ends the parse.
 */
#include "plexmenu/json_lines.h"

#include <iterator>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

namespace plexbar {

namespace {

using json = nlohmann::json;

// Where the parser is: the lexer reads one character at a time through this
// iterator. A token's line is that of its last character that is not white
// space; a number's end is only seen at the blank after it.
struct ReadPosition {
  int line = 1;
  int tokenLine = 1;
};

// Copies share one ReadPosition through the pointer, so the parser may copy the iterator and
// LineRecorder still sees the count.
struct CountingIterator {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* at;
  ReadPosition* position;

  reference operator*() const { return *at; }
  CountingIterator& operator++() {
    char c = *at++;
    // In "7\n" the newline must be read before 7 is known to have ended: line is then 2, but
    // tokenLine stays 1 and is what gets recorded.
    if (c == '\n')
      ++position->line;
    else if (c != ' ' && c != '\t' && c != '\r')
      position->tokenLine = position->line;
    return *this;
  }
  bool operator==(const CountingIterator& other) const { return at == other.at; }
  bool operator!=(const CountingIterator& other) const { return at != other.at; }
};

// An array or object still open. index is the element due next, key the field name read last, keys
// the names seen so far.
struct Frame {
  std::string path;
  bool isArray = false;
  size_t index = 0;
  std::string key;
  std::set<std::string> keys;
};

struct LineRecorder : nlohmann::json_sax<json> {
  ReadPosition* position;
  JsonLines* lines;
  JsonProblem* problem;
  std::vector<Frame> frames;

  // Inside "/options" with index 2 this gives "/options/2". Keys are joined without escapes, and
  // the paths built in menu_json.cpp have to match.
  std::string childPath() const {
    if (frames.empty()) return "";
    const Frame& f = frames.back();
    return f.path + "/" + (f.isArray ? std::to_string(f.index) : f.key);
  }
  bool value() {
    (*lines)[childPath()] = position->tokenLine;
    if (!frames.empty() && frames.back().isArray) ++frames.back().index;
    return true;
  }
  bool open(bool isArray) {
    // Checked before the push: with 16 frames open, a seventeenth level is refused.
    if (frames.size() >= kMaxJsonDepth) {
      *problem = {position->tokenLine, "values nested deeper than " +
                                           std::to_string(kMaxJsonDepth) +
                                           " levels; a menu description needs three"};
      return false;
    }
    std::string path = childPath();
    (*lines)[path] = position->tokenLine;
    frames.push_back(Frame{path, isArray, 0, "", {}});
    return true;
  }
  // A nested array or object is counted as one element of the array around it when it ends;
  // value() counts the plain elements.
  bool close() {
    frames.pop_back();
    if (!frames.empty() && frames.back().isArray) ++frames.back().index;
    return true;
  }

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return open(false); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(true); }
  bool end_array() override { return close(); }
  bool key(string_t& name) override {
    Frame& f = frames.back();
    // json::parse accepts a repeated name silently, so it has to be caught here; the line reported
    // is that of the second one.
    if (!f.keys.insert(name).second) {
      *problem = {position->tokenLine,
                  "the field " + quotedExcerpt(name) + " appears twice in one object"};
      return false;
    }
    f.key = name;
    return true;
  }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: what"
    std::string what = ex.what();
    // Without "column" in the text both searches give npos, and the whole text is kept.
    size_t colon = what.find(": ", what.find("column"));
    problem->line = position->line;
    problem->message =
        excerpt(colon == std::string::npos ? what : what.substr(colon + 2), kMaxMessageEcho);
    size_t at = what.find("at line ");
    // stoi stops at the comma after the number.
    if (at != std::string::npos) problem->line = std::stoi(what.substr(at + 8));
    return false;
  }
};

}  // namespace

std::string excerpt(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  // With limit 40 and a two-byte character at bytes 39 and 40, cut steps back to 39 and drops the
  // character whole. The "…" comes on top of the limit.
  size_t cut = limit;
  // Not inside a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "…";
}

std::string quotedExcerpt(const std::string& text) {
  return "\"" + excerpt(text, kMaxFieldEcho) + "\"";
}

bool findJsonLines(const std::string& text, JsonLines* lines, JsonProblem* problem) {
  ReadPosition position;
  LineRecorder recorder;
  recorder.position = &position;
  recorder.lines = lines;
  recorder.problem = problem;
  CountingIterator first{text.data(), &position};
  CountingIterator last{text.data() + text.size(), &position};
  // strict refuses anything but blanks and comments after the value. Entries are added to *lines
  // without clearing it.
  return json::sax_parse(first, last, &recorder, json::input_format_t::json, /*strict=*/true,
                         /*ignore_comments=*/true);
}

}  // namespace plexbar
