#pragma once
#include "platform/real_file_system.h"

namespace plexbar {

// The real file system with a test's hands on a replacement and a read: the
// temporary file of file systems without unnamed files, a call at each
// point, and a system call refused on demand.
struct SteppedFileSystem : RealFileSystem {
  bool unnamedTemp = true;
  // Called at each point of a replacement ("created", "written", "named"),
  // so that a test can interrupt the run there.
  void (*step)(const char* point) = nullptr;
  // The errno with which a named call of the replacement or of a read
  // (real_file_system.h) fails; 0 makes it.
  int (*fault)(const char* call) = nullptr;

 protected:
  bool unnamedTempFiles() const override { return unnamedTemp; }
  void reached(const char* point) override {
    if (step) step(point);
  }
  int injectedFault(const char* call) override { return fault ? fault(call) : 0; }
};

}  // namespace plexbar
