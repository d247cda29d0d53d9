// RealFileSystem on Windows, through the Win32 API with UTF-16 names.
#include <windows.h>

#include <algorithm>

#include "platform/interrupt.h"
#include "platform/real_file_system.h"
#include "platform/run_error.h"
#include "platform/temp_file_names.h"
#include "platform/windows_error.h"
#include "platform/windows_names.h"

namespace plexbar {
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

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A handle that only asks what the name is (no access to its contents),
// following links; directories open too.
HANDLE openForQuery(const std::wstring& wide) {
  return CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                     nullptr);
}

// Whether Windows takes the name for a device (NUL, CON, COM1, ... in any
// folder and, on most versions, with any extension: CON.MNU), asked of
// Windows itself, whose rules changed between versions. Opening one could
// wait on the device, or fail for want of a console.
bool isDeviceName(const std::wstring& wide) {
  using IsDosDeviceName = ULONG(WINAPI*)(PCWSTR);
  static const auto isDevice = reinterpret_cast<IsDosDeviceName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlIsDosDeviceName_U")));
  return isDevice && isDevice(wide.c_str()) != 0;
}

// The file a symbolic link or junction ends at, so that replacing it keeps
// the link; `path` itself when it is no link or leads nowhere.
std::string linkTarget(const std::string& path, const std::wstring& wide) {
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return path;
  Handle h(openForQuery(wide));
  if (h.h == INVALID_HANDLE_VALUE) return path;
  wchar_t buf[32768];
  DWORD n = GetFinalPathNameByHandleW(h.h, buf, sizeof buf / sizeof buf[0],
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0 || n >= sizeof buf / sizeof buf[0]) return path;
  return narrowName(std::wstring(buf, n));
}

// Removes the temporary files that killed runs left in `dir`. A run in
// progress holds its own open for writing, so that one cannot be opened
// alone and is passed over; links and folders are never ours.
void removeStaleTempFiles(const std::string& dir, const std::string& target) {
  std::wstring pattern;
  if (!wideName(dir + kTempPrefix[0] + "*", &pattern)) return;
  WIN32_FIND_DATAW found;
  HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
      continue;
    std::string name = narrowName(found.cFileName);
    if (!isOurTempName(name, target)) continue;
    std::wstring wide;
    if (!wideName(dir + name, &wide)) continue;
    // Alone, or not at all; closing it deletes it.
    HANDLE h = CreateFileW(wide.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// A new file in `dir` (".plexbar-XXXXXX"), created only if no file of that
// name exists. It is held open for writing while the run lasts, which tells
// another run's sweep that it is alive; others may still delete or rename it:
// the interrupt handler deletes it when a run is stopped, and the rename
// over the target is made while it is open.
HANDLE createTempFile(const std::string& dir, DWORD attributes, std::string* tempName,
                      std::wstring* wideTemp) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  unsigned long long seed = static_cast<unsigned long long>(now.QuadPart) ^
                            (static_cast<unsigned long long>(GetCurrentProcessId()) << 32);
  for (int attempt = 0; attempt < 100; ++attempt) {
    *tempName = dir + kTempPrefix;
    for (size_t i = 0; i < kTempRandom; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      *tempName += kTempAlphabet[(seed >> 33) % (sizeof kTempAlphabet - 1)];
    }
    if (!wideName(*tempName, wideTemp)) {
      SetLastError(ERROR_INVALID_NAME);
      return INVALID_HANDLE_VALUE;
    }
    // Registered before it exists, so that no moment is left in which an
    // interrupt could leave it behind.
    setPendingTempFile(tempName->c_str());
    HANDLE h = CreateFileW(wideTemp->c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           attributes, nullptr);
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

bool writeAll(HANDLE h, const std::string& contents, DWORD* error) {
  size_t done = 0;
  while (done < contents.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(contents.size() - done, 1 << 20));
    DWORD n = 0;
    if (!WriteFile(h, contents.data() + done, chunk, &n, nullptr)) {
      *error = GetLastError();
      return false;
    }
    if (n == 0) {
      *error = ERROR_DISK_FULL;
      return false;
    }
    done += n;
  }
  return true;
}

}  // namespace

FileStat RealFileSystem::stat(const std::string& path) {
  FileStat result;
  std::wstring wide;
  if (path.empty() || !wideName(path, &wide)) return result;
  if (isDeviceName(wide)) {
    result.exists = true;
    result.special = true;
    return result;
  }
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
    result.exists = true;
    result.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    result.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 && !result.isDirectory;
  }
  if (!result.exists || result.isDirectory) return result;
  // A pipe or a device under a name of its own: only a handle tells it from
  // a file.
  Handle h(openForQuery(wide));
  if (h.h != INVALID_HANDLE_VALUE && GetFileType(h.h) != FILE_TYPE_DISK) {
    result.exists = true;
    result.special = true;
    result.readOnly = false;
  }
  return result;
}

std::vector<std::string> RealFileSystem::listDirectory(const std::string& dir) {
  std::vector<std::string> names;
  std::wstring pattern;
  if (!wideName(dir, &pattern)) return names;
  if (!pattern.empty() && pattern.back() != L'/' && pattern.back() != L'\\' &&
      pattern.back() != L':')
    pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  HANDLE h =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(narrowName(name));
  } while (FindNextFileW(h, &found));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

IoStatus RealFileSystem::readPieces(const std::string& path,
                                    const std::function<bool(const char*, size_t)>& take) {
  std::wstring wide;
  if (!wideName(path, &wide)) return badName(FileOp::Open, IoSide::Reading, path);
  if (isDeviceName(wide))
    return windowsFailure(ERROR_ACCESS_DENIED, FileOp::Open, IoSide::Reading, path);
  // Others may go on reading and writing it, as they may on other systems.
  Handle file(CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.h == INVALID_HANDLE_VALUE) return readFailure(FileOp::Open, path);
  // A console, device or pipe could keep the run waiting for ever.
  if (GetFileType(file.h) != FILE_TYPE_DISK)
    return windowsFailure(ERROR_ACCESS_DENIED, FileOp::Open, IoSide::Reading, path);
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file.h, buf, sizeof buf, &n, nullptr)) return readFailure(FileOp::Read, path);
    if (n == 0 || !take(buf, n)) break;
  }
  if (!file.close()) return readFailure(FileOp::Close, path);
  return {};
}

IoStatus RealFileSystem::replaceFile(const std::string& path, const std::string& contents) {
  std::wstring widePath;
  if (!wideName(path, &widePath)) return badName(FileOp::Open, IoSide::Writing, path);
  if (stat(path).special)
    return windowsFailure(ERROR_ACCESS_DENIED, FileOp::Open, IoSide::Writing, path);
  const std::string target = linkTarget(path, widePath);
  std::wstring wideTarget;
  if (!wideName(target, &wideTarget)) return badName(FileOp::Open, IoSide::Writing, path);
  const std::string dir = target.substr(0, directoryLength(target));

  // The new file keeps the old one's hidden and system marks.
  DWORD old = GetFileAttributesW(wideTarget.c_str());
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  if (old != INVALID_FILE_ATTRIBUTES && !(old & FILE_ATTRIBUTE_DIRECTORY))
    attributes = (old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) | FILE_ATTRIBUTE_ARCHIVE;

  removeStaleTempFiles(dir, target.substr(dir.size()));

  std::string temp;
  std::wstring wideTemp;
  Handle file(createTempFile(dir, attributes, &temp, &wideTemp));
  if (file.h == INVALID_HANDLE_VALUE) return writeFailure(FileOp::Open, path);
  reached("created");

  IoStatus status;
  DWORD error = 0;
  if (!writeAll(file.h, contents, &error))
    status = windowsFailure(error, FileOp::Write, IoSide::Writing, path);
  if (status.ok() && !FlushFileBuffers(file.h)) status = writeFailure(FileOp::Write, path);
  if (status.ok()) reached("written");
  // Renamed while still open, so that no other run ever finds it alone.
  if (status.ok() && !MoveFileExW(wideTemp.c_str(), wideTarget.c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    status = writeFailure(FileOp::Rename, path);
  if (!status.ok()) DeleteFileW(wideTemp.c_str());
  // Once renamed, the new file is in place: a failed close is a warning.
  if (!file.close() && status.ok())
    status.warnings.push_back("the new file is in place, but closing it failed: " +
                              ioFailureCause(writeFailure(FileOp::Close, path)));
  setPendingTempFile(nullptr);
  return status;
}

IoStatus RealFileSystem::removeFile(const std::string& path) {
  std::wstring wide;
  if (!wideName(path, &wide)) return badName(FileOp::Remove, IoSide::Writing, path);
  if (!DeleteFileW(wide.c_str())) return writeFailure(FileOp::Remove, path);
  return {};
}

IoStatus RealFileSystem::createDirectory(const std::string& path) {
  std::wstring wide;
  if (!wideName(path, &wide)) return badName(FileOp::Open, IoSide::Writing, path);
  if (!CreateDirectoryW(wide.c_str(), nullptr)) return writeFailure(FileOp::Open, path);
  return {};
}

}  // namespace plexbar
