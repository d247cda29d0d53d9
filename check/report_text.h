#pragma once
#include "check/check_report.h"
#include "platform/console.h"

namespace plexbar {

// The check's report as plexbar --check prints it: each line of the
// configuration with what it did, "!" before what needs attention and "~"
// before a note, then the menu on the callers' screens and the summary;
// coloured when the console is.
void printCheckReport(Console& console, const CheckReport& report);

}  // namespace plexbar
