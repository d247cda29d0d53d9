#include "platform/directory_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace plexbar {

namespace {

// A replace renames a new file over the old one (IN_MOVED_TO); an editor
// may write in place (IN_CLOSE_WRITE) or remove and make anew. The
// directory itself moved or removed wakes the watch to look for its
// successor.
constexpr uint32_t kMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE |
                           IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;

struct InotifyWatch : DirectoryWatch {
  int fd;
  std::string dir;
  int wd;
  struct stat watched;

  InotifyWatch(int f, std::string d, int w, const struct stat& st)
      : fd(f), dir(std::move(d)), wd(w), watched(st) {}
  ~InotifyWatch() override { close(fd); }

  bool waitForChange(int timeoutMs) override {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      // At least once a second the name is looked up again, for a parent
      // renamed, which sends no notice here.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      pollfd p{fd, POLLIN, 0};
      int ready;
      do ready = poll(&p, 1, static_cast<int>(std::clamp<int64_t>(left.count(), 0, 1000)));
      while (ready < 0 && errno == EINTR);
      bool changed = ready > 0;
      if (changed) {
        // Every notice waiting is one change to the caller.
        alignas(inotify_event) char buffer[16384];
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
      }
      if (replaced() || changed) return true;
      if (std::chrono::steady_clock::now() >= until) return false;
    }
  }

  // Whether the name now stands for another directory than the one watched
  // (renamed away and replaced, or gone): the watch moves to it, since DIR
  // is read by its name.
  bool replaced() {
    struct stat now;
    bool there = stat(dir.c_str(), &now) == 0;
    if (there ? now.st_dev == watched.st_dev && now.st_ino == watched.st_ino && wd >= 0 : wd < 0)
      return false;
    if (wd >= 0) inotify_rm_watch(fd, wd);
    wd = there ? inotify_add_watch(fd, dir.c_str(), kMask) : -1;
    if (wd >= 0) watched = now;
    return true;
  }
};

}  // namespace

std::unique_ptr<DirectoryWatch> watchDirectory(const std::string& dir) {
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return pollDirectory(dir, 250);
  std::string name = dir.empty() ? "." : dir;
  struct stat st;
  int wd = stat(name.c_str(), &st) == 0 ? inotify_add_watch(fd, name.c_str(), kMask) : -1;
  if (wd < 0) {
    close(fd);
    // Out of watches (fs.inotify.max_user_watches): polling still works.
    return errno == ENOSPC ? pollDirectory(dir, 250) : nullptr;
  }
  return std::make_unique<InotifyWatch>(fd, name, wd, st);
}

}  // namespace plexbar
