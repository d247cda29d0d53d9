// RealFileSystem on Windows, through the Win32 API with UTF-16 names.
#include <windows.h>

#include <algorithm>

#include "platform/interrupt.h"
#include "platform/real_file_system.h"
#include "platform/windows_error.h"
#include "platform/windows_names.h"

using plexbar::windowsFailure;
using plexbar::narrowName;
using plexbar::wideName;

namespace {

IoStatus readFailure(FileOp op, const std::string& path) {
  return windowsFailure(GetLastError(), op, IoSide::Reading, path);
}
IoStatus writeFailure(FileOp op, const std::string& path) {
  return windowsFailure(GetLastError(), op, IoSide::Writing, path);
}

// A name that is not valid UTF-8 cannot name a file here.
IoStatus badName(FileOp op, IoSide side, const std::string& path) {
  return windowsFailure(ERROR_INVALID_NAME, op, side, path);
}

// Up to and including the last separator; either slash separates.
size_t directoryLength(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  if (slash != std::string::npos) return slash + 1;
  // "C:MAIN.BBS" names a file in the current directory of drive C.
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

struct Handle {
  HANDLE h;
  explicit Handle(HANDLE handle) : h(handle) {}
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  // Closes now, reporting whether that worked.
  bool close() {
    BOOL ok = CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
    return ok != 0;
  }
};

// A new file beside `path`, named as on other systems (".NAME.XXXXXX"),
// created only if no file of that name exists. Others may delete it while it
// is open: the interrupt handler does when a run is stopped.
HANDLE createTempFile(const std::string& path, std::string* tempName, std::wstring* wideTemp) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  size_t dir = directoryLength(path);
  unsigned long long seed = GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 20);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      suffix += kLetters[(seed >> 33) % (sizeof kLetters - 1)];
    }
    *tempName = path.substr(0, dir) + "." + path.substr(dir) + "." + suffix;
    if (!wideName(*tempName, wideTemp)) {
      SetLastError(ERROR_INVALID_NAME);
      return INVALID_HANDLE_VALUE;
    }
    // Registered before it exists, so that no moment is left in which an
    // interrupt could leave it behind.
    setPendingTempFile(tempName->c_str());
    HANDLE h = CreateFileW(wideTemp->c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    DWORD error = GetLastError();
    setPendingTempFile(nullptr);
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

FileStat RealFileSystem::stat(const std::string& path) {
  FileStat result;
  std::wstring wide;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (path.empty() || !wideName(path, &wide) || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data))
    return result;
  result.exists = true;
  result.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  result.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 && !result.isDirectory;
  return result;
}

std::vector<std::string> RealFileSystem::listDirectory(const std::string& dir) {
  std::vector<std::string> names;
  std::wstring pattern;
  if (!wideName(dir, &pattern)) return names;
  if (!pattern.empty() && pattern.back() != L'/' && pattern.back() != L'\\' && pattern.back() != L':')
    pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(narrowName(name));
  } while (FindNextFileW(h, &found));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

IoStatus RealFileSystem::readFile(const std::string& path, std::string* contents) {
  contents->clear();
  std::wstring wide;
  if (!wideName(path, &wide)) return badName(FileOp::Open, IoSide::Reading, path);
  // Others may go on reading and writing it, as they may on other systems.
  Handle file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.h == INVALID_HANDLE_VALUE) return readFailure(FileOp::Open, path);
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file.h, buf, sizeof buf, &n, nullptr)) return readFailure(FileOp::Read, path);
    if (n == 0) break;
    contents->append(buf, n);
  }
  if (!file.close()) return readFailure(FileOp::Close, path);
  return {};
}

IoStatus RealFileSystem::replaceFile(const std::string& path, const std::string& contents) {
  std::wstring widePath;
  if (!wideName(path, &widePath)) return badName(FileOp::Open, IoSide::Writing, path);
  std::string temp;
  std::wstring wideTemp;
  Handle file(createTempFile(path, &temp, &wideTemp));
  if (file.h == INVALID_HANDLE_VALUE) return writeFailure(FileOp::Open, path);

  IoStatus status;
  size_t done = 0;
  while (done < contents.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(contents.size() - done, 1 << 20));
    DWORD n = 0;
    if (!WriteFile(file.h, contents.data() + done, chunk, &n, nullptr)) {
      status = writeFailure(FileOp::Write, path);
      break;
    }
    if (n == 0) {
      status = windowsFailure(ERROR_DISK_FULL, FileOp::Write, IoSide::Writing, path);
      break;
    }
    done += n;
  }
  if (status.ok() && !FlushFileBuffers(file.h)) status = writeFailure(FileOp::Write, path);
  if (!file.close() && status.ok()) status = writeFailure(FileOp::Close, path);
  if (status.ok() && !MoveFileExW(wideTemp.c_str(), widePath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    status = writeFailure(FileOp::Rename, path);
  if (!status.ok()) DeleteFileW(wideTemp.c_str());
  setPendingTempFile(nullptr);
  return status;
}

IoStatus RealFileSystem::removeFile(const std::string& path) {
  std::wstring wide;
  if (!wideName(path, &wide)) return badName(FileOp::Remove, IoSide::Writing, path);
  if (!DeleteFileW(wide.c_str())) return writeFailure(FileOp::Remove, path);
  return {};
}
