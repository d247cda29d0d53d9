#pragma once
#include <atomic>
#include <chrono>
#include <thread>

namespace plexbar {

// Ends every TCP connection of this process that has been open longer than
// `limit`: the server's read timeout catches a connection that sends
// nothing, but not one that sends a byte every few seconds and so holds one
// of the server's threads for as long as it likes. Connections are found in
// /proc/self/fd (Linux); elsewhere this does nothing.
class ConnectionDeadline {
 public:
  explicit ConnectionDeadline(std::chrono::seconds limit);
  ~ConnectionDeadline();
  ConnectionDeadline(const ConnectionDeadline&) = delete;
  ConnectionDeadline& operator=(const ConnectionDeadline&) = delete;

 private:
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace plexbar
