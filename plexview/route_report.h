#pragma once
#include <string>
#include <vector>

#include "plexview/host_reader.h"

// The route of a reading, one line per step: the tested lines of the dispatch
// header and every line holding a jump, the jumps taken, the sections entered
// and how the display ended.
std::vector<std::string> routeReport(const Reading& reading);

// One line: where the caller ended up ("section at byte 1234", "alternative
// menu TWIT").
std::string routeSummary(const Reading& reading);

// A byte string with its control bytes shown as ^X, for messages.
std::string printable(const std::string& bytes);
