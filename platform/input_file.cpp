/*
 * Reads an input file up to a size limit and turns each refusal into a single message in *err that
 * begins with the shown name.
 */
#include "platform/input_file.h"

#include "platform/run_error.h"
#include "platform/shown_name.h"

namespace plexbar {

bool readInputFile(FileSystem& fs, const std::string& name, const std::string& path, size_t limit,
                   const std::string& kind, std::string* bytes, std::string* err) {
  auto refused = [&](const std::string& cause) {
    *err = shownName(name) + ": " + cause;
    return false;
  };
  if (path.empty()) return refused("not found");
  // Existence is not tested here: a missing file is left to readFile, whose status then supplies
  // the cause.
  FileStat st = fs.stat(path);
  if (st.isDirectory) return refused("is a directory");
  if (st.special) return refused("not a regular file");
  // One byte past the limit tells a file at the limit from a larger one.
  IoStatus status = fs.readFile(path, bytes, limit + 1);
  if (!status.ok()) return refused(ioFailureCause(status));
  // On this refusal *bytes still holds what was read, limit + 1 bytes.
  if (bytes->size() > limit)
    return refused("larger than " + std::to_string(limit) + " bytes, which no " + kind + " is");
  return true;
}

}  // namespace plexbar
