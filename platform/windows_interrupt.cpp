// Ctrl+C on Windows: the console calls a handler on a thread of its own, so
// the handler first stops the thread that runs the program, then does what
// the signal handler does elsewhere.
#include <windows.h>

#include <atomic>
#include <cstring>

#include "platform/interrupt.h"
#include "platform/windows_console_state.h"
#include "platform/windows_names.h"

namespace plexbar {
namespace {

// The name lives in a fixed buffer that is published only once complete.
wchar_t pendingBuffer[32768];
std::atomic<const wchar_t*> pendingTemp{nullptr};
Build interruptBuild = Build::Dos;
HANDLE mainThread = nullptr;

BOOL WINAPI onConsoleEvent(DWORD event) {
  if (mainThread) SuspendThread(mainThread);
  // Open with shared delete, so removing it works while it is being written:
  // Windows deletes it when the process ends.
  if (const wchar_t* temp = pendingTemp.load(std::memory_order_acquire)) DeleteFileW(temp);
  restoreConsoleCodePage();
  // Ctrl+Break interrupts a DOS program as Ctrl+C does.
  bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  if (interrupt && interruptBuild == Build::Dos) {
    static const char caret[] = "^C\r\n";
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), caret, sizeof caret - 1, &written, nullptr);
    ExitProcess(255);
  }
  // The system's own handling, which ends the process.
  return FALSE;
}

}  // namespace

void installInterruptHandler(Build build) {
  interruptBuild = build;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void setPendingTempFile(const char* path) {
  pendingTemp.store(nullptr, std::memory_order_release);
  if (!path) return;
  std::wstring wide;
  if (!wideName(path, &wide) || wide.size() >= sizeof pendingBuffer / sizeof pendingBuffer[0])
    return;
  memcpy(pendingBuffer, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  pendingTemp.store(pendingBuffer, std::memory_order_release);
}

// Not held here: Ctrl+C just after the rename still ends the run with 255.
void holdInterrupts() {}
void releaseInterrupts() {}

}  // namespace plexbar
