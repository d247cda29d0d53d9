#pragma once
#include <cstddef>
#include <string>

namespace plexbar {

// Size of the smallest edit (insert, delete, change, swap of neighbours)
// from a to b: how near a mistyped word is to a real one.
size_t editDistance(const std::string& a, const std::string& b);

}  // namespace plexbar
