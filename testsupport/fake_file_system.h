#pragma once
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace plexbar {

// An in-memory file system for tests. Every counted operation (each open,
// read, write, close, rename, remove and flush) is logged, and any of them can be
// made to fail with a chosen error code.
struct FakeFileSystem : FileSystem {
  struct Entry {
    bool isDirectory = false;
    bool readOnly = false;
    std::string contents;
    bool special = false;  // a device or FIFO
  };

  struct Fault {
    FileOp op;
    std::string path;  // the operation's path must contain this; "" matches any
    int code;
  };

  std::map<std::string, Entry> entries;
  std::vector<Fault> faults;
  // When set, the counted operation with this index (from 0) fails with failCode.
  std::optional<size_t> failIndex;
  int failCode = number(ErrorCode::AccessDenied);
  std::vector<std::pair<FileOp, std::string>> log;

  void addFile(const std::string& path, const std::string& contents, bool readOnly = false);
  void addDirectory(const std::string& path);
  void addSpecial(const std::string& path);
  // The contents of a regular file, or nullopt when there is none.
  std::optional<std::string> contentsOf(const std::string& path) const;

  FileStat stat(const std::string& path) override;
  std::vector<std::string> listDirectory(const std::string& dir) override;
  // Hands the contents on in pieces of kPieceBytes, as a real read would.
  IoStatus readPieces(const std::string& path,
                      const std::function<bool(const char*, size_t)>& take) override;
  static constexpr size_t kPieceBytes = 4096;
  IoStatus replaceFile(const std::string& path, const std::string& contents) override;
  // Compares after the new file's close, before its rename; `beforeCheck`,
  // when set, runs just before the comparison (another editor's write).
  IoStatus replaceFileIfUnchanged(const std::string& path, const std::string& contents,
                                  const std::optional<std::string>& seen, bool* changed) override;
  std::function<void()> beforeCheck;
  // In two steps as the real file system's: the new file opened and written
  // (its Open and Write) by startReplace; its Close (the flush and naming of
  // the real one), rename and directory flush by finishReplace. When
  // `twoSteps` is false a run replaces its files one at a time, as a file
  // system that cannot leave a flush running.
  std::unique_ptr<PendingReplace> startReplace(const std::string& path,
                                               const std::string& contents) override;
  IoStatus finishReplace(std::unique_ptr<PendingReplace> pending) override;
  bool replacesInTwoSteps() const override { return twoSteps; }
  bool twoSteps = true;
  IoStatus removeFile(const std::string& path) override;
  IoStatus createDirectory(const std::string& path) override;

  // Deferred, a directory's flush is one counted operation (a Flush of the
  // directory, "." for the current one) in flushDirectories, in the order
  // the directories were first written in.
  void deferDirectoryFlushes() override { deferringFlushes = true; }
  std::vector<FlushWarning> flushDirectories() override;
  bool deferringFlushes = false;
  std::vector<std::pair<std::string, std::vector<std::string>>> unflushed;

 private:
  int check(FileOp op, const std::string& path);
  // A replacement between its steps; one dropped unfinished takes its
  // temporary file away.
  struct Replacement : PendingReplace {
    FakeFileSystem* fs = nullptr;  // set once the temporary file exists
    std::string path;
    std::string temp;
    IoStatus status;
    const std::optional<std::string>* seen = nullptr;
    bool* changed = nullptr;
    ~Replacement() override;
  };
  IoStatus replace(const std::string& path, const std::string& contents,
                   const std::optional<std::string>* seen, bool* changed);
  void begin(const std::string& path, const std::string& contents, Replacement& r);
  IoStatus complete(Replacement& r);
  // The second step's work once the first went well: its Close, the rename,
  // the directory's flush; a failure or warning goes into `status`.
  void putInPlace(const Replacement& r, IoStatus& status);
  bool holds(const std::string& path, const std::optional<std::string>& seen);
};

// Every read fails as an allocation that fails would.
struct ExhaustedFileSystem : FakeFileSystem {
  IoStatus readPieces(const std::string&,
                      const std::function<bool(const char*, size_t)>&) override {
    throw std::bad_alloc();
  }
};

}  // namespace plexbar
