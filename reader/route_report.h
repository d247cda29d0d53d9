#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "reader/host_reader.h"

namespace plexbar {

// The sections of a display file by their offsets: "NOVICE", "REGULAR",
// "EXPERT" and "RIP", as its dispatch header sends callers to them (the
// NOVICE section follows the header). Empty when the file cannot be read.
using SectionNames = std::map<uint32_t, std::string>;
SectionNames sectionNames(std::string_view file);

// The route of a reading, one line per step: the tested lines of the dispatch
// header and every line holding a jump, the jumps taken, the sections entered
// and how the display ended.
std::vector<std::string> routeReport(const Reading& reading, const SectionNames& names = {});

// One line: where the caller ended up ("REGULAR section at byte 1234",
// "alternative menu "TWIT"").
std::string routeSummary(const Reading& reading, const SectionNames& names = {});

// A byte string with its control bytes shown as ^X, for messages.
std::string printable(const std::string& bytes);

}  // namespace plexbar
