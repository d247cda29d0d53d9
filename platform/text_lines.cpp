#include "platform/text_lines.h"

namespace plexbar {

std::vector<std::string> splitTextLines(const std::string& contents) {
  std::vector<std::string> lines;
  size_t end = contents.find('\x1A');
  if (end == std::string::npos) end = contents.size();
  size_t i = 0;
  while (i < end) {
    size_t stop = i;
    while (stop < end && contents[stop] != '\r' && contents[stop] != '\n') ++stop;
    lines.push_back(contents.substr(i, std::min(stop - i, kMaxLine)));
    i = stop;
    if (i < end && contents[i] == '\r') {
      ++i;
      if (i < end && contents[i] == '\n') ++i;
    } else if (i < end) {
      ++i;
    }
  }
  return lines;
}

}  // namespace plexbar
