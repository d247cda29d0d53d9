#pragma once
#include <functional>
#include <string>

#include "platform/console.h"

namespace plexbar {

// Runs `run`; an allocation that fails in it ends the run with "PROGRAM: out
// of memory" and status 203, the code plexbar's run-time error stop gives the
// same failure. plexbar itself stops through that error stop instead.
int runCatchingOutOfMemory(Console& console, const std::string& program,
                           const std::function<int()>& run);

}  // namespace plexbar
