#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace plexbar {

// The configuration as the page shows it.
struct ConfigurationFile {
  bool exists = false;
  std::string name;       // as in the directory, or plexbars.cfg
  std::string bytes;      // CP437
  std::string version;    // a fingerprint of the bytes: what Save compares
  bool tooLarge = false;  // larger than the studio edits (256 KiB): not read, never saved over
};

// The largest configuration the studio edits.
constexpr size_t kMaxConfigurationBytes = 256 * 1024;

ConfigurationFile readConfigurationFile(FileSystem& dir);

enum class SaveOutcome { Saved, ChangedOnDisk, Refused };

// Writes the page's text (UTF-8, line ends as the browser sends them) over
// plexbars.cfg by the safe replace, with the file's own line ends (CR LF
// when it has them) and mode, unless the file's fingerprint is no longer
// `loadedVersion`. `message` says what happened.
SaveOutcome saveConfiguration(FileSystem& dir, const std::string& text,
                              const std::string& loadedVersion, std::string* message,
                              std::string* newVersion);

// A fingerprint of a file's bytes ("none" for no file).
std::string fingerprint(const std::optional<std::string>& bytes);

}  // namespace plexbar
