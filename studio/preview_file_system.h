#pragma once
#include <map>
#include <optional>
#include <string>

#include "config/configuration_file.h"
#include "platform/file_system.h"

namespace plexbar {

// A generator's run in memory: reads what `base` holds, except the
// configuration file, which the page's unsaved text stands in for; whatever
// the run writes or removes stays here, and the disk is never touched.
struct PreviewFileSystem : FileSystem {
  FileSystem& base;
  std::optional<std::string> configuration;  // nullopt: the file as it is
  std::map<std::string, std::string> written;

  PreviewFileSystem(FileSystem& b, std::optional<std::string> config)
      : base(b), configuration(std::move(config)) {}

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
