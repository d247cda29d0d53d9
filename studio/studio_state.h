#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/console.h"
#include "platform/file_system.h"
#include "studio/caller_screens.h"
#include "studio/dir_file_system.h"
#include "studio/generate.h"
#include "studio/preview.h"
#include "studio/request_checks.h"

namespace plexbar {

// What the studio's connections share.
struct Studio {
  DirFileSystem dir;
  std::string dirName;
  Access access;

  // One generator call at a time, and nothing read from DIR while one writes.
  std::mutex mutex;
  uint64_t nextPreview = 1;
  std::map<uint64_t, std::shared_ptr<const Preview>> previews;

  PictureCache pictures;

  // Bumped at each change on disk; the pages' waits end on it.
  std::mutex changeMutex;
  std::condition_variable changed;
  uint64_t diskVersion = 1;
  std::atomic<bool> stopping{false};
  std::atomic<int> waits{0};  // pages waiting for a change now

  // Generate's run, which may outlast any reply.
  GenerateJob generation;

  // A page that waits (for a change on disk, for Generate's end) is answered
  // at the latest after this: well inside a browser's patience, and with a
  // connection it closes then.
  std::chrono::milliseconds answerWithin{20000};

  // The studio's terminal: what Save and Generate did, a line each.
  Console* console = nullptr;
  std::mutex consoleMutex;
  void log(const std::string& text) {
    std::lock_guard<std::mutex> lock(consoleMutex);
    if (console) console->error("plexview: " + text);
  }

  Studio(FileSystem& fs, const std::string& d) : dir(fs, d), dirName(d) {}
};

}  // namespace plexbar
