/*
 * Sends text to the two standard streams, converted from code page 437 to UTF-8 where the style
 * asks for it, and keeps track of failed writes. Apart from the last words, the writes go through
 * one checked path that converts, calls the virtual `put` and notes a failure or stops the run.
 * The first failure of standard output is kept for the whole process, not for one console.
 */
#include "platform/console.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/cp437.h"
#include "platform/error_sites.h"
#include "platform/run_error.h"

namespace plexbar {

namespace {

// The cause of the first failed write to standard output; the buffer that
// failed is gone by the time the program ends, and with it the cause.
int standardOutputErrno = 0;

int flushed(FILE* stream) {
  // Cleared first, so that an old errno isn't taken for this failure's cause; EIO stands in when
  // none is set, since 0 means success.
  errno = 0;
  if (fflush(stream) == 0) return 0;
  return errno ? errno : EIO;
}

}  // namespace

int standardOutputError() { return standardOutputErrno; }

bool colourWanted(bool terminal, const char* noColor, const char* term) {
  return terminal && !(noColor && *noColor) && !(term && std::string_view(term) == "dumb");
}

void Console::decideUtf8() const {
  if (!style_.decideUtf8) return;
  style_.utf8 = style_.decideUtf8();
  // A null pointer marks the question as answered, which keeps it from being asked again.
  style_.decideUtf8 = nullptr;
}

bool Console::converted(const std::string& text) const {
  if (!style_.decideUtf8) return style_.utf8;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) {
      decideUtf8();
      return style_.utf8;
    }
  return false;  // the same bytes either way
}

void Console::checked(Stream stream, const std::string& text, bool convert) {
  int err = put(stream, convert && converted(text) ? cp437ToUtf8(text) : text);
  if (err == 0) return;
  broken_ = true;
  if (failuresStop_)
    runtimeErrorStop(ioFailure(err, FileOp::Write, IoSide::Writing,
                               stream == Stream::Output ? "standard output" : "standard error"),
                     kSiteConsole);
}

void Console::write(const std::string& text) { checked(Stream::Output, text); }

void Console::line(const std::string& text) { checked(Stream::Output, text + "\n"); }

void Console::writeBytes(const std::string& bytes) {
  checked(Stream::Output, bytes, /*convert=*/false);
}

void Console::error(const std::string& text) { errorText(text + "\n"); }

void Console::errorText(const std::string& text) { checked(Stream::Error, text); }

void Console::lastWords(const std::string& text) {
  put(Stream::Error, converted(text) ? cp437ToUtf8(text) : text);
}

void HeldConsole::showOn(Console& to) {
  // Taken out before writing, so that nothing is shown twice if this is called again.
  std::vector<Held> held = std::move(held_);
  held_.clear();
  for (const Held& h : held) {
    if (h.stream == Stream::Output)
      to.write(h.text);
    else
      to.errorText(h.text);
  }
}

int StandardConsole::put(Stream stream, const std::string& text) {
  FILE* to = stream == Stream::Output ? stdout : stderr;
  if (to == stderr) {
    // Flushed first to keep the order of the two streams. A failure here is noted but not
    // returned, since the result speaks of standard error alone.
    int err = flushed(stdout);
    if (err && standardOutputErrno == 0) standardOutputErrno = err;
  }
  errno = 0;
  int err = fwrite(text.data(), 1, text.size(), to) == text.size() ? 0 : (errno ? errno : EIO);
  if (err == 0) err = flushed(to);
  if (err && to == stdout && standardOutputErrno == 0) standardOutputErrno = err;
  return err;
}

}  // namespace plexbar
