#pragma once
#include <string>

#include "check/check_report.h"

namespace plexbar {

// The check's report as one JSON document (plexbar --check --json), for
// the studio and for scripts; its shape is in plexbar(1). Every finding is
// in one list, with where it is: the configuration line, the privilege
// level.
std::string checkReportJson(const CheckReport& report);

// The document of a check that could not be made.
std::string checkFailureJson(const CheckFailure& failure);

}  // namespace plexbar
