#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "platform/console.h"

namespace plexbar {

// A console for tests: standard output and standard error both go to one
// string, in the order written, and any write can be made to fail.
class FakeConsole : public Console {
 public:
  explicit FakeConsole(std::string* capture, ConsoleStyle style = {})
      : Console(style), capture_(capture) {}

  // When set, the write with this index (counted from 0) fails as on a full
  // device.
  std::optional<size_t> failIndex;
  size_t operations = 0;  // writes so far
  std::string output;     // what went to standard output alone
  std::string errors;     // what went to standard error alone

 protected:
  int put(Stream stream, const std::string& text) override;

 private:
  std::string* capture_;
};

}  // namespace plexbar
