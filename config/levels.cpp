#include "config/levels.h"

char conditionLetter(int level) {
  switch (level) {
    case TWIT: return 'T';
    case DISGRACE: return 'D';
    case LIMITED: return 'L';
    case NORMAL: return 'N';
    case WORTHY: return 'W';
    case PRIVIL: return 'P';
    case FAVORED: return 'F';
    case EXTRA: return 'E';
    case CLERK: return 'C';
    case ASSTSYSOP: return 'A';
    case SYSOP: return 'S';
    default: return 0;
  }
}

const char* levelName(int level) {
  switch (level) {
    case TWIT: return "TWIT";
    case DISGRACE: return "DISGRACE";
    case LIMITED: return "LIMITED";
    case NORMAL: return "NORMAL";
    case WORTHY: return "WORTHY";
    case PRIVIL: return "PRIVIL";
    case FAVORED: return "FAVORED";
    case EXTRA: return "EXTRA";
    case CLERK: return "CLERK";
    case ASSTSYSOP: return "ASSTSYSOP";
    case SYSOP: return "SYSOP";
    case HIDDEN: return "HIDDEN";
    default: return "";
  }
}
