#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace plexbar {

// Where console text goes: standard output, or a string in tests. Texts are
// CP437 bytes; on a UTF-8 terminal they are shown converted.
struct Console {
  std::string* capture = nullptr;  // when set, everything goes here instead
  bool utf8 = false;               // convert CP437 to UTF-8 for standard output
  bool colour = false;             // standard output is a terminal that may be coloured
  // A write that fails (a full disk, a closed pipe) stops the run with the
  // run-time error, as a failed file write does; otherwise it is only noted
  // (standardOutputError) for the program to report when it ends.
  bool failuresStop = false;
  bool broken = false;  // a write has failed
  // Tests: the operation (write, line, error or errorText, counted from 0)
  // with this index fails as on a full device.
  std::optional<size_t> failIndex = std::nullopt;
  size_t operations = 0;

  void write(const std::string& text);
  void line(const std::string& text);
  // A message of our own about a refused input; standard error.
  void error(const std::string& text);
  // The same without a line end added.
  void errorText(const std::string& text);
  // The report of a run that stops: standard error, never checked, since
  // nothing is left to stop.
  void lastWords(const std::string& text);
};

// The errno of the first write to standard output that failed; 0 when none.
int standardOutputError();

// A console for standard output that converts when the locale asks for UTF-8.
Console systemConsole();

}  // namespace plexbar
