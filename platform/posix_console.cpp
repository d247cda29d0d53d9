#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"

namespace plexbar {

Console systemConsole() {
  Console console;
  setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  console.utf8 = codeset && strcmp(codeset, "UTF-8") == 0;
  const char* noColour = getenv("NO_COLOR");
  const char* term = getenv("TERM");
  console.colour = isatty(STDOUT_FILENO) && !(noColour && *noColour) && !(term && strcmp(term, "dumb") == 0);
  return console;
}

}  // namespace plexbar
