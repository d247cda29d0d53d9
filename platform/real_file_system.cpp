#include "platform/real_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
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

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash + 1);
}

std::string baseNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes the temporary files that killed runs left in `dir`. A run in
// progress holds a lock on its own, so that one is passed over.
void removeStaleTempFiles(const std::string& dir, const std::string& target) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (!isOurTempName(name, target)) continue;
    std::string path = dir + name;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlink(path.c_str());
    ::close(fd);
  }
  closedir(d);
}

// A test's fault for a call: true, with errno set, as if the system had
// refused it.
bool refusedByTest(int err) {
  if (err != 0) errno = err;
  return err != 0;
}

enum class Links { None, Followed, Loop, Foreign };

// The file a chain of symbolic links ends at, so that replacing it keeps the
// links; `path` itself when it is no link. A chain is followed only where
// each link belongs to the running user or to the owner of the file it ends
// at (of its directory, for a file yet to be made): anyone else could make a
// run write where they may not. A loop fails as the system's lookup does.
Links followLinks(const std::string& path, std::string* target) {
  std::vector<uid_t> linkOwners;
  std::string current = path;
  for (;;) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    // The system gives up after 40 links; so does this.
    if (linkOwners.size() == 40) return Links::Loop;
    char buf[PATH_MAX];
    ssize_t n = readlink(current.c_str(), buf, sizeof buf);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof buf)) break;
    linkOwners.push_back(st.st_uid);
    std::string next(buf, static_cast<size_t>(n));
    current = next.front() == '/' ? next : directoryOf(current) + next;
  }
  *target = current;
  if (linkOwners.empty()) return Links::None;
  struct stat end;
  std::string dir = directoryOf(current);
  bool owned =
      ::stat(current.c_str(), &end) == 0 || ::stat(dir.empty() ? "." : dir.c_str(), &end) == 0;
  for (uid_t owner : linkOwners)
    if (owner != geteuid() && (!owned || owner != end.st_uid)) return Links::Foreign;
  return Links::Followed;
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
void ignoreFileSizeSignal() {
  struct sigaction sa;
  if (sigaction(SIGXFSZ, nullptr, &sa) == 0 && sa.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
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

// Creates a named temporary file in `dir`, locked and registered for removal
// on an interrupt. A lock taken on a file that a stale-file sweep removed
// meanwhile finds it unlinked, and another is made.
int createNamedTemp(const std::string& dir, std::string* temp,
                    const std::function<void(const char*)>& reached) {
  for (;;) {
    *temp = dir + kTempPrefix + "XXXXXX";
    SignalsHeld held;
    int fd = mkstemp(temp->data());
    if (fd < 0) return -1;
    reached("created");
    setPendingTempFile(temp->c_str());
    struct stat st;
    if (flock(fd, LOCK_EX) == 0 && fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    setPendingTempFile(nullptr);
    ::close(fd);
  }
}

// Gives the complete unnamed file a temporary name beside its target.
bool linkUnnamed(int fd, const std::string& dir, std::string* temp) {
  char proc[64];
  snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp = dir + kTempPrefix + "XXXXXX";
    // A fresh name from mkstemp's alphabet, taken by the link itself.
    unsigned char random[kTempRandom];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) break;
    for (size_t i = 0; i < kTempRandom; ++i)
      (*temp)[temp->size() - kTempRandom + i] =
          kTempAlphabet[random[i] % (sizeof kTempAlphabet - 1)];
    SignalsHeld held;
    int linked = linkat(AT_FDCWD, proc, AT_FDCWD, temp->c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT)
      linked = linkat(fd, "", AT_FDCWD, temp->c_str(), AT_EMPTY_PATH);
    if (linked == 0) {
      setPendingTempFile(temp->c_str());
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

}  // namespace

FileStat RealFileSystem::stat(const std::string& path) {
  FileStat result;
  std::string target;
  result.foreignLink = !path.empty() && followLinks(path, &target) == Links::Foreign;
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return result;
  result.exists = true;
  result.isDirectory = S_ISDIR(st.st_mode);
  result.readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  result.special = !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode);
  return result;
}

std::vector<std::string> RealFileSystem::listDirectory(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

IoStatus RealFileSystem::readPieces(const std::string& path,
                                    const std::function<bool(const char*, size_t)>& take) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer for ever.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return readFailure(FileOp::Open, path);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : EPERM;
    ::close(fd);
    return ioFailure(err, FileOp::Open, IoSide::Reading, path);
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      IoStatus s = readFailure(FileOp::Read, path);
      ::close(fd);
      return s;
    }
    if (n == 0 || !take(buf, static_cast<size_t>(n))) break;
  }
  if (::close(fd) != 0) return readFailure(FileOp::Close, path);
  return {};
}

IoStatus RealFileSystem::replaceFile(const std::string& path, const std::string& contents) {
  std::string target;
  switch (followLinks(path, &target)) {
    case Links::Loop: return ioFailure(ELOOP, FileOp::Open, IoSide::Writing, path);
    case Links::Foreign: return ioFailure(EPERM, FileOp::Open, IoSide::Writing, path);
    case Links::None:
    case Links::Followed: break;
  }
  const std::string dir = directoryOf(target);
  ignoreFileSizeSignal();

  auto refused = [this](const char* call) { return refusedByTest(injectedFault(call)); };

  // The new file takes the permissions a plain create would give it, or the
  // old file's when it replaces one, but never its set-user-ID or
  // set-group-ID bit: the new owner may differ from the one they were set for.
  struct stat old;
  bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode))
    return ioFailure(EPERM, FileOp::Open, IoSide::Writing, path);
  mode_t mode;
  if (replacing) {
    mode = old.st_mode & 07777 & ~(S_ISUID | S_ISGID);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }

  removeStaleTempFiles(dir, baseNameOf(target));

  // Unnamed while it is written: a run killed now leaves nothing.
  std::string temp;
  int fd = unnamedTempFiles()
               ? ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)
               : -1;
  const bool unnamed = fd >= 0;
  if (unnamed) reached("created");
  if (!unnamed) {
    if (unnamedTempFiles() && (errno == ENOENT || errno == ENOTDIR))
      return writeFailure(FileOp::Open, path);
    fd = createNamedTemp(dir, &temp, [this](const char* point) { reached(point); });
    if (fd < 0) return writeFailure(FileOp::Open, path);
  }
  // The lock tells the sweep of stale files that this run is alive; it
  // stays with the file once the file has a name.
  if (unnamed) flock(fd, LOCK_EX);

  IoStatus status;
  // The owner before the mode: a change of owner may clear mode bits.
  if (replacing) keepOwner(fd, old, refused, &status.warnings);
  if (refused("fchmod") || fchmod(fd, mode) != 0) status = writeFailure(FileOp::Open, path);
  int err = 0;
  if (status.ok() && !writeAll(fd, contents, &err))
    status = ioFailure(err, FileOp::Write, IoSide::Writing, path);
  if (status.ok() && fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
    status = writeFailure(FileOp::Write, path);
  if (status.ok()) reached("written");
  if (status.ok() && unnamed && !linkUnnamed(fd, dir, &temp))
    status = writeFailure(FileOp::Close, path);
  if (status.ok()) reached("named");
  // From the rename on the run has succeeded: an interrupt waits for the
  // caller (interrupt.h), and what fails after it is only a warning.
  bool renamed = false;
  if (status.ok()) {
    holdInterrupts();
    renamed = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!renamed) status = writeFailure(FileOp::Rename, path);
  }
  if (!renamed && !temp.empty()) ::unlink(temp.c_str());
  setPendingTempFile(nullptr);
  if (!renamed) releaseInterrupts();
  if (renamed) reached("renamed");
  int closeErr = refused("close") ? errno : 0;
  if (::close(fd) != 0) closeErr = errno;
  if (!renamed) return status;
  if (closeErr != 0)
    status.warnings.push_back(std::string("the new file is in place, but closing it failed: ") +
                              strerror(closeErr));

  // The rename lasts through a power loss only once the directory is on disk.
  int d = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0 || refused("fsync directory") || (fsync(d) != 0 && errno != EINVAL && errno != EROFS))
    status.warnings.push_back(
        std::string("the new file is in place, but its directory could not be flushed: ") +
        strerror(errno));
  if (d >= 0) ::close(d);
  return status;
}

IoStatus RealFileSystem::removeFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return writeFailure(FileOp::Remove, path);
  return {};
}

IoStatus RealFileSystem::createDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) != 0) return writeFailure(FileOp::Open, path);
  return {};
}

}  // namespace plexbar
