/*
 * Cuts the middle out of a name too long to show.
 */
#include "platform/shown_name.h"

namespace plexbar {

namespace {
constexpr size_t kLongest = 60;
constexpr size_t kHead = 28;
}  // namespace

std::string shownName(const std::string& name) {
  if (name.size() <= kLongest) return name;
  // 28 + 3 + 29 = 60 bytes, so a cut name has exactly the longest length.
  return name.substr(0, kHead) + "..." + name.substr(name.size() - (kLongest - kHead - 3));
}

}  // namespace plexbar
