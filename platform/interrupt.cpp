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

void onInterrupt(int sig) {
  if (hasPendingTemp) unlink(pendingTemp);
  if (sig == SIGINT && interruptBuild == Build::Dos) {
    static const char caret[] = "^C\n";
    ssize_t ignored = write(STDOUT_FILENO, caret, sizeof caret - 1);
    (void)ignored;
    _exit(255);
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void installInterruptHandler(Build build) {
  interruptBuild = build;
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

void setPendingTempFile(const char* path) {
  hasPendingTemp = 0;
  if (path && strlen(path) < sizeof pendingTemp) {
    strcpy(pendingTemp, path);
    hasPendingTemp = 1;
  }
}

}  // namespace plexbar
