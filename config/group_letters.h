#pragma once

namespace plexbar {

// The colour groups' letters, by group number (Group::N ... Group::CH), as the
// configuration's keywords and the menu's header type name them.
inline constexpr const char* kGroupLetters[] = {"N", "M", "F", "C", "CH"};

}  // namespace plexbar
