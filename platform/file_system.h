#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/error_code.h"

namespace plexbar {

// The file operations a run can fail in; a failure names the one it met.
enum class FileOp { Open, Read, Write, Close, Rename, Remove, Flush };

const char* fileOpName(FileOp op);

// 0 when the operation succeeded, otherwise the number of the ErrorCode the
// run-time error stop reports.
struct IoStatus {
  int code = 0;
  FileOp op = FileOp::Open;
  int err = 0;            // the system's errno behind the failure; 0 when there was none
  std::string path = {};  // the file the caller named, for the message that reports the failure
  // What went wrong that did not undo the operation (an owner that could not
  // be kept, a close after the new file was in place): causes for warnings.
  std::vector<std::string> warnings = {};
  bool ok() const { return code == 0; }
};

struct FileStat {
  bool exists = false;
  bool isDirectory = false;
  // No write permission for anyone: the counterpart of the DOS read-only
  // attribute, judged from the mode bits so that it holds for root as well.
  bool readOnly = false;
  // A device, FIFO or socket: never read as a file nor replaced by one.
  bool special = false;
  // A symbolic link that is not followed for writing: it belongs to neither
  // the running user nor the owner of the file it points to.
  bool foreignLink = false;
};

// The one seam between the program and the operating system's files. The
// real implementation works on POSIX files; tests use FakeFileSystem.
struct FileSystem {
  virtual ~FileSystem() = default;

  // Never fails the run: an entry that cannot be examined does not exist.
  virtual FileStat stat(const std::string& path) = 0;

  // Names in a directory ("" is the current one), empty when it can't be read.
  virtual std::vector<std::string> listDirectory(const std::string& dir) = 0;

  // Reads the file (open, read, close), at most `maxBytes` of it: what lies
  // beyond is left unread. Only a regular file is read; anything else fails
  // to open, without waiting for a writer or a device.
  // Built on readPieces; a file system overrides it only to watch it.
  virtual IoStatus readFile(const std::string& path, std::string* contents, size_t maxBytes);
  IoStatus readFile(const std::string& path, std::string* contents) {
    return readFile(path, contents, static_cast<size_t>(-1));
  }

  // Reads the file as readFile does, handing its bytes to `take` a piece at
  // a time, so that the caller holds no more of it than it keeps; `take`
  // returns false to leave the rest unread.
  virtual IoStatus readPieces(const std::string& path,
                              const std::function<bool(const char*, size_t)>& take) = 0;

  // Reads as readPieces does, but follows a symbolic link only where
  // replaceFile would: a foreign link (FileStat) fails to open (EPERM), as
  // does a loop of links. For a reader that shows what it reads to others.
  virtual IoStatus readPiecesByLinkRule(const std::string& path,
                                        const std::function<bool(const char*, size_t)>& take);

  // Writes `contents` to a new file beside `path` and renames it over `path`
  // (open, write, close, rename, then a flush of the directory). On failure
  // `path` is as it was and the new file is gone; once renamed, it succeeds,
  // with warnings for what failed after. The new file keeps the old one's
  // owner and permissions, without the set-user-ID and set-group-ID bits.
  // A symbolic link stays: the file it points to is replaced, unless the link
  // is foreign (FileStat), which fails to open, as does a loop of links.
  // A device, FIFO or socket is never replaced: that fails to open.
  virtual IoStatus replaceFile(const std::string& path, const std::string& contents) = 0;

  // Replaces the file as replaceFile does, provided that it still holds
  // `seen` (nullopt: that there is none), compared on the file itself
  // immediately before the rename. When it does not, nothing is replaced,
  // `*changed` is set and the replacement fails as a rename (ECANCELED).
  virtual IoStatus replaceFileIfUnchanged(const std::string& path, const std::string& contents,
                                          const std::optional<std::string>& seen, bool* changed);

  // replaceFile in two steps, so that a run of several files can make the
  // next while this one's bytes go to disk: startReplace does its work up to
  // the new file's flush and leaves that flush running; finishReplace waits
  // for it, then links and renames, and returns what replaceFile would (a
  // failure of either step: startReplace's is kept for finishReplace). Until
  // finishReplace the old file is in place. A pending replacement that is
  // dropped unfinished leaves the old file and no temporary one.
  struct PendingReplace {
    virtual ~PendingReplace() = default;
  };
  virtual std::unique_ptr<PendingReplace> startReplace(const std::string& path,
                                                       const std::string& contents);
  virtual IoStatus finishReplace(std::unique_ptr<PendingReplace> pending);
  // Whether startReplace leaves anything running: only then is there
  // anything to gain by doing other work before finishReplace.
  virtual bool replacesInTwoSteps() const { return false; }

  // Makes replaceFile leave the flush of its directory after the rename to
  // flushDirectories, which flushes each such directory once and ends this:
  // a run of several files pays one flush per directory. Each new file is
  // still flushed before its rename, so a crash before the directory's
  // flush leaves old files in place of new ones, never a torn one.
  virtual void deferDirectoryFlushes() {}
  // A file renamed in a directory that could not be flushed: its path as
  // replaceFile was given it, and the warning ("the new file is in place,
  // but its directory could not be flushed: ...").
  struct FlushWarning {
    std::string path;
    std::string warning;
  };
  virtual std::vector<FlushWarning> flushDirectories() { return {}; }

  virtual IoStatus removeFile(const std::string& path) = 0;

  // Makes the directory `path` (its parent must exist); fails as an open.
  virtual IoStatus createDirectory(const std::string& path) = 0;
};

// Whether the failing operation was taking data in or putting it out: an
// errno without a code of its own becomes the read or the write error.
enum class IoSide { Reading, Writing };

// Every POSIX errno value as the number of one of the ErrorCodes (the table
// is in the README).
int errorCodeFromErrno(int err, IoSide side);

// A failed operation on `path` with the system's errno.
IoStatus ioFailure(int err, FileOp op, IoSide side, const std::string& path);

}  // namespace plexbar
