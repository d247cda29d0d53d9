#pragma once
#include <cstddef>
#include <string>

namespace plexbar {

// The temporary file a replacement writes beside its target: the prefix and
// six letters or digits (mkstemp's XXXXXX). Short whatever the display
// file's name, so that it always fits the file system's limit on a name.
inline constexpr char kTempPrefix[] = ".plexbar-";
inline constexpr size_t kTempRandom = 6;
inline constexpr char kTempAlphabet[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Whether `name` is one of our temporary files in the directory of `target`
// (a base name): ".plexbar-XXXXXX", or ".TARGET.XXXXXX" as older versions
// named them. A run removes those that killed runs left.
bool isOurTempName(const std::string& name, const std::string& target);

}  // namespace plexbar
