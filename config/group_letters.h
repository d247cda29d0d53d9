#pragma once

namespace plexbar {

// The colour groups, one for each header type from 0 to 4.
constexpr int kColorGroups = 5;

// The colour groups' letters, by group number (Group::N ... Group::CH), as the
// configuration's keywords and the menu's header type name them.
inline constexpr const char* kGroupLetters[kColorGroups] = {"N", "M", "F", "C", "CH"};

}  // namespace plexbar
