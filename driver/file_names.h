#pragma once
#include <string>

constexpr size_t kMaxName = 255;

// The upper-cased argument, with ".MNU" appended when it holds none.
std::string menuFileNameFor(const std::string& argument);

// The menu file name's part before its first ".MNU", then ".BBS".
std::string displayFileNameFor(const std::string& menuFileName);
