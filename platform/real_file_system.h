#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace plexbar {

// Replacing a file never leaves a temporary file behind, but for a run
// killed (SIGKILL, a power cut) between naming the complete file and
// renaming it: the new contents are written to an unnamed file (O_TMPFILE)
// that gets a name only once complete, and the named temporary files
// (".plexbar-XXXXXX", and the ".NAME.XXXXXX" of older versions) that a killed
// run left are removed by the next one. A run holds a lock on its own
// temporary file, so that a run in progress never loses it.
//
// POSIX: a replacement finds the directory that the file lies in once, as a
// descriptor, and does everything after through it, so that a directory
// swapped meanwhile cannot send the file elsewhere; it follows a chain of
// symbolic links itself, a component at a time, applying the link rule
// (FileStat::foreignLink) to every link on the way, also one in place of a
// directory.
struct RealFileSystem : FileSystem {
  FileStat stat(const std::string& path) override;
  std::vector<std::string> listDirectory(const std::string& dir) override;
  IoStatus readPieces(const std::string& path,
                      const std::function<bool(const char*, size_t)>& take) override;
  IoStatus replaceFile(const std::string& path, const std::string& contents) override;
  IoStatus removeFile(const std::string& path) override;
  IoStatus createDirectory(const std::string& path) override;
#ifndef _WIN32
  IoStatus readPiecesByLinkRule(const std::string& path,
                                const std::function<bool(const char*, size_t)>& take) override;
  IoStatus replaceFileIfUnchanged(const std::string& path, const std::string& contents,
                                  const std::optional<std::string>& seen, bool* changed) override;
  // The flush of the new file runs on a thread of the file system's (made
  // with the first) until finishReplace. From one thread: a run's.
  std::unique_ptr<PendingReplace> startReplace(const std::string& path,
                                               const std::string& contents) override;
  IoStatus finishReplace(std::unique_ptr<PendingReplace> pending) override;
  bool replacesInTwoSteps() const override { return true; }
  void deferDirectoryFlushes() override { deferFlushes_ = true; }
  std::vector<FlushWarning> flushDirectories() override;
  RealFileSystem();
  RealFileSystem(const RealFileSystem&) = delete;
  RealFileSystem& operator=(const RealFileSystem&) = delete;
  ~RealFileSystem() override;
#endif

 protected:
  // Where a test steps in: whether an unnamed temporary file is tried (false:
  // the named one of file systems without them), and each point a replacement
  // reaches ("created", "written", "named", "renamed"), and the errno with
  // which a call of the replacement ("fchown", "fchmod", "close", "fsync
  // directory") or of a read ("poll", "read") fails instead of being made (0
  // makes it).
  virtual bool unnamedTempFiles() const { return true; }
  virtual void reached(const char* /*point*/) {}
  virtual int injectedFault(const char* /*call*/) { return 0; }

#ifndef _WIN32
 private:
  IoStatus replace(const std::string& path, const std::string& contents,
                   const std::optional<std::string>* seen, bool* changed);
  struct Flusher;
  struct Replacement;
  // The two halves of a replacement: up to the new file's flush (made now,
  // or left running aside), then the rest.
  void begin(const std::string& path, const std::string& contents, bool flushAside, Replacement& r);
  IoStatus complete(Replacement& r);
  void flushLater(int dirFd, std::uint64_t device, std::uint64_t inode, const std::string& path);
  void flushPending();

  // A directory whose flush is deferred: open, or the errno of its opening.
  struct Unflushed {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    int fd = -1;
    int openErr = 0;
    std::vector<std::string> paths;
  };
  std::unique_ptr<Flusher> flusher_;
  bool deferFlushes_ = false;
  // The directories whose stale temporary files this run of several files
  // has swept already (device, inode).
  std::vector<std::pair<std::uint64_t, std::uint64_t>> swept_;
  std::vector<Unflushed> unflushed_;
  // The last directory listed and the names in it that may be temporary
  // files: a replacement in it soon after, while it is unchanged, sweeps
  // those without listing it again (one listing a run, which also looks for
  // the display file's names in other letter cases). Held under a lock: the
  // studio lists and replaces from several threads.
  struct Listed {
    bool valid = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t changedSeconds = 0;
    long changedNanoseconds = 0;
    std::vector<std::string> dotNames;
  };
  Listed listed_;
  std::mutex listedLock_;
  std::vector<FlushWarning> flushWarnings_;
#endif
};

}  // namespace plexbar
