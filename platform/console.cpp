#include "platform/console.h"

#include <cerrno>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/error_sites.h"
#include "platform/run_error.h"

namespace plexbar {

namespace {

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

}  // namespace plexbar
