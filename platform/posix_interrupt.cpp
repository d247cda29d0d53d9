/*
 * Deletes registered temporary files when SIGINT, SIGTERM or SIGHUP ends the process. Each
 * PendingTempFile claims a slot in a fixed table, which the signal handler walks without locking
 * or allocating. Callers can also hold those signals back, which has an effect only once the
 * handler is installed.
 */
#include "platform/interrupt.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace plexbar {

namespace {

// A signal handler may only touch memory that is always valid, and reads a
// slot only while it is Ready: its owner leaves that state before it
// changes the slot.
enum SlotState : int { Free, Claimed, Ready };
struct Slot {
  std::atomic<int> state{Free};
  // The name is resolved against this descriptor, so it must stay open while the slot is Ready.
  int dirFd = -1;
  char name[64] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);
Slot slots[PendingTempFile::kPendingTempFiles];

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
  for (Slot& slot : slots)
    if (slot.state.load() == Ready) unlinkat(slot.dirFd, slot.name, 0);
  if (sig == SIGINT && interruptBuild == Build::Dos) {
    static const char caret[] = "^C\n";
    ssize_t ignored = write(STDOUT_FILENO, caret, sizeof caret - 1);
    (void)ignored;
    _exit(255);
  }
  // The signal is blocked while its handler runs, so the raised one waits for the return, then
  // takes the default action and the parent sees a death by signal.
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

void PendingTempFile::set(int dirFd, const char* name) {
  // With the terminator, 63 characters is the longest name that fits; a longer one is not
  // registered.
  if (strlen(name) >= sizeof slots[0].name) return;
  if (slot_ < 0) {
    for (int i = 0; i < kPendingTempFiles && slot_ < 0; ++i) {
      int free = Free;
      if (slots[i].state.compare_exchange_strong(free, Claimed)) slot_ = i;
    }
    if (slot_ < 0) return;
  }
  Slot& slot = slots[slot_];
  slot.state.store(Claimed);
  slot.dirFd = dirFd;
  strcpy(slot.name, name);
  slot.state.store(Ready);
}

void PendingTempFile::clear() {
  if (slot_ < 0) return;
  slots[slot_].state.store(Free);
  slot_ = -1;
}

void holdInterrupts() {
  if (!handlerInstalled) return;
  sigset_t set = interruptSignals();
  // A signal arriving from here on stays pending until it is unblocked.
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

void releaseInterrupts() {
  if (!handlerInstalled) return;
  sigset_t set = interruptSignals();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace plexbar
