#include "platform/real_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/interrupt.h"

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

}  // namespace

FileStat RealFileSystem::stat(const std::string& path) {
  FileStat result;
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return result;
  result.exists = true;
  result.isDirectory = S_ISDIR(st.st_mode);
  result.readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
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

IoStatus RealFileSystem::readFile(const std::string& path, std::string* contents) {
  contents->clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return readFailure(FileOp::Open, path);
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return ioFailure(EISDIR, FileOp::Open, IoSide::Reading, path);
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      IoStatus s = readFailure(FileOp::Read, path);
      ::close(fd);
      return s;
    }
    if (n == 0) break;
    contents->append(buf, static_cast<size_t>(n));
  }
  if (::close(fd) != 0) return readFailure(FileOp::Close, path);
  return {};
}

IoStatus RealFileSystem::replaceFile(const std::string& path, const std::string& contents) {
  std::string temp = directoryOf(path) + "." + baseNameOf(path) + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return writeFailure(FileOp::Open, path);
  setPendingTempFile(temp.c_str());

  // The new file takes the permissions a plain create would give it, or the
  // old file's when it replaces one.
  struct stat old;
  if (::stat(path.c_str(), &old) == 0) {
    fchmod(fd, old.st_mode & 07777);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }

  IoStatus status;
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      status = n < 0 ? writeFailure(FileOp::Write, path) : ioFailure(ENOSPC, FileOp::Write, IoSide::Writing, path);
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (status.ok() && fsync(fd) != 0 && errno != EINVAL && errno != EROFS) status = writeFailure(FileOp::Write, path);
  if (::close(fd) != 0 && status.ok()) status = writeFailure(FileOp::Close, path);
  if (status.ok() && ::rename(temp.c_str(), path.c_str()) != 0) status = writeFailure(FileOp::Rename, path);
  if (!status.ok()) ::unlink(temp.c_str());
  setPendingTempFile(nullptr);
  return status;
}

IoStatus RealFileSystem::removeFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return writeFailure(FileOp::Remove, path);
  return {};
}
