#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plexbar {

// The studio's own connections, from accept to close. A connection reaches a
// worker thread only once a whole request head has arrived, so a client that
// sends slowly or not at all holds no thread, only a descriptor, and that for
// a few seconds; one client address may hold only so many; every read and
// write on a connection has a deadline. No other descriptor of the process
// is ever touched.
struct ConnectionLimits {
  // From accept, or from the end of the last reply, to a whole request head.
  std::chrono::milliseconds head{5000};
  // Reading the rest of a request (its body) once its head is in.
  std::chrono::milliseconds body{5000};
  // Writing a reply, for a client that reads it slowly.
  std::chrono::milliseconds reply{30000};
  // Connections of one client address waiting for their request head; one
  // more pushes out the longest waiting.
  size_t perAddress = 64;
  // The same for all addresses together (and the most connections closing
  // at once), well below the descriptors a process may have (often 1024).
  size_t waiting = 256;
  // A longer head is refused.
  size_t headBytes = 16384;
  // A connection ended after a reply is read from (and the bytes dropped)
  // this long at most before it is closed: closed with the rest of a refused
  // request unread, it would be reset, and the client might lose the reply.
  std::chrono::milliseconds linger{2000};
  int workers = 16;
};

// An accepted connection while a worker serves it.
struct Connection {
  int fd = -1;
  std::string peerAddress;  // "127.0.0.1", "::1"
  int peerPort = 0;
  std::string localAddress;
  int localPort = 0;
  // Bytes read from the socket and not yet handed on: the head (and what
  // followed it) read while the connection waited.
  std::string buffered;
  // Set by the reply: the connection ends after it.
  bool closeAfterReply = false;
};

// Serves one request on `connection` (taking `buffered` first); false ends
// the connection.
using ServeRequest = std::function<bool(Connection& connection)>;

// Listens on `address` (a numeric address or a name such as localhost) and
// `port` (0: a free one); the listening descriptor, with the port in
// `boundPort`, or -1.
int listenOn(const std::string& address, int port, int* boundPort);

class ConnectionDoor {
 public:
  // Takes over `listenFd`. `headTooLarge` is sent, as it is, to a client
  // whose request head passes the limit.
  ConnectionDoor(int listenFd, ConnectionLimits limits, ServeRequest serve,
                 std::string headTooLarge);
  ~ConnectionDoor();
  ConnectionDoor(const ConnectionDoor&) = delete;
  ConnectionDoor& operator=(const ConnectionDoor&) = delete;

  // Accepts and hands on requests until stop(); false when the listening
  // socket failed.
  bool run();
  // Ends run() from any thread; connections at work finish their request.
  void stop();
  // After run(): waits at most `grace` for the requests at work. False when
  // one is still at work (a handler stuck in a read); destroying the door
  // then waits for it.
  bool finish(std::chrono::milliseconds grace);

  const ConnectionLimits& limits() const { return limits_; }

 private:
  struct Waiting {
    Connection connection;
    std::chrono::steady_clock::time_point since;
  };

  void acceptSome();
  void admit(Connection connection);
  // Reads what the client of waiting_[i] sent; a whole head goes on to a
  // worker, a connection that ended or failed is closed.
  void settle(size_t i);
  // Takes waiting_[i] out of the list and gives it back (its descriptor is
  // the caller's now).
  Connection remove(size_t i);
  // Reads what the client sent; false when the connection is to end (its
  // fd -1 when it is ended already).
  bool readHead(Connection& c);
  void pushOutOne(const std::string& address);
  void handOn(Connection connection);
  // Ends a connection after its reply: no more is sent, and what the client
  // still sends is dropped until it closes its end or `linger` passes.
  void linger(int fd);
  void takeReturned();
  void work();
  void wake();

  int listenFd_;
  ConnectionLimits limits_;
  ServeRequest serve_;
  std::string headTooLarge_;
  int wakeRead_ = -1, wakeWrite_ = -1;

  // The poller's own: connections waiting for their request head.
  std::vector<Waiting> waiting_;
  std::map<std::string, size_t> waitingPerAddress_;
  std::vector<std::pair<int, std::chrono::steady_clock::time_point>> lingering_;
  std::chrono::steady_clock::time_point acceptAgain_;

  std::mutex mutex_;
  std::condition_variable workReady_, workerEnded_;
  std::deque<Connection> work_;      // heads in, for a worker
  std::deque<Connection> returned_;  // replied and kept open, for the poller
  std::vector<int> ended_;           // replied and to be closed, for the poller
  bool stopping_ = false;
  int workersRunning_ = 0;
  std::vector<std::thread> workers_;
};

// The connection the calling thread serves; nullptr outside a worker.
Connection* servingConnection();

// Whether the client of the connection this thread serves has closed it or
// gone: a reply it waits to give would reach nobody.
bool clientHasGone();

}  // namespace plexbar
