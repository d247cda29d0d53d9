#pragma once
#include <string>

#include "plexview/rip_parse.h"

// The RIP screen the commands draw, as an SVG picture of 640 by 350 pixels in
// the EGA palette: buttons with their surface, bevel, corners and labels,
// texts, and icon buttons as a box of a usual icon size holding the icon's
// name (the icon itself stays on the caller's side). Every font is
// drawn with the PC's 8x8 character set, scaled to the font's height.
std::string ripSvg(const RipStream& stream);
