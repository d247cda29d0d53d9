#pragma once
// Every place the run-time error stop can name, in one table: the numbers are
// shown to sysops in "Runtime error ... at SSSS:OOOO." and must stay as they are.
#include "platform/run_error.h"

namespace plexbar {

constexpr ErrorSite kSiteReplaceDisplay{0x0001, 0x0010};
constexpr ErrorSite kSiteRemoveOldDisplay{0x0001, 0x0020};
constexpr ErrorSite kSiteMemory{0x0001, 0x0030};
constexpr ErrorSite kSiteReadMenu{0x0002, 0x0010};
constexpr ErrorSite kSiteReadConfiguration{0x0003, 0x0010};
constexpr ErrorSite kSiteReadIconList{0x0005, 0x0010};
constexpr ErrorSite kSiteConsole{0x0006, 0x0010};

}  // namespace plexbar
