#pragma once
#include <string>
#include <vector>

namespace plexbar {

constexpr size_t kMaxLine = 255;

// Splits the contents of a DOS text file into lines. CR LF, a lone CR and a
// lone LF each end a line (files edited on Linux end lines with LF alone);
// 0x1A ends the file; each line keeps at most its first 255 bytes.
std::vector<std::string> splitTextLines(const std::string& contents);

}  // namespace plexbar
