#pragma once
#include <string>

// Where console text goes: standard output, or a string in tests. Texts are
// CP437 bytes; on a UTF-8 terminal they are shown converted.
struct Console {
  std::string* capture = nullptr;  // when set, everything goes here instead
  bool utf8 = false;               // convert CP437 to UTF-8 for standard output
  bool colour = false;             // standard output is a terminal that may be coloured

  void write(const std::string& text);
  void line(const std::string& text);
  // A message of our own about a refused input; standard error.
  void error(const std::string& text);
  // The same without a line end added.
  void errorText(const std::string& text);
};

// The errno of the first write to standard output that failed; 0 when none.
int standardOutputError();

// A console for standard output that converts when the locale asks for UTF-8.
Console systemConsole();

// CP437 bytes as UTF-8, for showing them on a terminal.
std::string cp437ToUtf8(const std::string& bytes);
