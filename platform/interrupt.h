#pragma once

#include "platform/build.h"

namespace plexbar {

// DOS build: an interrupt prints "^C" and ends the run with status 255.
// OS/2 build: the system's own handling. In both, a display file being
// written is removed first, so no partial file is left behind.
void installInterruptHandler(Build build);

// Windows: the temporary file that an interrupt must remove; nullptr when
// none. One for the process: there a program replaces one file at a time
// (the studio, which runs replacements in several threads, is not built).
void setPendingTempFile(const char* path);

// POSIX: the temporary file of one replacement, which an interrupt removes
// while it is set: `name` in the directory open as `dirFd`, which stays open
// until it is cleared. Each replacement in progress holds its own, from any
// thread; up to kPendingTempFiles at once, beyond which one goes unregistered
// (what an interrupt then leaves, the next replacement beside it removes).
class PendingTempFile {
 public:
  static constexpr int kPendingTempFiles = 64;
  PendingTempFile() = default;
  PendingTempFile(const PendingTempFile&) = delete;
  PendingTempFile& operator=(const PendingTempFile&) = delete;
  ~PendingTempFile() { clear(); }
  void set(int dirFd, const char* name);
  void clear();

 private:
  int slot_ = -1;
};

// Once a display file is renamed into place the run has succeeded, so an
// interrupt from the rename on waits until releaseInterrupts (the next menu),
// or for ever when the run ends first. Only where the handler is installed:
// elsewhere both do nothing.
void holdInterrupts();
void releaseInterrupts();

}  // namespace plexbar
