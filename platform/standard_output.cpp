/*
 * Flushes standard output at a program's end and turns a lost write into a message and a failing
 * status.
 */
#include "platform/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/console.h"

namespace plexbar {

int finishStandardOutput(const char* program, int status) {
  // Cleared so that an older errno is not reported as the cause.
  errno = 0;
  bool flushed = fflush(stdout) == 0;
  int cause = standardOutputError() ? standardOutputError() : errno;
  // ferror also catches an earlier failure that this flush no longer shows.
  if (flushed && !ferror(stdout)) return status;
  fprintf(stderr, "%s: standard output: %s\n", program, cause ? strerror(cause) : "write error");
  return status ? status : 1;
}

}  // namespace plexbar
