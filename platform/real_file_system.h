#pragma once
#include "platform/file_system.h"

namespace plexbar {

// Replacing a file never leaves a temporary file behind: the new contents are
// written to an unnamed file (O_TMPFILE) that gets a name only once complete,
// and the named temporary files (".plexbar-XXXXXX", and the ".NAME.XXXXXX"
// of older versions) that a killed run left are removed by the next one.
// A run holds a lock on its own temporary file, so that a run in progress
// never loses it.
struct RealFileSystem : FileSystem {
  FileStat stat(const std::string& path) override;
  std::vector<std::string> listDirectory(const std::string& dir) override;
  IoStatus readPieces(const std::string& path,
                      const std::function<bool(const char*, size_t)>& take) override;
  IoStatus replaceFile(const std::string& path, const std::string& contents) override;
  IoStatus removeFile(const std::string& path) override;
  IoStatus createDirectory(const std::string& path) override;

 protected:
  // Where a test steps in: whether an unnamed temporary file is tried (false:
  // the named one of file systems without them), and each point a replacement
  // reaches ("created", "written", "named", "renamed"), and the errno with
  // which a call of the replacement ("fchown", "fchmod", "close", "fsync
  // directory") fails instead of being made (0 makes it).
  virtual bool unnamedTempFiles() const { return true; }
  virtual void reached(const char* /*point*/) {}
  virtual int injectedFault(const char* /*call*/) { return 0; }
};

}  // namespace plexbar
