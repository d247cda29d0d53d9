#pragma once
#include <cstddef>
#include <string>

namespace plexbar {

// "1 option", "2 options": a count and the noun in the number it takes.
inline std::string plural(size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace plexbar
