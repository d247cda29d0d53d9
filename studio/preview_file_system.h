#pragma once
#include <map>
#include <string>

#include "config/configuration_file.h"
#include "platform/file_system.h"

namespace plexbar {

// A generator's run in memory: reads what `base` holds; whatever the run
// writes or removes stays here, and the disk is never touched. (The page's
// unsaved configuration is handed to the run as text, not through here.)
struct PreviewFileSystem : FileSystem {
  FileSystem& base;
  std::map<std::string, std::string> written;

  explicit PreviewFileSystem(FileSystem& b) : base(b) {}

  FileStat stat(const std::string& path) override;
  std::vector<std::string> listDirectory(const std::string& path) override;
  IoStatus readPieces(const std::string& path,
                      const std::function<bool(const char*, size_t)>& take) override;
  IoStatus replaceFile(const std::string& path, const std::string& contents) override;
  IoStatus removeFile(const std::string& path) override;
  IoStatus createDirectory(const std::string& path) override;
};

// The configuration's name, as a run looks it up.
inline const std::string kConfigurationName = kConfigurationFile;

}  // namespace plexbar
