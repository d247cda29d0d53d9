#include "studio/studio_server.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "picture/rip_fonts.h"
#include "platform/directory_watch.h"
#include "studio/connections.h"
#include "studio/request_checks.h"
#include "studio/routes.h"
#include "studio/studio_http.h"
#include "studio/studio_state.h"

namespace plexbar {

namespace {

// What a request at work when the studio is told to stop may take to end.
constexpr std::chrono::seconds kStopGrace(3);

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
  int port = 0;
  int listening = listenOn(options.address, options.port, &port);
  if (listening < 0) {
    console.error("plexview: cannot listen on " + options.address + " port " +
                  std::to_string(options.port));
    return 1;
  }

  // The signals are taken by one thread of ours, never by the others, which
  // inherit this mask; the caller's own comes back on return.
  sigset_t stopSignals, callerMask;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, &callerMask);

  Studio studio(fs, options.dir);
  studio.console = &console;
  studio.access.token = newToken();
  // Listening on every address, the server cannot know the names it is
  // reached by: the token guards it, and a change must come from the page
  // of the host it names.
  bool everyAddress = options.address == "0.0.0.0" || options.address == "::";
  studio.access.hosts = hostsFor(everyAddress ? "127.0.0.1" : options.address, port);
  studio.access.anyHost = everyAddress;

  ConnectionLimits limits;
  StudioHttp http(limits);
  installRoutes(http, studio);
  ConnectionDoor door(
      listening, limits, [&http](Connection& c) { return http.serveRequest(c); },
      rawRefusal(431, "Request Header Fields Too Large",
                 "refused: the request's head is larger than 16 KiB"));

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
  // Said once, as every RIP screen of the session is drawn with them.
  std::string fontError;
  if (loadRipFonts(&fontError))
    console.line("plexview: RIP letters: " + ripFontsUsed());
  else
    console.error("plexview: " + fontError);

  std::thread watcher(watchLoop, std::ref(studio), std::ref(*watch));
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    // A stop signal, or ours when the door closed on its own.
    stopWaits(studio);
    door.stop();
  });
  bool served = door.run();
  stopWaits(studio);
  // A request stuck (in a read of a file that never answers) does not hold
  // the stop: it is left behind, and the process ends without it.
  bool finished = door.finish(kStopGrace) && studio.generation.finish(kStopGrace);
  watcher.join();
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
  int status = served ? 0 : 1;
  if (!finished) {
    // Nothing here may be destroyed under the thread still at work.
    console.line("plexview: studio stopped, leaving a request unfinished");
    fflush(stdout);
    fflush(stderr);
    _exit(status);
  }
  console.line("plexview: studio stopped");
  return status;
}

}  // namespace plexbar
