/*
 * Removes a registered temporary file when SIGINT, SIGTERM or SIGHUP arrives, then ends the
 * process. The handler shares its state with the ordinary code through file-level variables, and
 * holding or releasing signals has no effect until the handler is installed.
 */
#include "platform/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace plexbar {

namespace {

// A signal handler may only touch memory that is always valid.
char pendingTemp[4096];
volatile sig_atomic_t hasPendingTemp = 0;
Build interruptBuild = Build::Dos;
bool handlerInstalled = false;

sigset_t interruptSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

void onInterrupt(int sig) {
  if (hasPendingTemp) unlink(pendingTemp);
  if (sig == SIGINT && interruptBuild == Build::Dos) {
    static const char caret[] = "^C\n";
    ssize_t ignored = write(STDOUT_FILENO, caret, sizeof caret - 1);
    (void)ignored;
    // _exit skips exit handlers and stdio flushing, which are not allowed inside a signal handler.
    _exit(255);
  }
  // With the default action back, the raised signal ends the process once this handler returns, so
  // the parent sees a death by signal.
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void installInterruptHandler(Build build) {
  interruptBuild = build;
  handlerInstalled = true;
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

void setPendingTempFile(const char* path) {
  // The flag is down during the copy, so a signal then does not unlink a half-written path. A path
  // of 4096 bytes or more stays unregistered.
  hasPendingTemp = 0;
  if (path && strlen(path) < sizeof pendingTemp) {
    strcpy(pendingTemp, path);
    hasPendingTemp = 1;
  }
}

void holdInterrupts() {
  if (!handlerInstalled) return;
  sigset_t set = interruptSignals();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

void releaseInterrupts() {
  if (!handlerInstalled) return;
  sigset_t set = interruptSignals();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace plexbar
