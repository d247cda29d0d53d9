/*
 * Runs the generator over menus on disk, turns its outcome into one result, and can run such work
 * on a background thread. generateOnDisk wraps the directory and the console in forwarders that
 * record writes and error lines, runs the generator once for the chosen menus, sorts the recorded
 * lines, checks each menu again and builds the summary and severity. GenerateJob accepts a
 * function that makes a GenerateResult and gives it a console that appends to the shared progress
 * under the mutex. progress() and finish() wait on the condition variable that the thread signals
 * at its end.
 */
#include "studio/generate.h"

#include <algorithm>

#include "check/check_report.h"
#include "check/plural.h"
#include "driver/run.h"
#include "studio/menu_list.h"

namespace plexbar {

namespace {

// The directory as the run sees it, noting each file it puts in place.
struct WriteNoting : FileSystem {
  FileSystem& base;
  std::vector<std::string> written;
  explicit WriteNoting(FileSystem& b) : base(b) {}

  FileStat stat(const std::string& path) override { return base.stat(path); }
  std::vector<std::string> listDirectory(const std::string& path) override {
    return base.listDirectory(path);
  }
  IoStatus readFile(const std::string& path, std::string* contents, size_t maxBytes) override {
    return base.readFile(path, contents, maxBytes);
  }
  IoStatus readPieces(const std::string& path,
                      const std::function<bool(const char*, size_t)>& take) override {
    return base.readPieces(path, take);
  }
  IoStatus readPiecesByLinkRule(const std::string& path,
                                const std::function<bool(const char*, size_t)>& take) override {
    return base.readPiecesByLinkRule(path, take);
  }
  // The path is noted after the base reports success, so a failed replacement is not told as
  // written.
  IoStatus replaceFile(const std::string& path, const std::string& contents) override {
    IoStatus status = base.replaceFile(path, contents);
    if (status.ok()) written.push_back(path);
    return status;
  }
  IoStatus replaceFileIfUnchanged(const std::string& path, const std::string& contents,
                                  const std::optional<std::string>& seen, bool* changed) override {
    return base.replaceFileIfUnchanged(path, contents, seen, changed);
  }
  void deferDirectoryFlushes() override { base.deferDirectoryFlushes(); }
  std::vector<FlushWarning> flushDirectories() override { return base.flushDirectories(); }
  IoStatus removeFile(const std::string& path) override { return base.removeFile(path); }
  IoStatus createDirectory(const std::string& path) override { return base.createDirectory(path); }
};

// The run's lines on standard error, without the program's name.
struct ErrorLines : Console {
  Console& shown;
  std::vector<std::string> lines;
  // Plain bytes here: `shown` converts them as its own style says.
  explicit ErrorLines(Console& c) : shown(c) {}

 protected:
  // Output passes straight through; error text is shown and also kept for sorting later. Each call
  // counts as one entry: "plexbar: A: warning: x\r\n" is kept as "A: warning: x", and text that is
  // empty after trimming is not kept.
  int put(Stream stream, const std::string& text) override {
    if (stream == Stream::Output) {
      shown.write(text);
    } else {
      shown.errorText(text);
      std::string line = text;
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      const std::string program = "plexbar: ";
      if (line.rfind(program, 0) == 0) line.erase(0, program.size());
      if (!line.empty()) lines.push_back(line);
    }
    return 0;
  }
};

std::string joined(const std::vector<std::string>& parts, const char* between) {
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : between) + part;
  return out;
}

// A linear search keeps the findings in the order first seen; the same finding can come back for
// several menus.
void addOnce(std::vector<std::string>& list, const std::string& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

GenerateResult nothingToGenerate(Console& console, const std::string& dirName) {
  console.line("no compiled menu (.MNU) here");
  GenerateResult result;
  result.status = 2;
  result.severity = "bad";
  result.summary = "no compiled menu (.MNU) in " + dirName +
                   ", so nothing to generate: put the BBS's compiled menus there; plexbars.cfg "
                   "is checked all the same";
  return result;
}

GenerateResult generateOnDisk(FileSystem& dir, const std::vector<std::string>& menuNames,
                              Console& console, const std::string& dirName) {
  GenerateResult result;
  // "--" comes first so that a menu name starting with '-' is not taken for an option. It also
  // means that a size of 1 stands for no menus, and that names begin at index 1.
  std::vector<std::string> args = {"--"};
  if (menuNames.empty())
    for (const MenuEntry& menu : listMenus(dir)) args.push_back(menu.name);
  else
    args.insert(args.end(), menuNames.begin(), menuNames.end());
  if (args.size() == 1) return nothingToGenerate(console, dirName);
  WriteNoting noting(dir);
  ErrorLines errors(console);
  result.status = runPlexbar(args, noting, errors, Build::Dos);
  result.written = noting.written;

  // A warning is what the check finds on a menu written; an error what the
  // run said of one it did not write. The run's pointers to the check are
  // the check's findings, told once.
  for (const std::string& line : errors.lines) {
    // This test comes first, so a pointer to the check is dropped even when it is also worded as a
    // warning. Other lines without ": warning: " count as failures, and those keep their repeats.
    if (line.find("; run plexbar --check") != std::string::npos) continue;
    if (line.find(": warning: ") != std::string::npos)
      addOnce(result.warnings, line);
    else
      result.failures.push_back(line);
  }
  // The check reads `dir` after the run, so it sees the directory as the run left it. When the
  // check with the menu fails, a second one without a menu is tried; when both fail, the menu adds
  // nothing.
  for (size_t i = 1; i < args.size(); ++i) {
    CheckReport report;
    CheckFailure failure;
    // A menu that cannot be read leaves the configuration's findings.
    if (!buildCheckReport(dir, std::nullopt, args[i], &report, &failure) &&
        !buildCheckReport(dir, std::nullopt, std::nullopt, &report, &failure))
      continue;
    for (const std::string& part : report.summaryParts) addOnce(result.warnings, part);
  }

  std::vector<std::string> written;
  // The summary shows bare file names, "out/MAIN.BBS" as "MAIN.BBS", while result.written keeps
  // the paths as the run gave them.
  for (const std::string& path : result.written)
    written.push_back(path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1));
  result.summary =
      written.empty()
          ? "wrote no display file"
          : "wrote " + joined(written, ", ") +
                (written.size() > 1 ? " (" + std::to_string(written.size()) + " files)" : "");
  if (!result.warnings.empty())
    result.summary += "; " + plural(result.warnings.size(), "warning", "warnings") + ": " +
                      joined(result.warnings, "; ");
  // Either sign of trouble is enough: a run that printed an error but returned 0 is still told, as
  // "plexbar ended with status 0: ...", and is rated "bad" below.
  if (!result.failures.empty() || result.status != 0)
    result.summary += "; plexbar ended with status " + std::to_string(result.status) +
                      (result.failures.empty() ? "" : ": " + joined(result.failures, "; "));
  result.severity = result.status != 0 || !result.failures.empty() ? "bad"
                    : result.warnings.empty()                      ? "good"
                                                                   : "warning";
  return result;
}

// The run's lines, gathered where the page's requests read them.
class GenerateJob::JobConsole : public Console {
 public:
  explicit JobConsole(GenerateJob& job) : job_(job) {}

 protected:
  // Both streams go into one string, in the order they arrive. The lock is needed because
  // progress() copies that string from other threads.
  int put(Stream, const std::string& text) override {
    std::lock_guard<std::mutex> lock(job_.mutex_);
    job_.progress_.console += text;
    return 0;
  }

 private:
  GenerateJob& job_;
};

GenerateJob::~GenerateJob() {
  // Destroying a std::thread that is still joinable terminates the program, so this blocks until
  // the run returns, however long that takes.
  if (thread_.joinable()) thread_.join();
}

bool GenerateJob::start(std::function<GenerateResult(Console&)> run, uint64_t* id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (progress_.running) return false;
  // Joining with the mutex held cannot deadlock: `running` turns false in the thread's last locked
  // section, so a thread seen as ended has no more need of the mutex.
  if (thread_.joinable()) thread_.join();  // ended: joins at once
  // The id grows by one with each run, so a reader can tell a new run from the last. Console and
  // result are cleared, and `running` is set before the thread exists, so a second start() is
  // refused from here on.
  progress_ = Progress{progress_.id + 1, true, "", {}};
  *id = progress_.id;
  thread_ = std::thread([this, run = std::move(run)] {
    JobConsole console(*this);
    // The run goes on without the mutex, since JobConsole::put takes it for each piece of text.
    // `run` must not throw: an exception leaving a thread's function ends the program.
    GenerateResult result = run(console);
    std::lock_guard<std::mutex> lock(mutex_);
    // Result and flag change under one lock, so whoever sees `running` false also sees the
    // finished result.
    progress_.result = std::move(result);
    progress_.running = false;
    ended_.notify_all();
  });
  return true;
}

GenerateJob::Progress GenerateJob::progress(std::chrono::milliseconds wait,
                                            const std::function<bool()>& giveUp) {
  auto until = std::chrono::steady_clock::now() + wait;
  std::unique_lock<std::mutex> lock(mutex_);
  while (progress_.running && std::chrono::steady_clock::now() < until) {
    // The wait is cut into slices of at most 250 ms so that giveUp gets asked: a wait of 600 ms
    // takes about 250, 250 and 100. A wait of zero skips the loop and returns the state at once.
    ended_.wait_until(
        lock, std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(250)));
    if (giveUp && progress_.running) {
      // giveUp is called unlocked so that the run can go on printing meanwhile. The run may end in
      // that gap, which is why the loop tests `running` again.
      lock.unlock();
      bool stop = giveUp();
      lock.lock();
      if (stop) break;
    }
  }
  return progress_;
}

bool GenerateJob::finish(std::chrono::milliseconds grace) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate also covers a run that ended before this call and a job never started: both
  // return true without waiting.
  if (!ended_.wait_for(lock, grace, [&] { return !progress_.running; })) return false;
  lock.unlock();
  if (thread_.joinable()) thread_.join();
  return true;
}

}  // namespace plexbar
