#include "picture/hershey_font.h"

#include <cctype>

namespace plexbar {

namespace {

// The pairs' bytes of a record, its line ends left out; false when the file
// ends first.
bool takePairs(std::string_view text, size_t* at, int* line, size_t count, std::string* pairs) {
  while (pairs->size() < 2 * count) {
    if (*at == text.size()) return false;
    char c = text[(*at)++];
    if (c == '\n') ++*line;
    if (c != '\n' && c != '\r') pairs->push_back(c);
  }
  return true;
}

// A field of digits after blanks, as the record's fixed columns hold it.
bool numberField(std::string_view field, int* value) {
  size_t i = field.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  *value = 0;
  for (; i < field.size(); ++i) {
    if (!isdigit(static_cast<unsigned char>(field[i]))) return false;
    *value = *value * 10 + (field[i] - '0');
  }
  return true;
}

}  // namespace

bool readHersheyFont(std::string_view text, HersheyFont* font, std::string* err) {
  *font = HersheyFont{};
  size_t at = 0;
  int line = 1;
  for (unsigned character = ' '; at < text.size(); ++character) {
    // Blank lines between records, and the last line's end.
    while (at < text.size() && (text[at] == '\n' || text[at] == '\r')) line += text[at++] == '\n';
    if (at == text.size()) break;
    const std::string where = "line " + std::to_string(line) + ": ";
    int number = 0, count = 0;
    if (text.size() - at < 8 || !numberField(text.substr(at, 5), &number) ||
        !numberField(text.substr(at + 5, 3), &count)) {
      *err = where + "a record starts with the glyph's number and its count of pairs";
      return false;
    }
    at += 8;
    std::string pairs;
    if (count < 1 || !takePairs(text, &at, &line, static_cast<size_t>(count), &pairs)) {
      *err = where + "the glyph's " + std::to_string(count) + " coordinate pairs are not all there";
      return false;
    }
    if (character > 255) continue;  // past the characters a glyph can stand for
    HersheyGlyph& glyph = font->glyphs[character];
    glyph.number = number;
    const int left = pairs[0] - 'R', right = pairs[1] - 'R';
    glyph.width = right - left;
    std::vector<std::pair<int, int>> stroke;
    for (size_t i = 2; i < pairs.size(); i += 2) {
      if (pairs[i] == ' ' && pairs[i + 1] == 'R') {
        if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
        stroke.clear();
        continue;
      }
      stroke.emplace_back(pairs[i] - 'R' - left, 9 - (pairs[i + 1] - 'R'));
    }
    if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
  }
  return true;
}

}  // namespace plexbar
