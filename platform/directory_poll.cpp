/*
 * Detects changes in a directory by comparing successive listings of it. A PollingWatch takes its
 * first snapshot when it is built, and waitForChange lists the directory again until the result
 * differs from the one kept or the time is up. The listing that differs becomes the new base, so a
 * change made between two calls is still reported by the later one.
 */
#include "platform/directory_watch.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <system_error>
#include <thread>

namespace plexbar {

namespace {

struct EntryState {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type written;
  bool operator==(const EntryState&) const = default;
};

using Snapshot = std::map<std::string, EntryState>;

Snapshot snapshot(const std::filesystem::path& dir) {
  Snapshot entries;
  std::error_code ec;
  // An error while opening or advancing ends the loop instead of throwing, which leaves the
  // snapshot empty or partial.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    EntryState state;
    std::error_code ignored;
    // An entry that vanishes during the listing gets the values these calls return on error;
    // nothing is thrown.
    state.size = it->is_regular_file(ignored) ? it->file_size(ignored) : 0;
    state.written = it->last_write_time(ignored);
    entries[it->path().filename().string()] = state;
  }
  return entries;
}

struct PollingWatch : DirectoryWatch {
  std::filesystem::path dir;
  int intervalMs;
  Snapshot last;

  PollingWatch(const std::string& d, int interval)
      : dir(d.empty() ? "." : d), intervalMs(interval), last(snapshot(dir)) {}

  bool waitForChange(int timeoutMs) override {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      Snapshot now = snapshot(dir);
      if (now != last) {
        last = std::move(now);
        return true;
      }
      // The deadline is tested after the comparison, so even a timeout of 0 looks once.
      auto left = deadline - std::chrono::steady_clock::now();
      if (left <= std::chrono::milliseconds(0)) return false;
      // With 30 ms left and an interval of 250, it sleeps 30 and then looks a last time.
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          left, std::chrono::milliseconds(intervalMs)));
    }
  }
};

}  // namespace

std::unique_ptr<DirectoryWatch> pollDirectory(const std::string& dir, int intervalMs) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir.empty() ? "." : dir, ec)) return nullptr;
  return std::make_unique<PollingWatch>(dir, intervalMs);
}

#ifndef __linux__
// No notices here: the studio's one second is long enough to poll in.
std::unique_ptr<DirectoryWatch> watchDirectory(const std::string& dir) {
  return pollDirectory(dir, 250);
}
#endif

}  // namespace plexbar
