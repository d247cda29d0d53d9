#include "studio/generate.h"

#include "driver/run.h"
#include "studio/menu_list.h"

namespace plexbar {

int generateOnDisk(FileSystem& dir, const std::vector<std::string>& menuNames, Console& console) {
  std::vector<std::string> args = {"--"};
  if (menuNames.empty())
    for (const MenuEntry& menu : listMenus(dir)) args.push_back(menu.name);
  else
    args.insert(args.end(), menuNames.begin(), menuNames.end());
  if (args.size() == 1) {
    console.line("no compiled menu (.MNU) here");
    return 2;
  }
  return runPlexbar(args, dir, console, Build::Dos);
}

// The run's lines, gathered where the page's requests read them.
class GenerateJob::JobConsole : public Console {
 public:
  explicit JobConsole(GenerateJob& job) : job_(job) {}

 protected:
  int put(Stream, const std::string& text) override {
    std::lock_guard<std::mutex> lock(job_.mutex_);
    job_.progress_.console += text;
    return 0;
  }

 private:
  GenerateJob& job_;
};

GenerateJob::~GenerateJob() {
  if (thread_.joinable()) thread_.join();
}

bool GenerateJob::start(std::function<int(Console&)> run, uint64_t* id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (progress_.running) return false;
  if (thread_.joinable()) thread_.join();  // ended: joins at once
  progress_ = Progress{progress_.id + 1, true, "", 0};
  *id = progress_.id;
  thread_ = std::thread([this, run = std::move(run)] {
    JobConsole console(*this);
    int status = run(console);
    std::lock_guard<std::mutex> lock(mutex_);
    progress_.status = status;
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
    ended_.wait_until(
        lock, std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(250)));
    if (giveUp && progress_.running) {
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
  if (!ended_.wait_for(lock, grace, [&] { return !progress_.running; })) return false;
  lock.unlock();
  if (thread_.joinable()) thread_.join();
  return true;
}

}  // namespace plexbar
