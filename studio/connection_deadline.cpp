#include "studio/connection_deadline.h"

#include <map>

#ifdef __linux__
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#endif

namespace plexbar {

namespace {

using Clock = std::chrono::steady_clock;

#ifdef __linux__
// A connected TCP socket's inode (which no other socket shares while it is
// open), or 0 for any other descriptor.
ino_t connectionInode(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return 0;
  sockaddr_storage address;
  socklen_t length = sizeof address;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  if (address.ss_family != AF_INET && address.ss_family != AF_INET6) return 0;
  return st.st_ino;
}

// One look at the open connections: those first seen more than `limit` ago
// are shut down, which ends the server's reading or writing on them.
void sweep(std::map<ino_t, Clock::time_point>& seen, std::chrono::seconds limit) {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return;
  std::map<ino_t, Clock::time_point> still;
  Clock::time_point now = Clock::now();
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    int fd = std::atoi(entry->d_name);
    if (fd == dirfd(dir)) continue;
    ino_t inode = connectionInode(fd);
    if (inode == 0) continue;
    auto it = seen.find(inode);
    Clock::time_point first = it == seen.end() ? now : it->second;
    if (now - first > limit && connectionInode(fd) == inode) {
      shutdown(fd, SHUT_RDWR);
      continue;
    }
    still[inode] = first;
  }
  closedir(dir);
  seen.swap(still);
}
#endif

}  // namespace

ConnectionDeadline::ConnectionDeadline(std::chrono::seconds limit) {
#ifdef __linux__
  thread_ = std::thread([this, limit] {
    std::map<ino_t, Clock::time_point> seen;
    while (!stopping_) {
      sweep(seen, limit);
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  });
#else
  (void)limit;
#endif
}

ConnectionDeadline::~ConnectionDeadline() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

}  // namespace plexbar
