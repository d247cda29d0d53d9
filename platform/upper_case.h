#pragma once
#include <string>

namespace plexbar {

// Only a to z change; every other byte, 0x80 and above included, stays.
std::string plainUpper(const std::string& s);

// The letters of code page 437 that have an upper-case form in it, plus the
// plain rule for the rest; sharp s becomes a plain S.
std::string codePageUpper(const std::string& s);

}  // namespace plexbar
