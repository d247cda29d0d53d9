#pragma once
// What must hold for the RIP picture path (plexview's parser, scene and PNG)
// whatever RIPscrip bytes a caller receives; shared by the libFuzzer target
// fuzz_picture and the test that replays its corpus.
#include <string>

namespace plexbar {

// The bytes as a RIP caller receives them, parsed, laid out on the screen
// and drawn as PNG. The icon files there are: MAIL.ICN (a 32 by 32 icon),
// TEXT.ICN (a text file, no valid icon) and CUT.ICN (an icon cut short).
std::string checkRipPicture(const std::string& bytes);

}  // namespace plexbar
