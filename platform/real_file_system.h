#pragma once
#include "platform/file_system.h"

struct RealFileSystem : FileSystem {
  FileStat stat(const std::string& path) override;
  std::vector<std::string> listDirectory(const std::string& dir) override;
  IoStatus readFile(const std::string& path, std::string* contents) override;
  IoStatus replaceFile(const std::string& path, const std::string& contents) override;
  IoStatus removeFile(const std::string& path) override;
};
