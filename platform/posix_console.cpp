#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"

namespace plexbar {

ConsoleStyle systemConsoleStyle() {
  ConsoleStyle style;
  setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  style.utf8 = codeset && strcmp(codeset, "UTF-8") == 0;
  style.colour = colourWanted(isatty(STDOUT_FILENO), getenv("NO_COLOR"), getenv("TERM"));
  return style;
}

}  // namespace plexbar
