#pragma once

namespace plexbar {

// Writing to standard output is part of a program's work: flushes it and,
// when this or an earlier write failed (a full disk, a closed pipe), says so
// on standard error as "PROGRAM: standard output: CAUSE". Returns 1 then
// (unless `status` already reports a failure), otherwise `status`.
int finishStandardOutput(const char* program, int status);

}  // namespace plexbar
