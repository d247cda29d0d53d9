/*
 * Supplies the FileSystem operations that can be built on the ones a concrete file system must
 * provide, and translates errno values into error codes. Reading a whole file collects what
 * readPieces delivers, and the conditional replacement reads through readFile before it calls
 * replaceFile. In the two-step replacement the first step only stores its arguments, and the
 * second does the work.
 */
#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>

namespace plexbar {

IoStatus FileSystem::readFile(const std::string& path, std::string* contents, size_t maxBytes) {
  contents->clear();
  return readPieces(path, [&](const char* data, size_t size) {
    // The size never passes maxBytes, so the subtraction cannot wrap. With a limit of 10 and
    // pieces of 8 bytes, the second piece adds 2 and the callback then returns false to stop.
    contents->append(data, std::min(size, maxBytes - contents->size()));
    return contents->size() < maxBytes;
  });
}

IoStatus FileSystem::readPiecesByLinkRule(const std::string& path,
                                          const std::function<bool(const char*, size_t)>& take) {
  if (stat(path).foreignLink) return ioFailure(EPERM, FileOp::Open, IoSide::Reading, path);
  return readPieces(path, take);
}

// Where the file system cannot compare on the file itself, the comparison
// comes just before the replacement.
IoStatus FileSystem::replaceFileIfUnchanged(const std::string& path, const std::string& contents,
                                            const std::optional<std::string>& seen, bool* changed) {
  *changed = false;
  // Stays nullopt when there is no file, which equals a `seen` of nullopt.
  std::optional<std::string> current;
  if (stat(path).exists) {
    std::string bytes;
    // One byte more than `seen` is enough to notice a longer file: against 5 expected bytes, a
    // file of 9 yields 6 and compares unequal. When no file was expected, even an empty one
    // differs from nullopt.
    IoStatus read = readFile(path, &bytes, seen ? seen->size() + 1 : 1);
    if (!read.ok()) return read;
    current = bytes;
  }
  if (current != seen) {
    *changed = true;
    // The code is given directly because errorCodeFromErrno has no case for ECANCELED and would
    // return DiskWrite.
    return IoStatus{number(ErrorCode::AccessDenied), FileOp::Rename, ECANCELED, path};
  }
  return replaceFile(path, contents);
}

namespace {

// A file system that replaces in one step does all of it at the end.
struct WholeReplace : FileSystem::PendingReplace {
  std::string path;
  std::string contents;
};

}  // namespace

std::unique_ptr<FileSystem::PendingReplace> FileSystem::startReplace(const std::string& path,
                                                                     const std::string& contents) {
  auto pending = std::make_unique<WholeReplace>();
  pending->path = path;
  pending->contents = contents;
  return pending;
}

IoStatus FileSystem::finishReplace(std::unique_ptr<PendingReplace> pending) {
  // The cast is valid only for an object made by the startReplace above, so a file system with its
  // own pending type must override both steps.
  auto& whole = static_cast<WholeReplace&>(*pending);
  return replaceFile(whole.path, whole.contents);
}

const char* fileOpName(FileOp op) {
  switch (op) {
    case FileOp::Open: return "open";
    case FileOp::Read: return "read";
    case FileOp::Write: return "write";
    case FileOp::Close: return "close";
    case FileOp::Rename: return "rename";
    case FileOp::Remove: return "remove";
    case FileOp::Flush: return "flush";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

int errorCodeFromErrno(int err, IoSide side) {
  switch (err) {
    case ENOENT: return number(ErrorCode::FileNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case ENXIO:
    case ENODEV: return number(ErrorCode::PathNotFound);
    case EMFILE:
    case ENFILE: return number(ErrorCode::TooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case EEXIST:
    case EXDEV:
    case ENOTEMPTY: return number(ErrorCode::AccessDenied);
    case ENOSPC:
#ifdef EDQUOT  // not a Windows code
    case EDQUOT:
#endif
    case EFBIG: return number(ErrorCode::DiskWrite);
    case EBADF: return number(ErrorCode::FileNotOpen);
    case ENOMEM: return number(ErrorCode::OutOfMemory);
    default: return number(side == IoSide::Reading ? ErrorCode::DiskRead : ErrorCode::DiskWrite);
  }
}

IoStatus ioFailure(int err, FileOp op, IoSide side, const std::string& path) {
  return IoStatus{errorCodeFromErrno(err, side), op, err, path};
}

}  // namespace plexbar
