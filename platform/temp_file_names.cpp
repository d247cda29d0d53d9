/*
 * Decides by its form alone whether a name is a temporary file of a replacement; the disk is not
 * touched.
 */
#include "platform/temp_file_names.h"

namespace plexbar {
namespace {

bool isRandomPart(const std::string& s) {
  if (s.size() != kTempRandom) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

}  // namespace

bool isOurTempName(const std::string& name, const std::string& target) {
  // sizeof counts the closing zero byte, hence the - 1: 9 + 6 = 15 characters.
  if (name.size() == sizeof kTempPrefix - 1 + kTempRandom &&
      name.compare(0, sizeof kTempPrefix - 1, kTempPrefix) == 0)
    return isRandomPart(name.substr(sizeof kTempPrefix - 1));
  // MAIN.BBS gives ".MAIN.BBS.", so 10 + 6 = 16 characters.
  std::string old = "." + target + ".";
  return name.size() == old.size() + kTempRandom && name.compare(0, old.size(), old) == 0 &&
         isRandomPart(name.substr(old.size()));
}

}  // namespace plexbar
