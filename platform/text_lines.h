#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace plexbar {

constexpr size_t kMaxLine = 255;

// Takes the bytes of a DOS text file as they come and hands on each line.
// CR LF, a lone CR and a lone LF each end a line (files edited on Linux end
// lines with LF alone); 0x1A ends the file; each line keeps at most its
// first 255 bytes, so no more than that is held whatever the file's size.
struct TextLineReader {
  std::function<void(const std::string&)> onLine;

  // False once the file has ended: the rest is not wanted.
  bool take(const char* data, size_t size);
  // Hands on the last line when the file ends without a line end.
  void finish();

  std::string line = {};
  bool lineOpen = false;  // bytes of a line not handed on yet
  bool afterCr = false;   // a LF next belongs to the CR before it
  bool ended = false;
};

// Reads the file at `path` a piece at a time and hands on each line; the
// lines before a failure have been handed on.
IoStatus readTextLines(FileSystem& fs, const std::string& path,
                       const std::function<void(const std::string&)>& onLine);

// The lines of a whole file at once.
std::vector<std::string> splitTextLines(const std::string& contents);

}  // namespace plexbar
