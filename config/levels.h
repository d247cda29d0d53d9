#pragma once
#include <array>
#include <string>

namespace plexbar {

// The host's privilege levels, plain numbers under scoped names; -1 and 9
// name no level.
namespace Level {
enum : int {
  TWIT = -2,
  DISGRACE = 0,
  LIMITED = 1,
  NORMAL = 2,
  WORTHY = 3,
  PRIVIL = 4,
  FAVORED = 5,
  EXTRA = 6,
  CLERK = 7,
  ASSTSYSOP = 8,
  SYSOP = 10,
  HIDDEN = 11,
};
}  // namespace Level

constexpr int kLowestLevel = -2;
constexpr int kHighestLevel = 11;
constexpr size_t kLevelSlots = kHighestLevel - kLowestLevel + 1;

// Index of a level's slot in the per-level tables.
constexpr size_t levelSlot(int level) { return static_cast<size_t>(level - kLowestLevel); }

// The levels menus are drawn for, in drawing order; never HIDDEN.
constexpr std::array<int, 11> kDrawnLevels = {
    Level::TWIT,    Level::DISGRACE, Level::LIMITED, Level::NORMAL,    Level::WORTHY, Level::PRIVIL,
    Level::FAVORED, Level::EXTRA,    Level::CLERK,   Level::ASSTSYSOP, Level::SYSOP};

// The host's condition letter of a level, or 0 for HIDDEN, -1 and 9.
char conditionLetter(int level);

// The level's upper-case name ("TWIT" … "HIDDEN"), or "" for -1 and 9.
const char* levelName(int level);

// Help levels are held as their upper-case word.
inline const std::string kNovice = "NOVICE";
inline const std::string kRegular = "REGULAR";
inline const std::string kExpert = "EXPERT";

}  // namespace plexbar
