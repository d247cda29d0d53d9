/*
 * Turns a std::bad_alloc that escapes `run` into a message and an exit status; other exceptions
 * pass through to the caller.
 */
#include "platform/out_of_memory.h"

#include <new>

#include "platform/exit_status.h"

namespace plexbar {

int runCatchingOutOfMemory(Console& console, const std::string& program,
                           const std::function<int()>& run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    console.error(program + ": out of memory");
    return kStatusOutOfMemory;
  }
}

}  // namespace plexbar
