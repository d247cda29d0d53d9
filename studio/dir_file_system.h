#pragma once
#include <string>

#include "platform/file_system.h"

namespace plexbar {

// The entries of one directory, and nothing else: a name is an entry of DIR
// ("" lists DIR itself); a name with a slash or backslash, "." or ".." is no
// entry and fails as a missing one. The studio hands only this to the code
// it calls, so no name a request carries can reach another file. What it
// reads, it shows: an entry that is a link is read only where a replacement
// would follow it (FileSystem::readPiecesByLinkRule), never through another
// user's link.
struct DirFileSystem : FileSystem {
  FileSystem& base;
  std::string dir;

  DirFileSystem(FileSystem& b, std::string d) : base(b), dir(std::move(d)) {}

  FileStat stat(const std::string& path) override;
  std::vector<std::string> listDirectory(const std::string& path) override;
  IoStatus readPieces(const std::string& path,
                      const std::function<bool(const char*, size_t)>& take) override;
  IoStatus replaceFile(const std::string& path, const std::string& contents) override;
  IoStatus replaceFileIfUnchanged(const std::string& path, const std::string& contents,
                                  const std::optional<std::string>& seen, bool* changed) override;
  IoStatus removeFile(const std::string& path) override;
  IoStatus createDirectory(const std::string& path) override;
  void deferDirectoryFlushes() override { base.deferDirectoryFlushes(); }
  std::vector<FlushWarning> flushDirectories() override;
};

// Whether `name` names an entry of a directory by itself.
bool isPlainEntryName(const std::string& name);

}  // namespace plexbar
