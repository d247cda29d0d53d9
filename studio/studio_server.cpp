#include "studio/studio_server.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/directory_watch.h"
#include "studio/connection_deadline.h"
#include "studio/request_checks.h"
#include "studio/routes.h"
#include "studio/studio_state.h"

namespace plexbar {

namespace {

// Far above any configuration a sysop writes (its lines are cut at 255
// bytes) and above the largest compiled menu; the body is held in memory.
constexpr size_t kMaxRequestBytes = 1 << 20;
// A request that sends nothing for this long is dropped, and so is a
// kept-alive connection that sends no further request.
constexpr int kIdleSeconds = 5;
// No connection lasts longer, however slowly it sends.
constexpr std::chrono::seconds kConnectionDeadline(60);
constexpr int kThreads = 12;

// Tells the waiting pages about every change to the directory.
void watchLoop(Studio& studio, DirectoryWatch& watch) {
  while (!studio.stopping) {
    if (!watch.waitForChange(250)) continue;
    studio.pictures.clear();
    std::lock_guard<std::mutex> lock(studio.changeMutex);
    ++studio.diskVersion;
    studio.changed.notify_all();
  }
}

void stopWaits(Studio& studio) {
  std::lock_guard<std::mutex> lock(studio.changeMutex);
  studio.stopping = true;
  studio.changed.notify_all();
}

}  // namespace

int serveStudio(const ServeOptions& options, FileSystem& fs, Console& console) {
  FileStat dir = fs.stat(options.dir);
  if (!dir.isDirectory) {
    console.error("plexview: " + options.dir + ": " +
                  (dir.exists ? "not a directory" : "no such directory"));
    return 1;
  }
  std::unique_ptr<DirectoryWatch> watch = watchDirectory(options.dir);
  if (!watch) {
    console.error("plexview: " + options.dir + ": cannot be watched for changes");
    return 1;
  }

  // The signals are taken by one thread of ours, never by httplib's, which
  // inherit this mask; the caller's own comes back on return.
  sigset_t stopSignals, callerMask;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, &callerMask);

  Studio studio(fs, options.dir);
  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  server.set_read_timeout(kIdleSeconds, 0);
  server.set_write_timeout(kIdleSeconds, 0);
  server.set_keep_alive_timeout(kIdleSeconds);
  server.set_payload_max_length(kMaxRequestBytes);
  // Replies are written in pieces (headers, then body); without this each
  // small reply waited 40 ms for the browser's delayed acknowledgement.
  server.set_tcp_nodelay(true);
  installRoutes(server, studio);

  int port = options.port == 0
                 ? server.bind_to_any_port(options.address)
                 : (server.bind_to_port(options.address, options.port) ? options.port : -1);
  if (port < 0) {
    console.error("plexview: cannot listen on " + options.address + " port " +
                  std::to_string(options.port));
    pthread_sigmask(SIG_SETMASK, &callerMask, nullptr);
    return 1;
  }
  studio.access.token = newToken();
  // Listening on every address, the server cannot know the names it is
  // reached by: the token guards it, and a change must come from the page
  // of the host it names.
  bool everyAddress = options.address == "0.0.0.0" || options.address == "::";
  studio.access.hosts = hostsFor(everyAddress ? "127.0.0.1" : options.address, port);
  studio.access.anyHost = everyAddress;

  if (options.addressGiven && options.address != "127.0.0.1" && options.address != "::1" &&
      options.address != "localhost")
    console.error(
        "plexview: warning: listening on " + options.address +
        ": other machines can reach the studio, and the token is all that keeps them out of " +
        options.dir);
  // In the fragment, which a browser never sends: the page takes the token
  // from there and sends it with each request in a header of its own.
  console.line("plexview: studio for " + options.dir + " at http://" + studio.access.hosts[0] +
               "/#token=" + studio.access.token);
  console.line("plexview: Ctrl+C stops it");

  std::thread watcher(watchLoop, std::ref(studio), std::ref(*watch));
  ConnectionDeadline deadline(kConnectionDeadline);
  std::atomic<bool> served{false};
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    // Woken by us (the server stopped on its own) or by a stop signal.
    stopWaits(studio);
    server.stop();
  });
  served = server.listen_after_bind();
  stopWaits(studio);
  watcher.join();
  // The stopper, if no signal came, is woken by one sent to it alone.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  // A stop signal that came during the stop is taken here, not by the caller.
  sigset_t pending;
  sigpending(&pending);
  for (int signal : {SIGINT, SIGTERM})
    if (sigismember(&pending, signal)) {
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, signal);
      int taken = 0;
      sigwait(&one, &taken);
    }
  pthread_sigmask(SIG_SETMASK, &callerMask, nullptr);
  console.line("plexview: studio stopped");
  return served ? 0 : 1;
}

}  // namespace plexbar
