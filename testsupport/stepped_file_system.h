#pragma once
#include "platform/real_file_system.h"

namespace plexbar {

// The real file system with a test's hands on a replacement: the temporary
// file of file systems without unnamed files, and a call at each point.
struct SteppedFileSystem : RealFileSystem {
  bool unnamedTemp = true;
  // Called at each point of a replacement ("created", "written", "named"),
  // so that a test can interrupt the run there.
  void (*step)(const char* point) = nullptr;

 protected:
  bool unnamedTempFiles() const override { return unnamedTemp; }
  void reached(const char* point) override {
    if (step) step(point);
  }
};

}  // namespace plexbar
