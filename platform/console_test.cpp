#include "platform/console.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/run_error.h"
#include "testsupport/skip_in_ci.h"

namespace plexbar {

namespace {

// The system's own conversion of one byte, the reference for our table.
std::string systemConversion(unsigned char byte) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  char in[1] = {static_cast<char>(byte)};
  char out[8];
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = 1;
  size_t outLeft = sizeof out;
  size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1)) return "";
  return std::string(out, sizeof out - outLeft);
}

TEST(Cp437ToUtf8, EveryByteAsTheSystemConvertsIt) {
  // The conversion is glibc's (its gconv modules, in libc6).
  if (systemConversion('A').empty())
    PLEXBAR_SKIP_UNLESS_CI("no CP437 conversion in iconv on this system");
  for (int b = 0; b < 256; ++b) {
    const unsigned char byte = static_cast<unsigned char>(b);
    EXPECT_EQ(cp437ToUtf8(std::string(1, static_cast<char>(byte))), systemConversion(byte))
        << "byte " << b;
  }
}

TEST(Cp437ToUtf8, BoxDrawingLineKeepsItsOrder) {
  // Corner, line, corner, control code, a letter.
  EXPECT_EQ(cp437ToUtf8("\xDA\xC4\xBF\x16\x41"), "\u250C\u2500\u2510\x16\x41");
  EXPECT_EQ(cp437ToUtf8(""), "");
}

// One policy for every program that colours.
TEST(ConsoleStyle, ColourOnATerminalUnlessTheEnvironmentSaysNo) {
  struct {
    bool terminal;
    const char* noColor;  // nullptr: unset
    const char* term;
    bool colour;
  } cases[] = {
      {true, nullptr, "xterm-256color", true},
      {false, nullptr, "xterm", false},
      {true, "1", "xterm", false},
      {true, "", "xterm", true},  // set but empty: no request
      {true, nullptr, "dumb", false},
      {true, nullptr, nullptr, true},
      {true, nullptr, "dumber", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(colourWanted(c.terminal, c.noColor, c.term), c.colour)
        << c.terminal << " NO_COLOR=" << (c.noColor ? c.noColor : "(unset)")
        << " TERM=" << (c.term ? c.term : "(unset)");
}

int localeAsked = 0;
bool utf8Locale() {
  ++localeAsked;
  return true;
}

// A style decided on demand asks for the locale only once a text holds a
// character of code page 437's own, and once; before that, bytes go as they
// are, as they would converted.
TEST(ConsoleStyle, TheLocaleIsAskedOnlyWhenAByteNeedsIt) {
  localeAsked = 0;
  std::string shown;
  CapturingConsole console(&shown, ConsoleStyle{.decideUtf8 = utf8Locale});
  console.line("101 Read messages\x1B");
  console.error("plexbar: MAIN.MNU: ~");
  EXPECT_EQ(localeAsked, 0);
  console.line("\xDA\xC4\xBF");
  console.lastWords("\xB0.");
  console.line("\xC4");
  EXPECT_EQ(localeAsked, 1);
  EXPECT_EQ(shown,
            "101 Read messages\x1B\nplexbar: MAIN.MNU: ~\n\u250C\u2500\u2510\n\u2591.\u2500\n");
  EXPECT_TRUE(console.style().utf8);

  // Asked for the style, the console decides as well.
  localeAsked = 0;
  CapturingConsole asked(&shown, ConsoleStyle{.decideUtf8 = utf8Locale});
  EXPECT_TRUE(asked.style().utf8);
  EXPECT_EQ(localeAsked, 1);
}

// Each write with its stream; the write numbered `failAt` fails as on a
// full device.
class StreamsConsole : public Console {
 public:
  using Console::Console;
  std::vector<std::pair<Stream, std::string>> writes;
  size_t failAt = SIZE_MAX;

 protected:
  int put(Stream stream, const std::string& text) override {
    if (writes.size() == failAt) return ENOSPC;
    writes.emplace_back(stream, text);
    return 0;
  }
};

TEST(HeldConsole, ShowsWhatItHeldInOrderAsIfWrittenThere) {
  HeldConsole held;
  held.line("Plexbar 4.0 processing MAIN.BBS");
  held.error("plexbar: MAIN.MNU: warning");
  held.write("\xDA\xC4\xBF");
  held.errorText("plexbar: ");
  held.error("again");
  const std::vector<std::pair<Stream, std::string>> expected = {
      {Stream::Output, "Plexbar 4.0 processing MAIN.BBS\n"},
      {Stream::Error, "plexbar: MAIN.MNU: warning\n"},
      {Stream::Output, "\u250C\u2500\u2510"},  // converted as the console it is shown on says
      {Stream::Error, "plexbar: "},
      {Stream::Error, "again\n"}};
  StreamsConsole shown(ConsoleStyle{.utf8 = true});
  held.showOn(shown);
  EXPECT_EQ(shown.writes, expected);
  // Shown once.
  held.showOn(shown);
  EXPECT_EQ(shown.writes.size(), expected.size());

  // A write that fails there stops the run there.
  HeldConsole again;
  again.line("one");
  again.line("two");
  again.line("three");
  StreamsConsole failing(ConsoleStyle{.utf8 = true});
  failing.stopOnFailure();
  failing.failAt = 1;
  EXPECT_THROW(again.showOn(failing), RuntimeError);
  EXPECT_EQ(failing.writes.size(), 1u);
  EXPECT_TRUE(failing.broken());
}

}  // namespace

}  // namespace plexbar
