#include "platform/console.h"

#include <cerrno>
#include <cstdio>

#include "platform/error_sites.h"
#include "platform/run_error.h"

namespace plexbar {

namespace {

// The upper half of code page 437 in UTF-8; the lower half is ASCII, control
// codes included. A table of our own spares every run loading the system's
// conversion module, which cost more than writing the display file.
const char* const kUpperHalf[128] = {
    "\xC3\x87", "\xC3\xBC", "\xC3\xA9", "\xC3\xA2", "\xC3\xA4", "\xC3\xA0", "\xC3\xA5", "\xC3\xA7",
    "\xC3\xAA", "\xC3\xAB", "\xC3\xA8", "\xC3\xAF", "\xC3\xAE", "\xC3\xAC", "\xC3\x84", "\xC3\x85",
    "\xC3\x89", "\xC3\xA6", "\xC3\x86", "\xC3\xB4", "\xC3\xB6", "\xC3\xB2", "\xC3\xBB", "\xC3\xB9",
    "\xC3\xBF", "\xC3\x96", "\xC3\x9C", "\xC2\xA2", "\xC2\xA3", "\xC2\xA5", "\xE2\x82\xA7", "\xC6\x92",
    "\xC3\xA1", "\xC3\xAD", "\xC3\xB3", "\xC3\xBA", "\xC3\xB1", "\xC3\x91", "\xC2\xAA", "\xC2\xBA",
    "\xC2\xBF", "\xE2\x8C\x90", "\xC2\xAC", "\xC2\xBD", "\xC2\xBC", "\xC2\xA1", "\xC2\xAB", "\xC2\xBB",
    "\xE2\x96\x91", "\xE2\x96\x92", "\xE2\x96\x93", "\xE2\x94\x82", "\xE2\x94\xA4", "\xE2\x95\xA1", "\xE2\x95\xA2", "\xE2\x95\x96",
    "\xE2\x95\x95", "\xE2\x95\xA3", "\xE2\x95\x91", "\xE2\x95\x97", "\xE2\x95\x9D", "\xE2\x95\x9C", "\xE2\x95\x9B", "\xE2\x94\x90",
    "\xE2\x94\x94", "\xE2\x94\xB4", "\xE2\x94\xAC", "\xE2\x94\x9C", "\xE2\x94\x80", "\xE2\x94\xBC", "\xE2\x95\x9E", "\xE2\x95\x9F",
    "\xE2\x95\x9A", "\xE2\x95\x94", "\xE2\x95\xA9", "\xE2\x95\xA6", "\xE2\x95\xA0", "\xE2\x95\x90", "\xE2\x95\xAC", "\xE2\x95\xA7",
    "\xE2\x95\xA8", "\xE2\x95\xA4", "\xE2\x95\xA5", "\xE2\x95\x99", "\xE2\x95\x98", "\xE2\x95\x92", "\xE2\x95\x93", "\xE2\x95\xAB",
    "\xE2\x95\xAA", "\xE2\x94\x98", "\xE2\x94\x8C", "\xE2\x96\x88", "\xE2\x96\x84", "\xE2\x96\x8C", "\xE2\x96\x90", "\xE2\x96\x80",
    "\xCE\xB1", "\xC3\x9F", "\xCE\x93", "\xCF\x80", "\xCE\xA3", "\xCF\x83", "\xC2\xB5", "\xCF\x84",
    "\xCE\xA6", "\xCE\x98", "\xCE\xA9", "\xCE\xB4", "\xE2\x88\x9E", "\xCF\x86", "\xCE\xB5", "\xE2\x88\xA9",
    "\xE2\x89\xA1", "\xC2\xB1", "\xE2\x89\xA5", "\xE2\x89\xA4", "\xE2\x8C\xA0", "\xE2\x8C\xA1", "\xC3\xB7", "\xE2\x89\x88",
    "\xC2\xB0", "\xE2\x88\x99", "\xC2\xB7", "\xE2\x88\x9A", "\xE2\x81\xBF", "\xC2\xB2", "\xE2\x96\xA0", "\xC2\xA0",
};

// The cause of the first failed write to standard output; the buffer that
// failed is gone by the time the program ends, and with it the cause.
int standardOutputErrno = 0;

bool faultInjected(Console& console) {
  size_t index = console.operations++;
  return console.failIndex && *console.failIndex == index;
}

void writeFailed(Console& console, FILE* stream, int err) {
  if (err == 0) err = EIO;
  if (stream == stdout && standardOutputErrno == 0) standardOutputErrno = err;
  console.broken = true;
  if (console.failuresStop)
    runtimeErrorStop(ioFailure(err, FileOp::Write, IoSide::Writing,
                               stream == stdout ? "standard output" : "standard error"),
                     kSiteConsole);
}

// Writes and flushes; standard output goes first, so that what was written
// there before a message on standard error is seen before it.
void put(Console& console, FILE* stream, const std::string& text) {
  bool injected = faultInjected(console);
  if (injected) return writeFailed(console, stream, ENOSPC);
  if (console.capture) {
    console.capture->append(text);
    return;
  }
  errno = 0;
  if (stream != stdout && fflush(stdout) != 0) writeFailed(console, stdout, errno);
  std::string out = console.utf8 ? cp437ToUtf8(text) : text;
  errno = 0;
  bool written = fwrite(out.data(), 1, out.size(), stream) == out.size() && fflush(stream) == 0;
  if (!written) writeFailed(console, stream, errno);
}

}  // namespace

int standardOutputError() { return standardOutputErrno; }

void Console::write(const std::string& text) { put(*this, stdout, text); }

void Console::line(const std::string& text) { put(*this, stdout, text + "\n"); }

void Console::error(const std::string& text) { errorText(text + "\n"); }

void Console::errorText(const std::string& text) { put(*this, stderr, text); }

void Console::lastWords(const std::string& text) {
  if (capture) {
    capture->append(text);
    return;
  }
  fflush(stdout);
  std::string out = utf8 ? cp437ToUtf8(text) : text;
  fwrite(out.data(), 1, out.size(), stderr);
  fflush(stderr);
}

std::string cp437ToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    if (b < 0x80)
      out += static_cast<char>(b);
    else
      out += kUpperHalf[b - 0x80];
  }
  return out;
}

}  // namespace plexbar
