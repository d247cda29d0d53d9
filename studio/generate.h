#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"

namespace plexbar {

// What a Generate did, told for the page and the studio's terminal.
struct GenerateResult {
  int status = 0;                    // plexbar's exit status
  std::vector<std::string> written;  // the display files replaced, as named in the directory
  std::vector<std::string>
      warnings;  // the check's findings on what was written, the run's warnings
  std::vector<std::string> failures;  // the run's errors
  // "wrote CHAT.BBS, MAIN.BBS (2 files); 1 warning: MAIN.MNU hides the hot
  // keys of 5 options" (CP437).
  std::string summary;
  std::string severity = "good";  // the worst of it: "good", "warning" or "bad"
};

// plexbar's run for the menus given (all of them when empty), on disk: its
// console lines on `console`, and what it wrote and warned of. `dirName`
// names the directory when there is no menu to run.
GenerateResult generateOnDisk(FileSystem& dir, const std::vector<std::string>& menuNames,
                              Console& console, const std::string& dirName = "the directory");

// What Generate tells of a directory without menus.
GenerateResult nothingToGenerate(Console& console, const std::string& dirName);

// A run on a thread of its own, whose console lines can be read while it
// goes on: a Generate all of many menus may take longer than any reply may
// wait, and the page must still get every line and the status.
class GenerateJob {
 public:
  struct Progress {
    uint64_t id = 0;  // 0: no run yet
    bool running = false;
    std::string console;    // the lines so far (CP437)
    GenerateResult result;  // once ended
  };

  GenerateJob() = default;
  ~GenerateJob();
  GenerateJob(const GenerateJob&) = delete;
  GenerateJob& operator=(const GenerateJob&) = delete;

  // Starts `run` with a console of the job's; false when a run is still going.
  bool start(std::function<GenerateResult(Console&)> run, uint64_t* id);
  // Waits until the run has ended, `wait` has passed or `giveUp` says so
  // (looked at every quarter second), and tells where it is.
  Progress progress(std::chrono::milliseconds wait, const std::function<bool()>& giveUp = {});
  // Waits at most `grace` for a run to end; false when it still goes on
  // (destroying the job then waits for it).
  bool finish(std::chrono::milliseconds grace);

 private:
  class JobConsole;

  std::mutex mutex_;
  std::condition_variable ended_;
  Progress progress_;
  std::thread thread_;
};

}  // namespace plexbar
