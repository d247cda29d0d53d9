#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>

namespace plexbar {

IoStatus FileSystem::readFile(const std::string& path, std::string* contents, size_t maxBytes) {
  contents->clear();
  return readPieces(path, [&](const char* data, size_t size) {
    contents->append(data, std::min(size, maxBytes - contents->size()));
    return contents->size() < maxBytes;
  });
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
  return "?";
}

int errorCodeFromErrno(int err, IoSide side) {
  switch (err) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case ENXIO:
    case ENODEV: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case EEXIST:
    case EXDEV:
    case ENOTEMPTY: return 5;
    case ENOSPC:
#ifdef EDQUOT  // not a Windows code
    case EDQUOT:
#endif
    case EFBIG: return 101;
    case EBADF: return 103;
    case ENOMEM: return 203;
    default: return side == IoSide::Reading ? 100 : 101;
  }
}

IoStatus ioFailure(int err, FileOp op, IoSide side, const std::string& path) {
  return IoStatus{errorCodeFromErrno(err, side), op, err, path};
}

}  // namespace plexbar
