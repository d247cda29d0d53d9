/*
 * Splits text into lines with a small state machine that keeps its state between pieces, so the
 * cuts between them do not matter. The file reader and the whole-string splitter both feed it with
 * take and close it with finish.
 */
#include "platform/text_lines.h"

namespace plexbar {

bool TextLineReader::take(const char* data, size_t size) {
  for (size_t i = 0; i < size && !ended; ++i) {
    char c = data[i];
    bool lf = c == '\n';
    // The CR has already handed on the line. The flag outlives the call, so the pair may be split
    // between two pieces.
    if (lf && afterCr) {
      afterCr = false;
      continue;
    }
    afterCr = c == '\r';
    if (c == '\x1A') {
      ended = true;
    } else if (afterCr || lf) {
      onLine(line);
      line.clear();
      lineOpen = false;
    } else {
      // Bytes past the limit are dropped, but the line stays open until its end.
      if (line.size() < kMaxLine) line.push_back(c);
      lineOpen = true;
    }
  }
  return !ended;
}

void TextLineReader::finish() {
  // "a\r\nb" still owes "b"; after "a\r\n" nothing is open, so no empty line is added.
  if (lineOpen) onLine(line);
  line.clear();
  lineOpen = false;
}

IoStatus readTextLines(FileSystem& fs, const std::string& path,
                       const std::function<void(const std::string&)>& onLine) {
  TextLineReader reader{onLine};
  IoStatus status =
      fs.readPieces(path, [&](const char* data, size_t size) { return reader.take(data, size); });
  if (status.ok()) reader.finish();
  return status;
}

std::vector<std::string> splitTextLines(const std::string& contents) {
  std::vector<std::string> lines;
  TextLineReader reader{[&](const std::string& line) { lines.push_back(line); }};
  reader.take(contents.data(), contents.size());
  reader.finish();
  return lines;
}

}  // namespace plexbar
