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

#include "platform/interrupt.h"
#include "platform/temp_file_names.h"

namespace plexbar {

namespace {

IoStatus readFailure(FileOp op, const std::string& path) { return ioFailure(errno, op, IoSide::Reading, path); }
IoStatus writeFailure(FileOp op, const std::string& path) { return ioFailure(errno, op, IoSide::Writing, path); }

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
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
    ::close(fd);
  }
  closedir(d);
}

// The file a chain of symbolic links ends at, so that replacing it keeps the
// links; `path` itself when it is no link. A link that goes round in circles
// is left for the rename to report.
std::string linkTarget(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    char buf[PATH_MAX];
    ssize_t n = readlink(current.c_str(), buf, sizeof buf - 1);
    if (n < 0) return current;
    std::string next(buf, static_cast<size_t>(n));
    current = next.front() == '/' ? next : directoryOf(current) + next;
  }
  return path;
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
int createNamedTemp(const std::string& dir, std::string* temp, const std::function<void(const char*)>& reached) {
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
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return false;
    for (size_t i = 0; i < kTempRandom; ++i)
      (*temp)[temp->size() - kTempRandom + i] = kTempAlphabet[random[i] % (sizeof kTempAlphabet - 1)];
    SignalsHeld held;
    int linked = linkat(AT_FDCWD, proc, AT_FDCWD, temp->c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT) linked = linkat(fd, "", AT_FDCWD, temp->c_str(), AT_EMPTY_PATH);
    if (linked == 0) {
      setPendingTempFile(temp->c_str());
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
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

IoStatus RealFileSystem::readPieces(const std::string& path, const std::function<bool(const char*, size_t)>& take) {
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
  const std::string target = linkTarget(path);
  const std::string dir = directoryOf(target);

  // The new file takes the permissions a plain create would give it, or the
  // old file's when it replaces one.
  struct stat old;
  bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode))
    return ioFailure(EPERM, FileOp::Open, IoSide::Writing, path);
  mode_t mode;
  if (replacing) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }

  removeStaleTempFiles(dir, baseNameOf(target));

  // Unnamed while it is written: a run killed now leaves nothing.
  std::string temp;
  int fd = unnamedTempFiles() ? ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1;
  const bool unnamed = fd >= 0;
  if (unnamed) reached("created");
  if (!unnamed) {
    if (unnamedTempFiles() && (errno == ENOENT || errno == ENOTDIR)) return writeFailure(FileOp::Open, path);
    fd = createNamedTemp(dir, &temp, [this](const char* point) { reached(point); });
    if (fd < 0) return writeFailure(FileOp::Open, path);
  }
  // The lock tells the sweep of stale files that this run is alive; it
  // stays with the file once the file has a name.
  if (unnamed) flock(fd, LOCK_EX);
  fchmod(fd, mode);

  IoStatus status;
  int err = 0;
  if (!writeAll(fd, contents, &err)) status = ioFailure(err, FileOp::Write, IoSide::Writing, path);
  if (status.ok() && fsync(fd) != 0 && errno != EINVAL && errno != EROFS) status = writeFailure(FileOp::Write, path);
  if (status.ok()) reached("written");
  if (status.ok() && unnamed && !linkUnnamed(fd, dir, &temp)) status = writeFailure(FileOp::Close, path);
  if (status.ok()) reached("named");
  if (status.ok() && ::rename(temp.c_str(), target.c_str()) != 0) status = writeFailure(FileOp::Rename, path);
  if (!status.ok() && !temp.empty()) ::unlink(temp.c_str());
  setPendingTempFile(nullptr);
  if (::close(fd) != 0 && status.ok()) status = writeFailure(FileOp::Close, path);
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
