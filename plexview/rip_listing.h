#pragma once
#include <string>
#include <vector>

#include "picture/rip_parse.h"

namespace plexbar {

// The commands a RIP caller receives, one or two lines each, with the style,
// font and colour in force at every button, and a closing count of buttons.
std::vector<std::string> ripListing(const RipStream& stream);

// The names of the RIP_BUTTON_STYLE flag bits set in `flags`.
std::string buttonStyleFlags(int flags);

}  // namespace plexbar
