#pragma once
#include <string>

namespace plexbar {

// A name as a message shows it: a long one keeps its start and its end with
// "..." between, so that the message stays readable.
std::string shownName(const std::string& name);

}  // namespace plexbar
