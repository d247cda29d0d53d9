#include "platform/directory_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace plexbar {

namespace {

struct InotifyWatch : DirectoryWatch {
  int fd;
  explicit InotifyWatch(int f) : fd(f) {}
  ~InotifyWatch() override { close(fd); }

  bool waitForChange(int timeoutMs) override {
    pollfd p{fd, POLLIN, 0};
    int ready;
    do ready = poll(&p, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (ready <= 0) return false;
    // Every notice waiting is one change to the caller.
    alignas(inotify_event) char buffer[16384];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<DirectoryWatch> watchDirectory(const std::string& dir) {
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return pollDirectory(dir, 250);
  // A replace renames a new file over the old one (IN_MOVED_TO); an editor
  // may write in place (IN_CLOSE_WRITE) or remove and make anew.
  uint32_t mask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB;
  if (inotify_add_watch(fd, dir.empty() ? "." : dir.c_str(), mask) < 0) {
    close(fd);
    // Out of watches (fs.inotify.max_user_watches): polling still works.
    return errno == ENOSPC ? pollDirectory(dir, 250) : nullptr;
  }
  return std::make_unique<InotifyWatch>(fd);
}

}  // namespace plexbar
