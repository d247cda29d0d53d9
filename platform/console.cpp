#include "platform/console.h"

#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>

void Console::write(const std::string& text) {
  if (capture) {
    capture->append(text);
    return;
  }
  std::string out = utf8 ? cp437ToUtf8(text) : text;
  fwrite(out.data(), 1, out.size(), stdout);
}

void Console::line(const std::string& text) {
  write(text);
  if (capture)
    capture->push_back('\n');
  else
    fputc('\n', stdout);
  if (!capture) fflush(stdout);
}

void Console::error(const std::string& text) {
  if (capture) {
    capture->append(text);
    capture->push_back('\n');
    return;
  }
  fflush(stdout);
  std::string out = utf8 ? cp437ToUtf8(text) : text;
  fprintf(stderr, "%s\n", out.c_str());
}

Console systemConsole() {
  Console console;
  setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  console.utf8 = codeset && strcmp(codeset, "UTF-8") == 0;
  return console;
}

std::string cp437ToUtf8(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return bytes;
  std::string out(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* dst = out.data();
  size_t outLeft = out.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1)) {
      // A byte the table lacks is shown as it is.
      *dst++ = *in++;
      --inLeft;
      --outLeft;
    }
  }
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}
