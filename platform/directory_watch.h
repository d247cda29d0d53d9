#pragma once
#include <memory>
#include <string>

namespace plexbar {

// Tells when an entry of one directory is written, made, removed or renamed,
// by whatever program does it.
struct DirectoryWatch {
  virtual ~DirectoryWatch() = default;
  // Waits at most `timeoutMs` for a change; true when there was one since the
  // last call (several changes together count once).
  virtual bool waitForChange(int timeoutMs) = 0;
};

// The system's own notices where there are some (inotify on Linux), polling
// otherwise or when they cannot be had; nullptr when the directory cannot be
// read at all.
std::unique_ptr<DirectoryWatch> watchDirectory(const std::string& dir);

// Compares the entries' names, sizes and times every `intervalMs`.
std::unique_ptr<DirectoryWatch> pollDirectory(const std::string& dir, int intervalMs);

}  // namespace plexbar
