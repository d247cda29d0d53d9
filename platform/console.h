#pragma once
#include <string>
#include <vector>

namespace plexbar {

enum class Stream { Output, Error };

// How console text is shown, decided once where a program starts.
struct ConsoleStyle {
  bool utf8 = false;    // CP437 text is converted to UTF-8
  bool colour = false;  // standard output is a terminal that may be coloured
  // When set, `utf8` is what it returns, asked once, when it is first needed.
  bool (*decideUtf8)() = nullptr;
};

// The style for this process: UTF-8 when the locale asks for it, colour as
// colourWanted says for standard output.
ConsoleStyle systemConsoleStyle();

// The same, with the locale set up only once a text needs it: one holding a
// character of code page 437's own (0x80-0xFF), since the rest are the same
// in UTF-8. For a program whose work does not depend on the locale.
ConsoleStyle systemConsoleStyleOnDemand();

// Colour on a terminal, unless NO_COLOR is set and not empty or TERM is
// "dumb" (either may be null: unset).
bool colourWanted(bool terminal, const char* noColor, const char* term);

// Where the programs' texts go. Texts are CP437 bytes, converted as the style
// says; what `put` does with them is the only thing that differs between the
// real console and a test's.
class Console {
 public:
  explicit Console(ConsoleStyle style = {}) : style_(style) {}
  virtual ~Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  const ConsoleStyle& style() const {
    decideUtf8();
    return style_;
  }

  // Standard output.
  void write(const std::string& text);
  void line(const std::string& text);
  // Standard output, bytes as they are: a built file, text already converted.
  void writeBytes(const std::string& bytes);
  // A message of our own about a refused input; standard error.
  void error(const std::string& text);
  // The same without a line end added.
  void errorText(const std::string& text);
  // The report of a run that stops: standard error, never checked, since
  // nothing is left to stop.
  void lastWords(const std::string& text);

  // From now on a write that fails (a full disk, a closed pipe) stops the run
  // with the run-time error, as a failed file write does; until then it is
  // only noted, for the program to report when it ends.
  void stopOnFailure() { failuresStop_ = true; }
  // A write has failed.
  bool broken() const { return broken_; }

 protected:
  // Writes `text` as it is; 0, or the errno of the failure.
  virtual int put(Stream stream, const std::string& text) = 0;

 private:
  void checked(Stream stream, const std::string& text, bool convert = true);
  void decideUtf8() const;
  // Whether `text` goes out converted to UTF-8.
  bool converted(const std::string& text) const;

  mutable ConsoleStyle style_;
  bool failuresStop_ = false;
  bool broken_ = false;
};

// Standard output and standard error. What was written to standard output
// before a message on standard error is seen before it.
class StandardConsole : public Console {
 public:
  using Console::Console;

 protected:
  int put(Stream stream, const std::string& text) override;
};

// Standard output and standard error gathered into one string, in the order
// written: a run whose console is shown elsewhere (the studio's page).
class CapturingConsole : public Console {
 public:
  explicit CapturingConsole(std::string* capture, ConsoleStyle style = {})
      : Console(style), capture_(capture) {}

 protected:
  int put(Stream, const std::string& text) override {
    capture_->append(text);
    return 0;
  }

 private:
  std::string* capture_;
};

// What is written, held in order (standard output and error apart, but in
// the order they were written) until showOn writes it to another console, as
// if it had been written there: a run that makes its next menu before the
// last one's file is in place shows that menu's lines only after the last
// one's. Held text is not converted (its style is plain): the console it is
// shown on converts it, so only text and lines are held, never writeBytes'.
class HeldConsole : public Console {
 public:
  // A write that fails there stops the run as it would have at first.
  void showOn(Console& to);

 protected:
  int put(Stream stream, const std::string& text) override {
    held_.push_back({stream, text});
    return 0;
  }

 private:
  struct Held {
    Stream stream;
    std::string text;
  };
  std::vector<Held> held_;
};

// The errno of the first write to standard output that failed; 0 when none.
int standardOutputError();

}  // namespace plexbar
