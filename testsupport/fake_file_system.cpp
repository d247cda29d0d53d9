/*
 * Keeps files and directories in memory as entries keyed by path, and lets a test make chosen
 * operations fail. Reads, replacements, removals and directory creation pass their steps through
 * check, which logs each one and may return an injected code. A replacement runs in two halves:
 * begin writes a temporary entry beside the target, and complete puts it in place and clears it
 * away. Flushes of the directory happen at once or, when deferred, are collected until
 * flushDirectories.
 */
#include "testsupport/fake_file_system.h"

#include <algorithm>

#include <cerrno>

#include "platform/run_error.h"

namespace plexbar {

namespace {

// Both "x" and "/x" give "", which stat takes for an existing directory.
std::string parentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

}  // namespace

void FakeFileSystem::addFile(const std::string& path, const std::string& contents, bool readOnly) {
  entries[path] = Entry{false, readOnly, contents};
}

void FakeFileSystem::addDirectory(const std::string& path) {
  entries[path] = Entry{true, false, ""};
}

void FakeFileSystem::addSpecial(const std::string& path) {
  entries[path] = Entry{false, false, "", true};
}

std::optional<std::string> FakeFileSystem::contentsOf(const std::string& path) const {
  auto it = entries.find(path);
  if (it == entries.end() || it->second.isDirectory) return std::nullopt;
  return it->second.contents;
}

// The log's length before the entry is added is the operation's index, so failed operations count
// too. failIndex goes before the faults, of which the first with the same operation and a matching
// part of the path wins.
int FakeFileSystem::check(FileOp op, const std::string& path) {
  size_t index = log.size();
  log.emplace_back(op, path);
  if (failIndex && *failIndex == index) return failCode;
  for (const Fault& f : faults)
    if (f.op == op && path.find(f.path) != std::string::npos) return f.code;
  return 0;
}

// Does not go through check, so it is neither logged nor made to fail.
FileStat FakeFileSystem::stat(const std::string& path) {
  FileStat result;
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty() || p == ".") return {true, true, false};
  auto it = entries.find(p);
  if (it != entries.end())
    return {true, it->second.isDirectory, it->second.readOnly, it->second.special};
  // A directory exists implicitly when something lies inside it.
  for (const auto& [name, entry] : entries)
    if (name.size() > p.size() && name.compare(0, p.size(), p) == 0 && name[p.size()] == '/')
      return {true, true, false};
  return result;
}

std::vector<std::string> FakeFileSystem::listDirectory(const std::string& dir) {
  std::string d = dir;
  while (!d.empty() && d.back() == '/') d.pop_back();
  if (d == ".") d.clear();
  std::vector<std::string> names;
  for (const auto& [name, entry] : entries) {
    // The '/' must come right after the directory's name, so that listing "a" leaves out "ab/x".
    if (!d.empty() &&
        (name.size() <= d.size() || name.compare(0, d.size(), d) != 0 || name[d.size()] != '/'))
      continue;
    std::string rest = d.empty() ? name : name.substr(d.size() + 1);
    std::string first = rest.substr(0, rest.find('/'));
    if (!first.empty() && (names.empty() || names.back() != first)) names.push_back(first);
  }
  return names;
}

// An injected open failure comes before the test for existence. Read is checked once, before the
// first piece, and Close after the last, so a failed close is reported when take has already had
// the bytes. An empty file never calls take.
IoStatus FakeFileSystem::readPieces(const std::string& path,
                                    const std::function<bool(const char*, size_t)>& take) {
  if (int code = check(FileOp::Open, path)) return {code, FileOp::Open, 0, path};
  auto it = entries.find(path);
  if (it == entries.end()) return {stat(parentOf(path)).exists ? 2 : 3, FileOp::Open, 0, path};
  if (it->second.isDirectory) return {5, FileOp::Open, 0, path};
  if (it->second.special) return {5, FileOp::Open, EPERM, path};
  if (int code = check(FileOp::Read, path)) return {code, FileOp::Read, 0, path};
  const std::string& bytes = it->second.contents;
  for (size_t at = 0; at < bytes.size(); at += kPieceBytes)
    if (!take(bytes.data() + at, std::min(kPieceBytes, bytes.size() - at))) break;
  if (int code = check(FileOp::Close, path)) return {code, FileOp::Close, 0, path};
  return {};
}

IoStatus FakeFileSystem::replaceFile(const std::string& path, const std::string& contents) {
  return replace(path, contents, nullptr, nullptr);
}

// An empty `seen` means that the file must still be absent.
IoStatus FakeFileSystem::replaceFileIfUnchanged(const std::string& path,
                                                const std::string& contents,
                                                const std::optional<std::string>& seen,
                                                bool* changed) {
  return replace(path, contents, &seen, changed);
}

// The hook runs first, so a test can change the file at the last moment before the comparison.
bool FakeFileSystem::holds(const std::string& path, const std::optional<std::string>& seen) {
  if (beforeCheck) beforeCheck();
  return contentsOf(path) == seen;
}

IoStatus FakeFileSystem::replace(const std::string& path, const std::string& contents,
                                 const std::optional<std::string>* seen, bool* changed) {
  Replacement r;
  r.seen = seen;
  r.changed = changed;
  begin(path, contents, r);
  return complete(r);
}

// A failure to begin is not reported here: it is kept in the returned object's status, which
// finishReplace returns.
std::unique_ptr<FileSystem::PendingReplace> FakeFileSystem::startReplace(
    const std::string& path, const std::string& contents) {
  auto r = std::make_unique<Replacement>();
  begin(path, contents, *r);
  return r;
}

IoStatus FakeFileSystem::finishReplace(std::unique_ptr<PendingReplace> pending) {
  return complete(static_cast<Replacement&>(*pending));
}

// fs is set only while a temporary entry is outstanding, so a replacement dropped unfinished
// removes its own. The file system must outlive it.
FakeFileSystem::Replacement::~Replacement() {
  if (fs) fs->entries.erase(temp);
}

void FakeFileSystem::begin(const std::string& path, const std::string& contents, Replacement& r) {
  r.path = path;
  r.temp = path + ".tmp";
  if (r.changed) *r.changed = false;
  if (int code = check(FileOp::Open, r.temp)) {
    r.status = {code, FileOp::Open, 0, path};
  } else if (!stat(parentOf(path)).exists) {
    r.status = {3, FileOp::Open, 0, path};
  } else if (stat(path).special) {
    r.status = {5, FileOp::Open, EPERM, path};
  } else {
    r.fs = this;
    entries[r.temp] = Entry{};
    // The temporary entry already exists here; after a failed write it stays, empty, until
    // complete erases it.
    if (int code = check(FileOp::Write, r.temp))
      r.status = {code, FileOp::Write, 0, path};
    else
      entries[r.temp].contents = contents;
  }
}

// The temporary entry is copied into place, not moved, so it is erased after success and failure
// alike.
IoStatus FakeFileSystem::complete(Replacement& r) {
  IoStatus status = std::move(r.status);
  if (!r.fs) return status;
  if (status.ok()) putInPlace(r, status);
  entries.erase(r.temp);
  r.fs = nullptr;
  return status;
}

// The comparison with `seen` comes after the close and right before the rename; a file found
// changed is left alone and no rename is logged.
void FakeFileSystem::putInPlace(const Replacement& r, IoStatus& status) {
  const std::string& path = r.path;
  const std::string& temp = r.temp;
  if (int code = check(FileOp::Close, temp)) {
    status = {code, FileOp::Close, 0, path};
  } else if (r.seen && !holds(path, *r.seen)) {
    *r.changed = true;
    status = {number(ErrorCode::AccessDenied), FileOp::Rename, ECANCELED, path};
  } else if (int code = check(FileOp::Rename, path)) {
    status = {code, FileOp::Rename, 0, path};
  } else {
    auto target = entries.find(path);
    if (target != entries.end() && target->second.isDirectory) {
      status = {5, FileOp::Rename, 0, path};
    } else {
      Entry fresh = entries[temp];
      // A read-only target is replaced all the same and keeps its flag.
      if (target != entries.end()) fresh.readOnly = target->second.readOnly;
      entries[path] = fresh;
      // The directory's flush, after the new file is in place.
      if (deferringFlushes) {
        // Grouped by directory: replacing a/x, a/y and b/z leaves two flushes to do, not three.
        std::string dir = parentOf(path).empty() ? "." : parentOf(path);
        auto it = std::find_if(unflushed.begin(), unflushed.end(),
                               [&](const auto& u) { return u.first == dir; });
        if (it == unflushed.end()) it = unflushed.insert(unflushed.end(), {dir, {}});
        it->second.push_back(path);
      } else if (int code = check(FileOp::Flush, path))
        status.warnings.push_back(
            "the new file is in place, but its directory could not be flushed: " +
            ioFailureCause({code, FileOp::Flush, 0, path}));
    }
  }
}

// Faults are matched against the directory here, but against the file's path when the flush is
// immediate. One failed flush warns for each file replaced in that directory. Deferral ends with
// this call.
std::vector<FileSystem::FlushWarning> FakeFileSystem::flushDirectories() {
  std::vector<FlushWarning> warnings;
  for (const auto& [dir, paths] : unflushed)
    if (int code = check(FileOp::Flush, dir))
      for (const std::string& path : paths)
        warnings.push_back(
            {path, "the new file is in place, but its directory could not be flushed: " +
                       ioFailureCause({code, FileOp::Flush, 0, dir})});
  unflushed.clear();
  deferringFlushes = false;
  return warnings;
}

IoStatus FakeFileSystem::removeFile(const std::string& path) {
  if (int code = check(FileOp::Remove, path)) return {code, FileOp::Remove, 0, path};
  auto it = entries.find(path);
  if (it == entries.end()) return {2, FileOp::Remove, 0, path};
  // Unlike a replacement, removal refuses a read-only file.
  if (it->second.isDirectory || it->second.readOnly) return {5, FileOp::Remove, 0, path};
  entries.erase(it);
  return {};
}

IoStatus FakeFileSystem::createDirectory(const std::string& path) {
  if (int code = check(FileOp::Open, path)) return {code, FileOp::Open, 0, path};
  if (stat(path).exists) return {5, FileOp::Open, 0, path};
  std::string parent = parentOf(path);
  // Creates one level only: the parent must already be a directory, though it may exist just
  // through the files inside it.
  if (!parent.empty() && !stat(parent).isDirectory) return {3, FileOp::Open, 0, path};
  addDirectory(path);
  return {};
}

}  // namespace plexbar
