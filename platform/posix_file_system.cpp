#include "platform/real_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/interrupt.h"
#include "platform/temp_file_names.h"

namespace plexbar {

namespace {

IoStatus readFailure(FileOp op, const std::string& path) {
  return ioFailure(errno, op, IoSide::Reading, path);
}
IoStatus writeFailure(FileOp op, const std::string& path) {
  return ioFailure(errno, op, IoSide::Writing, path);
}

const char kNotFlushed[] = "the new file is in place, but its directory could not be flushed: ";

// A descriptor, closed when it goes.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(Fd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd, other.fd);
    return *this;
  }
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  int release() { return std::exchange(fd, -1); }
};

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash + 1);
}

std::string baseNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A test's fault for a call: true, with errno set, as if the system had
// refused it.
bool refusedByTest(int err) {
  if (err != 0) errno = err;
  return err != 0;
}

// Where the file of a path lies: its directory, open, and its name there;
// the owners of the links followed on the way; or why it was not found.
struct Place {
  Fd dir;
  std::string name;
  std::vector<uid_t> linkOwners;
  bool loop = false;
  int err = 0;
  // The entry `name` as found there, link or not; unknown (false) for a path
  // that ends at a directory.
  bool seen = false;
  struct stat entry {};
};

// Puts the parts of `path` before those still to be looked up.
void prependParts(const std::string& path, std::deque<std::string>* rest) {
  std::vector<std::string> parts;
  for (size_t at = 0; at <= path.size();) {
    size_t slash = std::min(path.find('/', at), path.size());
    std::string part = path.substr(at, slash - at);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    at = slash + 1;
  }
  rest->insert(rest->begin(), parts.begin(), parts.end());
}

// Finds where `path` leads. Its directory is looked up as the system does,
// as whoever named it meant; from there each step is taken from the
// directory reached before it, and a symbolic link met on the way (the file's
// own name, or a directory in a link's target) is read and its target looked
// up in turn, so that the owner of every link is known and nothing that
// changes meanwhile can make the steps disagree.
Place locate(const std::string& path) {
  Place place;
  const std::string dir = directoryOf(path);
  place.dir = Fd(::open(dir.empty() ? "." : dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (place.dir.fd < 0) {
    place.err = errno;
    return place;
  }
  std::deque<std::string> rest;
  prependParts(baseNameOf(path), &rest);
  // The system gives up after 40 links; so does this.
  size_t links = 0;
  while (!rest.empty()) {
    std::string part = std::move(rest.front());
    rest.pop_front();
    struct stat st;
    // The last step needs no descriptor unless it is a link to follow.
    if (rest.empty()) {
      if (fstatat(place.dir.fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISLNK(st.st_mode)) {
          place.name = part;
          place.seen = true;
          place.entry = st;
          return place;
        }
      } else if (errno == ENOENT) {
        place.name = part;  // the file yet to be made
        return place;
      }
    }
    Fd next(::openat(place.dir.fd, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (next.fd < 0 || fstat(next.fd, &st) != 0) {
      // The file yet to be made.
      if (rest.empty() && errno == ENOENT) {
        place.name = part;
        return place;
      }
      place.err = errno;
      return place;
    }
    if (S_ISLNK(st.st_mode)) {
      if (++links > 40) {
        place.loop = true;
        return place;
      }
      char buf[PATH_MAX];
      ssize_t n = readlinkat(next.fd, "", buf, sizeof buf);
      if (n <= 0 || n == static_cast<ssize_t>(sizeof buf)) {
        place.err = n < 0 ? errno : ENAMETOOLONG;
        return place;
      }
      place.linkOwners.push_back(st.st_uid);
      std::string target(buf, static_cast<size_t>(n));
      if (target.front() == '/') {
        place.dir = Fd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (place.dir.fd < 0) {
          place.err = errno;
          return place;
        }
      }
      prependParts(target, &rest);
      continue;
    }
    if (rest.empty()) {
      place.name = part;
      place.seen = true;
      place.entry = st;
      return place;
    }
    if (!S_ISDIR(st.st_mode)) {
      place.err = ENOTDIR;
      return place;
    }
    place.dir = std::move(next);
  }
  // A path, or a link's target, that ends at a directory.
  place.name = ".";
  return place;
}

enum class Links { None, Followed, Loop, Foreign };

// A chain is followed only where each link belongs to the running user or
// to `endOwner`, the owner of the file it ends at (of its directory, for a
// file yet to be made; none when neither is found): anyone else could make
// a run write where they may not. A loop fails as the system's lookup does.
Links judge(const Place& place, std::optional<uid_t> endOwner) {
  if (place.loop) return Links::Loop;
  if (place.linkOwners.empty()) return Links::None;
  for (uid_t owner : place.linkOwners)
    if (owner != geteuid() && (!endOwner || owner != *endOwner)) return Links::Foreign;
  return Links::Followed;
}

std::optional<uid_t> endOwnerOf(const Place& place) {
  struct stat st;
  if (place.err != 0 || place.loop) return std::nullopt;
  if (fstatat(place.dir.fd, place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ||
      fstat(place.dir.fd, &st) == 0)
    return st.st_uid;
  return std::nullopt;
}

// Reads the file open as `fd` to its end, or until `take` has had enough,
// and closes it. Only a regular file is read. It was opened without waiting
// (a FIFO would wait for a writer for ever) and is read as files are, by
// reads that wait; a file of the kernel's that has nothing to give now
// (/proc/kmsg) and reads that make no progress end the read with an error.
IoStatus readAndClose(int opened, const std::string& path,
                      const std::function<bool(const char*, size_t)>& take,
                      const std::function<bool(const char*)>& refused) {
  Fd fd(opened);
  struct stat st;
  if (fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = fstat(fd.fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : EPERM;
    return ioFailure(err, FileOp::Open, IoSide::Reading, path);
  }
  int flags = fcntl(fd.fd, F_GETFL);
  if (flags >= 0) fcntl(fd.fd, F_SETFL, flags & ~O_NONBLOCK);
  char buf[65536];
  // Interrupted calls in a row: a few are signals arriving, many a loop.
  int interrupted = 0;
  for (;;) {
    // A file on a disk is always ready: only a file that waits for events
    // is not.
    struct pollfd ready = {fd.fd, POLLIN, 0};
    int polled = refused("poll") ? -1 : poll(&ready, 1, 0);
    if (polled == 0) errno = EAGAIN;
    ssize_t n = polled > 0 ? (refused("read") ? -1 : ::read(fd.fd, buf, sizeof buf)) : -1;
    if (n < 0) {
      if (errno == EINTR && ++interrupted < 1000) continue;
      return readFailure(FileOp::Read, path);
    }
    interrupted = 0;
    if (n == 0 || !take(buf, static_cast<size_t>(n))) break;
  }
  if (::close(fd.release()) != 0) return readFailure(FileOp::Close, path);
  return {};
}

// Removes `name` in `dir` when it is one of the temporary files that killed
// runs left. A run in progress holds a lock on its own, so that one is
// passed over.
void removeIfStale(int dir, const char* name, const std::string& target) {
  if (!isOurTempName(name, target)) return;
  Fd fd(::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.fd < 0) return;
  struct stat st;
  if (fstat(fd.fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd.fd, LOCK_EX | LOCK_NB) == 0)
    ::unlinkat(dir, name, 0);
}

void removeStaleTempFiles(int dir, const std::string& target) {
  int listed = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* d = fdopendir(listed);
  if (!d) {
    ::close(listed);
    return;
  }
  while (dirent* e = readdir(d)) removeIfStale(dir, e->d_name, target);
  closedir(d);
}

bool sameTime(const struct timespec& a, int64_t seconds, long nanoseconds) {
  return a.tv_sec == seconds && a.tv_nsec == nanoseconds;
}

// Gives the new file the old one's owner and group, as far as this process
// may: a user may give a file of theirs only to a group they are in. Says
// what could not be kept.
void keepOwner(int fd, const struct stat& old, const std::function<bool(const char*)>& refused,
               std::vector<std::string>* warnings) {
  struct stat now;
  if (fstat(fd, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid)) return;
  if (!refused("fchown") && fchown(fd, old.st_uid, old.st_gid) == 0) return;
  int err = errno;
  bool groupKept = now.st_gid == old.st_gid ||
                   (!refused("fchown") && fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0);
  bool ownerKept = now.st_uid == old.st_uid;
  std::string lost = !groupKept && !ownerKept ? "owner and group (" + std::to_string(old.st_uid) +
                                                    ":" + std::to_string(old.st_gid) + ")"
                     : !ownerKept ? "owner (" + std::to_string(old.st_uid) + ")"
                                  : "group (" + std::to_string(old.st_gid) + ")";
  warnings->push_back("the old file's " + lost + " could not be kept: " + strerror(err));
}

// Without this a write past `ulimit -f` kills the process with no word;
// ignored, the write fails with "File too large" like any other.
// Asked once a process: nothing in the programs sets it back. Two threads
// that ask at once both ignore it, which is no harm.
void ignoreFileSizeSignal() {
  static std::atomic<bool> asked{false};
  if (asked.load()) return;
  struct sigaction sa;
  if (sigaction(SIGXFSZ, nullptr, &sa) == 0 && sa.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
  asked.store(true);
}

// Holds back the signals that the interrupt handler catches, so that a
// temporary file's creation and its registration for removal happen as one.
struct SignalsHeld {
  sigset_t old;
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    sigprocmask(SIG_BLOCK, &held, &old);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old, nullptr); }
};

// A fresh temporary name, ".plexbar-" and six of mkstemp's letters.
bool randomTempName(std::string* temp) {
  *temp = std::string(kTempPrefix) + std::string(kTempRandom, 'X');
  // Drawn for several names at once: a run of several files names one each.
  thread_local unsigned char pool[kTempRandom * 16];
  thread_local size_t used = sizeof pool;
  if (used == sizeof pool) {
    if (getrandom(pool, sizeof pool, 0) != static_cast<ssize_t>(sizeof pool)) return false;
    used = 0;
  }
  const unsigned char* random = pool + used;
  used += kTempRandom;
  for (size_t i = 0; i < kTempRandom; ++i)
    (*temp)[temp->size() - kTempRandom + i] = kTempAlphabet[random[i] % (sizeof kTempAlphabet - 1)];
  return true;
}

// Creates a named temporary file in `dir`, locked and registered for removal
// on an interrupt. A lock taken on a file that a stale-file sweep removed
// meanwhile finds it unlinked, and another is made. On failure `temp` is
// empty: the last name tried is not ours to remove.
int createNamedTemp(int dir, std::string* temp, PendingTempFile& pending,
                    const std::function<void(const char*)>& reached) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!randomTempName(temp)) break;
    SignalsHeld held;
    int fd = ::openat(dir, temp->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    reached("created");
    pending.set(dir, temp->c_str());
    struct stat st;
    if (flock(fd, LOCK_EX) == 0 && fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    pending.clear();
    ::close(fd);
  }
  int err = errno;
  temp->clear();
  errno = err;
  return -1;
}

// Gives the complete unnamed file a temporary name in `dir`.
bool linkUnnamed(int fd, int dir, std::string* temp, PendingTempFile& pending) {
  char proc[64];
  snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!randomTempName(temp)) break;
    SignalsHeld held;
    int linked = linkat(AT_FDCWD, proc, dir, temp->c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT) linked = linkat(fd, "", dir, temp->c_str(), AT_EMPTY_PATH);
    if (linked == 0) {
      pending.set(dir, temp->c_str());
      return true;
    }
    if (errno != EEXIST) break;
  }
  // The last name tried is not ours: a failure must not remove it.
  int err = errno;
  temp->clear();
  errno = err;
  return false;
}

bool writeAll(int fd, const std::string& contents, int* err) {
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *err = n < 0 ? errno : ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Flushes the directory open as `dir` (O_PATH) to disk; the errno of what
// failed, 0 when done.
int flushDirectory(int dir, const std::function<bool(const char*)>& refused) {
  Fd d(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.fd < 0 || refused("fsync directory") ||
      (fsync(d.fd) != 0 && errno != EINVAL && errno != EROFS))
    return errno;
  return 0;
}

}  // namespace

FileStat RealFileSystem::stat(const std::string& path) {
  FileStat result;
  if (path.empty()) return result;
  // Only a link in the file's own place is judged: the directories of the
  // path are followed as their user named them.
  // What is not a link is what lstat saw: only a link is looked at again.
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return result;
  if (S_ISLNK(st.st_mode)) {
    Place place = locate(path);
    result.foreignLink = judge(place, endOwnerOf(place)) == Links::Foreign;
    if (::stat(path.c_str(), &st) != 0) return result;
  }
  result.exists = true;
  result.isDirectory = S_ISDIR(st.st_mode);
  result.readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  result.special = !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode);
  return result;
}

std::vector<std::string> RealFileSystem::listDirectory(const std::string& dir) {
  std::vector<std::string> names;
  Listed listed;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  // Kept for a sweep of temporary files only when a later change of the
  // directory is sure to show in its change time: one changed in the
  // current tick of the file system's clock could change again in it
  // unseen. The change time, unlike the modification time, cannot be set
  // back.
  struct stat st;
  struct timespec now;
  if (fstat(dirfd(d), &st) == 0 && clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 &&
      (st.st_ctim.tv_sec < now.tv_sec ||
       (st.st_ctim.tv_sec == now.tv_sec && st.st_ctim.tv_nsec < now.tv_nsec))) {
    listed.valid = true;
    listed.device = st.st_dev;
    listed.inode = st.st_ino;
    listed.changedSeconds = st.st_ctim.tv_sec;
    listed.changedNanoseconds = st.st_ctim.tv_nsec;
    for (const std::string& name : names)
      if (name[0] == '.') listed.dotNames.push_back(name);
  }
  closedir(d);
  {
    std::lock_guard<std::mutex> hold(listedLock_);
    listed_ = std::move(listed);
  }
  std::sort(names.begin(), names.end());
  return names;
}

IoStatus RealFileSystem::readPieces(const std::string& path,
                                    const std::function<bool(const char*, size_t)>& take) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer for ever.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return readFailure(FileOp::Open, path);
  return readAndClose(fd, path, take,
                      [this](const char* call) { return refusedByTest(injectedFault(call)); });
}

IoStatus RealFileSystem::readPiecesByLinkRule(
    const std::string& path, const std::function<bool(const char*, size_t)>& take) {
  Place place = locate(path);
  switch (judge(place, endOwnerOf(place))) {
    case Links::Loop: return ioFailure(ELOOP, FileOp::Open, IoSide::Reading, path);
    case Links::Foreign: return ioFailure(EPERM, FileOp::Open, IoSide::Reading, path);
    case Links::None:
    case Links::Followed: break;
  }
  if (place.err != 0) return ioFailure(place.err, FileOp::Open, IoSide::Reading, path);
  // A link put in the file's place since it was looked up is not followed.
  int fd =
      ::openat(place.dir.fd, place.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return readFailure(FileOp::Open, path);
  return readAndClose(fd, path, take,
                      [this](const char* call) { return refusedByTest(injectedFault(call)); });
}

IoStatus RealFileSystem::replaceFile(const std::string& path, const std::string& contents) {
  return replace(path, contents, nullptr, nullptr);
}

IoStatus RealFileSystem::replaceFileIfUnchanged(const std::string& path,
                                                const std::string& contents,
                                                const std::optional<std::string>& seen,
                                                bool* changed) {
  return replace(path, contents, &seen, changed);
}

namespace {

// The errno of a file's flush that failed, 0 when done.
int flushFile(int fd) {
  if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS) return errno;
  return 0;
}

}  // namespace

// The thread that flushes new files aside, in the order given; one for the
// file system, made when it is first needed (a thread a file cost more
// system calls than the flush it moved). It takes no signal: the interrupt
// handler and the holding of interrupts are the main thread's.
struct RealFileSystem::Flusher {
  struct Job {
    int fd = -1;
    bool done = false;
    int err = 0;
  };
  std::mutex lock;
  std::condition_variable work;     // a job given, or the end
  std::condition_variable flushed;  // a job done
  std::deque<Job*> queue;
  bool ending = false;
  std::thread thread;

  // Leaves `thread` unjoinable when none could be made.
  void begin() {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
      thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  void run() {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      work.wait(hold, [this] { return ending || !queue.empty(); });
      if (queue.empty()) return;
      Job* job = queue.front();
      hold.unlock();
      int err = flushFile(job->fd);
      hold.lock();
      queue.pop_front();
      job->err = err;
      job->done = true;
      flushed.notify_all();
    }
  }
  void give(Job* job) {
    {
      std::lock_guard<std::mutex> hold(lock);
      queue.push_back(job);
    }
    work.notify_one();
  }
  void wait(const Job& job) {
    std::unique_lock<std::mutex> hold(lock);
    flushed.wait(hold, [&] { return job.done; });
  }
  ~Flusher() {
    {
      std::lock_guard<std::mutex> hold(lock);
      ending = true;
    }
    work.notify_one();
    if (thread.joinable()) thread.join();
  }
};

// A replacement between its two steps: the new file written, its flush
// running or done, its name and rename still to come.
struct RealFileSystem::Replacement : FileSystem::PendingReplace {
  std::string path;
  IoStatus status;  // a failure of the first step, or the warnings so far
  Place place;
  bool unnamed = false;
  std::string temp;
  PendingTempFile pending;
  Fd file;
  struct stat dirStat {};
  const std::optional<std::string>* seen = nullptr;
  bool* changed = nullptr;
  // The flush: given to `flusher`, or made already.
  Flusher* flusher = nullptr;
  Flusher::Job flush;

  void waitForFlush() {
    if (flusher) flusher->wait(flush);
    flusher = nullptr;
  }
  // Dropped unfinished: the flush is waited for and the new file goes.
  ~Replacement() override {
    waitForFlush();
    if (!temp.empty()) ::unlinkat(place.dir.fd, temp.c_str(), 0);
  }
};

IoStatus RealFileSystem::replace(const std::string& path, const std::string& contents,
                                 const std::optional<std::string>* seen, bool* changed) {
  Replacement r;
  r.seen = seen;
  r.changed = changed;
  begin(path, contents, /*flushAside=*/false, r);
  return complete(r);
}

std::unique_ptr<FileSystem::PendingReplace> RealFileSystem::startReplace(
    const std::string& path, const std::string& contents) {
  auto r = std::make_unique<Replacement>();
  begin(path, contents, /*flushAside=*/true, *r);
  return r;
}

IoStatus RealFileSystem::finishReplace(std::unique_ptr<PendingReplace> pending) {
  return complete(static_cast<Replacement&>(*pending));
}

void RealFileSystem::begin(const std::string& path, const std::string& contents, bool flushAside,
                           Replacement& r) {
  r.path = path;
  if (r.changed) *r.changed = false;
  auto refused = [this](const char* call) { return refusedByTest(injectedFault(call)); };
  IoStatus& status = r.status;

  // The directory is found once; every step after works in it. The owner and
  // the permissions are those of the file found there, which the links are
  // judged by too.
  r.place = locate(path);
  Place& place = r.place;
  const int dir = place.dir.fd;
  const std::string& name = place.name;
  struct stat old = place.entry;
  const bool replacing = place.err == 0 && !place.loop &&
                         (place.seen || fstatat(dir, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0);
  std::optional<uid_t> endOwner = replacing ? std::optional<uid_t>(old.st_uid) : endOwnerOf(place);
  switch (judge(place, endOwner)) {
    case Links::Loop: status = ioFailure(ELOOP, FileOp::Open, IoSide::Writing, path); return;
    case Links::Foreign: status = ioFailure(EPERM, FileOp::Open, IoSide::Writing, path); return;
    case Links::None:
    case Links::Followed: break;
  }
  if (place.err != 0) {
    status = ioFailure(place.err, FileOp::Open, IoSide::Writing, path);
    return;
  }
  // A device, FIFO or socket is never replaced, nor a link put in the file's
  // place since its chain was followed.
  if (replacing && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode)) {
    status = ioFailure(EPERM, FileOp::Open, IoSide::Writing, path);
    return;
  }
  ignoreFileSizeSignal();

  // The new file takes the permissions a plain create would give it, or the
  // old file's when it replaces one, but never its set-user-ID or
  // set-group-ID bit: the new owner may differ from the one they were set for.
  mode_t mode;
  if (replacing) {
    mode = old.st_mode & 07777 & ~(S_ISUID | S_ISGID);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }

  // The directory as listed last, unchanged since: its names are known. In
  // a run of several files a directory is swept once: what a run killed
  // meanwhile leaves, the next run removes.
  Listed listed;
  {
    std::lock_guard<std::mutex> hold(listedLock_);
    listed = std::exchange(listed_, Listed{});
  }
  struct stat& dirNow = r.dirStat;
  const bool statted = (deferFlushes_ || listed.valid) && fstat(dir, &dirNow) == 0;
  const std::pair<std::uint64_t, std::uint64_t> dirId(dirNow.st_dev, dirNow.st_ino);
  const bool swept =
      statted && deferFlushes_ && std::find(swept_.begin(), swept_.end(), dirId) != swept_.end();
  if (!swept) {
    if (listed.valid && statted && dirNow.st_dev == listed.device &&
        dirNow.st_ino == listed.inode &&
        sameTime(dirNow.st_ctim, listed.changedSeconds, listed.changedNanoseconds)) {
      for (const std::string& dotName : listed.dotNames) removeIfStale(dir, dotName.c_str(), name);
    } else {
      removeStaleTempFiles(dir, name);
    }
    if (statted && deferFlushes_) swept_.push_back(dirId);
  }

  // Unnamed while it is written: a run killed now leaves nothing.
  std::string& temp = r.temp;
  r.file = Fd(unnamedTempFiles() ? ::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1);
  Fd& file = r.file;
  r.unnamed = file.fd >= 0;
  if (r.unnamed) reached("created");
  if (!r.unnamed) {
    if (unnamedTempFiles() && (errno == ENOENT || errno == ENOTDIR)) {
      status = writeFailure(FileOp::Open, path);
      return;
    }
    file =
        Fd(createNamedTemp(dir, &temp, r.pending, [this](const char* point) { reached(point); }));
    if (file.fd < 0) {
      status = writeFailure(FileOp::Open, path);
      return;
    }
  }
  // The lock tells the sweep of stale files that this run is alive; it
  // stays with the file once the file has a name.
  if (r.unnamed) flock(file.fd, LOCK_EX);

  // The owner before the mode: a change of owner may clear mode bits.
  if (replacing) keepOwner(file.fd, old, refused, &status.warnings);
  if (refused("fchmod") || fchmod(file.fd, mode) != 0) {
    status = writeFailure(FileOp::Open, path);
    return;
  }
  int err = 0;
  if (!writeAll(file.fd, contents, &err)) {
    status = ioFailure(err, FileOp::Write, IoSide::Writing, path);
    return;
  }
  r.flush.fd = file.fd;
  if (flushAside && !flusher_) {
    flusher_ = std::make_unique<Flusher>();
    flusher_->begin();
  }
  // Without a thread to spare the flushes are made here.
  if (flushAside && flusher_->thread.joinable()) {
    r.flusher = flusher_.get();
    r.flusher->give(&r.flush);
  } else {
    r.flush.err = flushFile(file.fd);
  }
}

IoStatus RealFileSystem::complete(Replacement& r) {
  auto refused = [this](const char* call) { return refusedByTest(injectedFault(call)); };
  r.waitForFlush();
  IoStatus status = std::move(r.status);
  // Failed before there was a new file: nothing to undo.
  if (r.file.fd < 0) return status;
  const std::string& path = r.path;
  const int dir = r.place.dir.fd;
  const std::string& name = r.place.name;
  std::string& temp = r.temp;
  Fd& file = r.file;
  const std::optional<std::string>* seen = r.seen;
  if (status.ok() && r.flush.err != 0)
    status = ioFailure(r.flush.err, FileOp::Write, IoSide::Writing, path);
  if (status.ok()) reached("written");
  if (status.ok() && r.unnamed && !linkUnnamed(file.fd, dir, &temp, r.pending))
    status = writeFailure(FileOp::Close, path);
  if (status.ok()) reached("named");
  // The file that is about to be replaced, as late as can be.
  if (status.ok() && seen) {
    std::optional<std::string> current;
    int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      const size_t limit = *seen ? (*seen)->size() + 1 : 1;
      current.emplace();
      status = readAndClose(
          fd, path,
          [&](const char* data, size_t size) {
            current->append(data, std::min(size, limit - current->size()));
            return current->size() < limit;
          },
          refused);
    } else if (errno != ENOENT) {
      status = readFailure(FileOp::Open, path);
    }
    if (status.ok() && current != *seen) {
      *r.changed = true;
      status = IoStatus{number(ErrorCode::AccessDenied), FileOp::Rename, ECANCELED, path};
    }
  }
  // From the rename on the run has succeeded: an interrupt waits for the
  // caller (interrupt.h), and what fails after it is only a warning.
  bool renamed = false;
  if (status.ok()) {
    holdInterrupts();
    renamed = ::renameat(dir, temp.c_str(), dir, name.c_str()) == 0;
    if (!renamed) status = writeFailure(FileOp::Rename, path);
  }
  if (!renamed && !temp.empty()) ::unlinkat(dir, temp.c_str(), 0);
  temp.clear();
  r.pending.clear();
  if (!renamed) releaseInterrupts();
  if (renamed) reached("renamed");
  int closeErr = refused("close") ? errno : 0;
  if (::close(file.release()) != 0) closeErr = errno;
  if (!renamed) return status;
  if (closeErr != 0)
    status.warnings.push_back(std::string("the new file is in place, but closing it failed: ") +
                              strerror(closeErr));

  // The rename lasts through a power loss only once the directory is on disk.
  if (deferFlushes_) {
    flushLater(dir, r.dirStat.st_dev, r.dirStat.st_ino, path);
  } else if (int flushErr = flushDirectory(dir, refused)) {
    status.warnings.push_back(kNotFlushed + std::string(strerror(flushErr)));
  }
  return status;
}

void RealFileSystem::flushLater(int dir, std::uint64_t device, std::uint64_t inode,
                                const std::string& path) {
  for (Unflushed& u : unflushed_)
    if (u.device == device && u.inode == inode) {
      u.paths.push_back(path);
      return;
    }
  // Each directory waiting is an open descriptor: past a few, those are
  // flushed now.
  if (unflushed_.size() == 64) flushPending();
  Unflushed u;
  u.device = device;
  u.inode = inode;
  u.fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (u.fd < 0) u.openErr = errno;
  u.paths.push_back(path);
  unflushed_.push_back(std::move(u));
}

void RealFileSystem::flushPending() {
  for (Unflushed& u : unflushed_) {
    int err = u.openErr;
    if (u.fd >= 0) {
      if (refusedByTest(injectedFault("fsync directory")) ||
          (fsync(u.fd) != 0 && errno != EINVAL && errno != EROFS))
        err = errno;
      ::close(u.fd);
    }
    if (err != 0)
      for (const std::string& path : u.paths)
        flushWarnings_.push_back({path, kNotFlushed + std::string(strerror(err))});
  }
  unflushed_.clear();
}

std::vector<FileSystem::FlushWarning> RealFileSystem::flushDirectories() {
  flushPending();
  deferFlushes_ = false;
  swept_.clear();
  return std::exchange(flushWarnings_, {});
}

RealFileSystem::RealFileSystem() = default;

RealFileSystem::~RealFileSystem() { flushPending(); }

IoStatus RealFileSystem::removeFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return writeFailure(FileOp::Remove, path);
  return {};
}

IoStatus RealFileSystem::createDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) != 0) return writeFailure(FileOp::Open, path);
  return {};
}

}  // namespace plexbar
