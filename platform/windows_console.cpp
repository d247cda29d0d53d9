// The console on Windows. Console texts are CP437 bytes: a console window is
// switched to that code page while the program runs, and given its own back
// at the end. Redirected output gets the bytes as they are, as elsewhere.
#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "platform/console.h"
#include "platform/windows_console_state.h"

namespace plexbar {
namespace {

std::atomic<UINT> savedCodePage{0};

void restoreAtExit() { restoreConsoleCodePage(); }

}  // namespace

void restoreConsoleCodePage() {
  UINT old = savedCodePage.exchange(0);
  if (old) SetConsoleOutputCP(old);
}

// A console window is not coloured: it shows escape codes as they are.
ConsoleStyle systemConsoleStyle() {
  DWORD mode;
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  bool onConsole = GetConsoleMode(out, &mode) || GetConsoleMode(err, &mode);
  UINT current = GetConsoleOutputCP();
  if (onConsole && current != 437 && SetConsoleOutputCP(437)) {
    savedCodePage = current;
    atexit(restoreAtExit);
  }
  return {};
}

ConsoleStyle systemConsoleStyleOnDemand() { return systemConsoleStyle(); }

}  // namespace plexbar
