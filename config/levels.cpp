/*
 * Maps a privilege level number to its condition letter or its name through two separate switches
 * that share no state.
 */
#include "config/levels.h"

namespace plexbar {

char conditionLetter(int level) {
  switch (level) {
    case Level::TWIT: return 'T';
    case Level::DISGRACE: return 'D';
    case Level::LIMITED: return 'L';
    case Level::NORMAL: return 'N';
    case Level::WORTHY: return 'W';
    case Level::PRIVIL: return 'P';
    case Level::FAVORED: return 'F';
    case Level::EXTRA: return 'E';
    case Level::CLERK: return 'C';
    case Level::ASSTSYSOP: return 'A';
    case Level::SYSOP: return 'S';
    // HIDDEN ends here along with numbers that name no level. The result is the NUL character, not
    // the digit '0', so test for it before adding it to text.
    default: return 0;
  }
}

const char* levelName(int level) {
  switch (level) {
    case Level::TWIT: return "TWIT";
    case Level::DISGRACE: return "DISGRACE";
    case Level::LIMITED: return "LIMITED";
    case Level::NORMAL: return "NORMAL";
    case Level::WORTHY: return "WORTHY";
    case Level::PRIVIL: return "PRIVIL";
    case Level::FAVORED: return "FAVORED";
    case Level::EXTRA: return "EXTRA";
    case Level::CLERK: return "CLERK";
    case Level::ASSTSYSOP: return "ASSTSYSOP";
    case Level::SYSOP: return "SYSOP";
    case Level::HIDDEN: return "HIDDEN";
    // HIDDEN has its own case above, so only numbers without a level reach this; the result is
    // never null.
    default: return "";
  }
}

}  // namespace plexbar
