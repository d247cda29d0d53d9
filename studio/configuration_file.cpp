/*
 * Loads the configuration for editing and writes it back only if the file is still the one the
 * page loaded. Each load yields a version string, which the page hands back on saving; the save
 * reads the file again, compares versions, converts the text to CP437 and then replaces the file.
 * Every ending of a save sets `message`, but `newVersion` is set only on success.
 */
#include "studio/configuration_file.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/path_lookup.h"
#include "platform/run_error.h"
#include "studio/preview_file_system.h"

namespace plexbar {

std::string fingerprint(const std::optional<std::string>& bytes) {
  if (!bytes) return "none";
  // FNV-1a: a change made by an editor, not by an adversary, is what it finds.
  uint64_t hash = 14695981039346656037ull;
  // An empty file skips this loop and gives "0-cbf29ce484222325", which differs from the "none" of
  // a missing file.
  for (unsigned char c : *bytes) hash = (hash ^ c) * 1099511628211ull;
  static const char kHex[] = "0123456789abcdef";
  std::string out = std::to_string(bytes->size()) + "-";
  // Starts at the top four bits and keeps leading zeros, so the hash part is always 16 digits.
  for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(hash >> shift) & 15];
  return out;
}

ConfigurationFile readConfigurationFile(FileSystem& dir) {
  ConfigurationFile file;
  file.name = findEntry(dir, kConfigurationName);
  // One byte more than the limit is asked for, so that a file of exactly 262144 bytes can be told
  // from a larger one.
  file.exists =
      !file.name.empty() && dir.readFile(file.name, &file.bytes, kMaxConfigurationBytes + 1).ok();
  if (file.exists && file.bytes.size() > kMaxConfigurationBytes) {
    // Cut short, it would be saved cut short.
    file.tooLarge = true;
    // `exists` stays true, so the version below becomes that of an empty file; callers must look
    // at `tooLarge` before trusting it.
    file.bytes.clear();
  }
  if (!file.exists) {
    file.name = kConfigurationName;
    file.bytes.clear();
  }
  file.version = fingerprint(file.exists ? std::optional<std::string>(file.bytes) : std::nullopt);
  return file;
}

SaveOutcome saveConfiguration(FileSystem& dir, const std::string& text,
                              const std::string& loadedVersion, std::string* message,
                              std::string* newVersion) {
  ConfigurationFile old = readConfigurationFile(dir);
  auto changedOnDisk = [&] {
    *message = old.name +
               " changed on disk since the page loaded it; nothing was saved. "
               "Reload it (your edits are lost) or copy your edits and reload.";
    return SaveOutcome::ChangedOnDisk;
  };
  // Comes before the version check, because an oversized file carries the same version as an empty
  // one.
  if (old.tooLarge) {
    *message = old.name + " is larger than 256 KiB, more than the studio edits; nothing was saved";
    return SaveOutcome::Refused;
  }
  if (old.version != loadedVersion) return changedOnDisk();
  std::string bytes;
  uint32_t missing = 0;
  if (!cp437FromUtf8(text, &bytes, &missing)) {
    char code[16];
    // A uint32_t takes at most eight hex digits, so the text and its closing zero fit in 16 bytes.
    snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing));
    *message = std::string("the text holds a character that code page 437 has not (") + code +
               "); nothing was saved";
    return SaveOutcome::Refused;
  }
  // The page's line ends are LF; the file keeps its own.
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
  // One CR LF anywhere makes every line end CR LF, so a file with mixed ends comes out uniform.
  // The carriage returns removed above keep this from producing a doubled one.
  if (old.bytes.find("\r\n") != std::string::npos) {
    std::string crlf;
    for (char c : bytes) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    bytes = crlf;
  }
  // What was compared above is compared again on the file itself as it is
  // replaced: an editor's write in between is not overwritten.
  bool changed = false;
  IoStatus status = dir.replaceFileIfUnchanged(
      old.name, bytes, old.exists ? std::optional<std::string>(old.bytes) : std::nullopt, &changed);
  // Tested before the status, so that a change in between is reported as such and not as a failed
  // write.
  if (changed) return changedOnDisk();
  if (!status.ok()) {
    *message = old.name + ": cannot be saved: " + ioFailureCause(status) + "; the old file is kept";
    return SaveOutcome::Refused;
  }
  *message = old.name + " saved (" + std::to_string(bytes.size()) + " bytes)";
  *newVersion = fingerprint(bytes);
  return SaveOutcome::Saved;
}

}  // namespace plexbar
