/*
 * Settles the console's style from the environment, with the UTF-8 question either answered at
 * once or left as a function to call later.
 */
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"

namespace plexbar {

namespace {

bool localeWantsUtf8() {
  // A program starts in the "C" locale, so the codeset means nothing until the user's locale is
  // loaded.
  setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset && strcmp(codeset, "UTF-8") == 0;
}

}  // namespace

ConsoleStyle systemConsoleStyle() {
  ConsoleStyle style = systemConsoleStyleOnDemand();
  style.utf8 = localeWantsUtf8();
  style.decideUtf8 = nullptr;
  return style;
}

ConsoleStyle systemConsoleStyleOnDemand() {
  ConsoleStyle style;
  style.decideUtf8 = localeWantsUtf8;
  style.colour = colourWanted(isatty(STDOUT_FILENO), getenv("NO_COLOR"), getenv("TERM"));
  return style;
}

}  // namespace plexbar
