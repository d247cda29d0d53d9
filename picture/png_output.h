#pragma once
#include <string>

#include "reader/screen.h"

namespace plexbar {

// The screen drawn in the IBM PC 80x25 CP437 font, nine pixels to a column
// as on a VGA (720 by 400), as PNG bytes. Blinking shows steady. False, with
// the cause in `err`, when the picture library fails.
bool screenPng(const Screen& screen, std::string* png, std::string* err);

}  // namespace plexbar
