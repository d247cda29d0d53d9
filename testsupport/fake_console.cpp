/*
 * Records console writes for tests; a write chosen to fail returns ENOSPC and is recorded nowhere,
 * yet still counts.
 */
#include "testsupport/fake_console.h"

#include <cerrno>

namespace plexbar {

int FakeConsole::put(Stream stream, const std::string& text) {
  size_t index = operations++;
  if (failIndex && *failIndex == index) return ENOSPC;
  capture_->append(text);
  (stream == Stream::Output ? output : errors) += text;
  return 0;
}

}  // namespace plexbar
