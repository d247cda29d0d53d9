/*
 * One thread, the caller of run(), polls connections until a whole request head is in, then queues
 * them for the worker threads, which call the serve callback and hand each connection back to be
 * kept or ended. waiting_, its count by address and lingering_ belong to that polling thread and
 * have no lock; the queues between the threads and stopping_ are guarded by mutex_. A pipe ends
 * the poller's sleep when a worker hands something back or a stop is asked for. run() must have
 * returned before the door is destroyed, since the destructor closes the poller's connections
 * without a lock.
 */
#include "studio/connections.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace plexbar {

namespace {

using Clock = std::chrono::steady_clock;

// Points at a local variable of work() while the serve callback runs, so it must not be kept
// beyond that call. Being thread-local, it shows a worker its own connection and no other's.
thread_local Connection* serving = nullptr;

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

void setCloseOnExec(int fd) { fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC); }

// The numeric address and port of a socket address.
void describe(const sockaddr_storage& address, std::string* host, int* port) {
  // For a family other than the two below, the host comes out empty and the port keeps the
  // caller's value.
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    *port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    *port = ntohs(v6.sin6_port);
  }
  *host = text;
}

// Sends what the socket takes now, without waiting: a last word to a
// client that is being dropped.
void sendNow(int fd, const std::string& bytes) {
  int flags = 0;
#ifdef MSG_NOSIGNAL
  // Without this, writing to a client that has already closed would raise SIGPIPE, which by
  // default ends the process.
  flags |= MSG_NOSIGNAL;
#endif
  (void)!send(fd, bytes.data(), bytes.size(), flags | MSG_DONTWAIT);
}

}  // namespace

int listenOn(const std::string& address, int port, int* boundPort) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  // A name may resolve to several addresses. A failed attempt leaves fd at -1, which keeps the
  // loop going; the first address that binds and listens ends it.
  for (addrinfo* at = found; at && fd < 0; at = at->ai_next) {
    fd = socket(at->ai_family, at->ai_socktype, at->ai_protocol);
    if (fd < 0) continue;
    setCloseOnExec(fd);
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(fd, at->ai_addr, at->ai_addrlen) != 0 || listen(fd, 128) != 0) {
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd < 0) return -1;
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  // With port 0 the system picks the port at bind, so the real one has to be read back.
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
  std::string ignored;
  describe(bound, &ignored, boundPort);
  // acceptSome() accepts until it is refused; on a blocking socket that last accept would hang the
  // poller.
  setNonBlocking(fd);
  return fd;
}

Connection* servingConnection() { return serving; }

bool clientHasGone() {
  if (!serving) return false;
  short asked = POLLIN;
#ifdef POLLRDHUP
  asked |= POLLRDHUP;
#endif
  pollfd p{serving->fd, asked, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  if (p.revents & (POLLHUP | POLLERR)) return true;
#ifdef POLLRDHUP
  // Catches a client that sent more bytes and then closed, where the peek below would find data
  // instead of the end. A client that shut down just its sending side counts as gone too.
  if (p.revents & POLLRDHUP) return true;
#endif
  // Readable: the end of the stream, or more of the client's bytes.
  char byte;
  // Peeking leaves the byte in place for whoever reads the next request.
  return recv(serving->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

ConnectionDoor::ConnectionDoor(int listenFd, ConnectionLimits limits, ServeRequest serve,
                               std::string headTooLarge)
    : listenFd_(listenFd),
      limits_(limits),
      serve_(std::move(serve)),
      headTooLarge_(std::move(headTooLarge)) {
  int pipeFds[2];
  // If no pipe can be made both ends stay -1, which poll() skips; run() then notices a stop or a
  // returned connection when its wait of at most a second runs out.
  if (pipe(pipeFds) == 0) {
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    for (int fd : pipeFds) {
      // Non-blocking at both ends: run() drains the pipe until it is empty, and wake() must not
      // block on a full one, which wakes the poller anyway.
      setNonBlocking(fd);
      setCloseOnExec(fd);
    }
  }
  // Set before any thread starts, because each worker counts itself out as it leaves.
  workersRunning_ = limits_.workers;
  for (int i = 0; i < limits_.workers; ++i) workers_.emplace_back([this] { work(); });
}

ConnectionDoor::~ConnectionDoor() {
  stop();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  workReady_.notify_all();
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
  // The workers are joined, so the queues need no lock now. Requests still in work_ were never
  // begun and are dropped unanswered.
  for (Waiting& w : waiting_) close(w.connection.fd);
  for (const Connection& c : work_) close(c.fd);
  for (const Connection& c : returned_) close(c.fd);
  for (int fd : ended_) close(fd);
  for (const auto& [fd, until] : lingering_) close(fd);
  for (int fd : {listenFd_, wakeRead_, wakeWrite_})
    if (fd >= 0) close(fd);
}

void ConnectionDoor::wake() {
  char byte = 1;
  (void)!write(wakeWrite_, &byte, 1);
}

void ConnectionDoor::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Changed under the lock so that a worker between testing the flag and going to sleep cannot
    // miss the notification.
    stopping_ = true;
  }
  workReady_.notify_all();
  wake();
}

bool ConnectionDoor::run() {
  std::vector<pollfd> polled;
  char drained[4096];
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) break;
    }
    takeReturned();
    // Connections past their deadline end.
    Clock::time_point now = Clock::now();
    Clock::time_point next = now + std::chrono::seconds(1);
    for (size_t i = 0; i < waiting_.size();) {
      // The age counts from `since`, which arriving bytes do not renew. With a limit of 5000 ms, a
      // connection 4200 ms old shortens the next poll to 800 ms.
      if (now - waiting_[i].since < limits_.head) {
        next = std::min(next, waiting_[i].since + limits_.head);
        ++i;
        continue;
      }
      close(waiting_[i].connection.fd);
      // remove() moves the last entry into place i, so i is looked at again instead of advanced.
      remove(i);
    }
    for (size_t i = 0; i < lingering_.size();) {
      if (now < lingering_[i].second) {
        next = std::min(next, lingering_[i].second);
        ++i;
        continue;
      }
      close(lingering_[i].first);
      lingering_[i] = lingering_.back();
      lingering_.pop_back();
    }

    // Out of descriptors with none to free, the door stays shut a while
    // instead of failing to accept again and again.
    bool listening = now >= acceptAgain_;
    if (!listening) next = std::min(next, acceptAgain_);

    // The order is fixed: pipe, listener, waiting_, lingering_. An index less the start of its
    // group is the index in the list, so the lists must not be reordered before the results are
    // used.
    polled.clear();
    polled.push_back({wakeRead_, POLLIN, 0});
    polled.push_back({listening ? listenFd_ : -1, POLLIN, 0});
    size_t firstWaiting = polled.size();
    for (const Waiting& w : waiting_) polled.push_back({w.connection.fd, POLLIN, 0});
    size_t firstLingering = polled.size();
    for (const auto& [fd, until] : lingering_) polled.push_back({fd, POLLIN, 0});
    auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
    int ready = poll(polled.data(), polled.size(), static_cast<int>(std::max<int64_t>(timeout, 0)));
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;
    if (polled[0].revents) {
      while (read(wakeRead_, drained, sizeof drained) > 0) {
      }
    }
    // Backwards, because removal moves the last entry into the gap: with three entries, closing
    // number 1 moves number 2 there, which has been handled already. The loop over the heads
    // relies on the same.
    for (size_t i = polled.size(); i-- > firstLingering;) {
      if (!polled[i].revents) continue;
      ssize_t got = recv(polled[i].fd, drained, sizeof drained, MSG_DONTWAIT);
      if (got > 0 || (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)))
        continue;
      close(polled[i].fd);
      lingering_[i - firstLingering] = lingering_.back();
      lingering_.pop_back();
    }
    // Heads first, then new connections: a connection whose request is in
    // is never pushed out for one that has sent nothing yet.
    for (size_t i = firstLingering; i-- > firstWaiting;)
      if (polled[i].revents) settle(i - firstWaiting);
    // Accepting can push out waiting connections and reorder waiting_, so it comes after the last
    // use of the polled indexes.
    if (polled[1].revents) {
      if (polled[1].revents & (POLLERR | POLLNVAL)) return false;
      acceptSome();
    }
  }
  return true;
}

void ConnectionDoor::acceptSome() {
  // A batch at a time, so that the heads of those accepted are read between.
  for (int i = 0; i < 64; ++i) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    int fd = accept(listenFd_, reinterpret_cast<sockaddr*>(&peer), &length);
    if (fd < 0) {
      // Out of descriptors: the longest waiting connection makes room.
      if (errno == EMFILE || errno == ENFILE) {
        // The refused connection stays pending, so the listener would be readable again at once
        // and the loop would spin without this pause.
        if (waiting_.empty())
          acceptAgain_ = Clock::now() + std::chrono::milliseconds(100);
        else
          pushOutOne("");
      }
      return;
    }
    setNonBlocking(fd);
    setCloseOnExec(fd);
    int yes = 1;
    // Replies go in pieces (head, then body); without this each small
    // reply waited 40 ms for the browser's delayed acknowledgement.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
#ifdef SO_NOSIGPIPE
    setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &yes, sizeof yes);
#endif
    Connection c;
    c.fd = fd;
    describe(peer, &c.peerAddress, &c.peerPort);
    sockaddr_storage local{};
    // accept() overwrote the length with the size of the peer's address, so it is set again.
    length = sizeof local;
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    describe(local, &c.localAddress, &c.localPort);
    admit(std::move(c));
  }
}

// Takes new connections and those back from a worker, each with a fresh head deadline. A returned
// one may already hold its next head in `buffered`; settling it at once matters, as the socket
// need not become readable again for bytes already read.
void ConnectionDoor::admit(Connection connection) {
  if (waitingPerAddress_[connection.peerAddress] >= limits_.perAddress)
    pushOutOne(connection.peerAddress);
  if (waiting_.size() >= limits_.waiting) pushOutOne("");
  ++waitingPerAddress_[connection.peerAddress];
  waiting_.push_back(Waiting{std::move(connection), Clock::now()});
  // The head often comes with the connection.
  settle(waiting_.size() - 1);
}

// Afterwards waiting_[i] may be another connection or past the end. A true result from readHead()
// does not mean the head is whole, so the blank line is looked for again; without it the
// connection stays waiting.
void ConnectionDoor::settle(size_t i) {
  Connection& c = waiting_[i].connection;
  if (!readHead(c)) {
    if (c.fd >= 0) close(c.fd);
    remove(i);
  } else if (c.buffered.find("\r\n\r\n") != std::string::npos) {
    handOn(remove(i));
  }
}

Connection ConnectionDoor::remove(size_t i) {
  // Counted out by its address before anything moves it.
  Connection c = std::move(waiting_[i].connection);
  // Entries that reach zero are erased, or the map would grow with every address ever seen.
  auto counted = waitingPerAddress_.find(c.peerAddress);
  if (counted != waitingPerAddress_.end() && --counted->second == 0)
    waitingPerAddress_.erase(counted);
  if (i + 1 != waiting_.size()) waiting_[i] = std::move(waiting_.back());
  waiting_.pop_back();
  return c;
}

// Of the connections waiting from `address` ("": any), the one that has sent
// the least for the longest ends.
void ConnectionDoor::pushOutOne(const std::string& address) {
  auto chosen = waiting_.end();
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    if (!address.empty() && it->connection.peerAddress != address) continue;
    // False sorts before true, so connections that sent nothing go first, then the oldest: one
    // silent for 1 s is chosen over one that sent half a head 3 s ago.
    if (chosen == waiting_.end() ||
        std::make_pair(!it->connection.buffered.empty(), it->since) <
            std::make_pair(!chosen->connection.buffered.empty(), chosen->since))
      chosen = it;
  }
  if (chosen == waiting_.end()) return;
  close(chosen->connection.fd);
  remove(static_cast<size_t>(chosen - waiting_.begin()));
}

bool ConnectionDoor::readHead(Connection& c) {
  char piece[4096];
  // The whole buffer is searched each time, so a blank line split between two reads is found.
  while (c.buffered.find("\r\n\r\n") == std::string::npos) {
    if (c.buffered.size() >= limits_.headBytes) {
      sendNow(c.fd, headTooLarge_);
      linger(c.fd);
      // linger() has taken the descriptor, and may have closed it; -1 keeps settle() from closing
      // it again.
      c.fd = -1;
      return false;
    }
    ssize_t got = recv(c.fd, piece, sizeof piece, MSG_DONTWAIT);
    if (got > 0) {
      c.buffered.append(piece, static_cast<size_t>(got));
      continue;
    }
    if (got == 0) return false;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  }
  return true;
}

// From here the connection counts towards no cap and has no head deadline.
void ConnectionDoor::handOn(Connection connection) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    work_.push_back(std::move(connection));
  }
  workReady_.notify_one();
}

void ConnectionDoor::takeReturned() {
  std::deque<Connection> back;
  std::vector<int> ended;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapped out so the lock is free before admit(), which can reach handOn() and lock the same
    // mutex.
    back.swap(returned_);
    ended.swap(ended_);
  }
  for (Connection& c : back) admit(std::move(c));
  for (int fd : ended) linger(fd);
}

void ConnectionDoor::linger(int fd) {
  // The list is full, so this one is closed without a grace period.
  if (lingering_.size() >= limits_.waiting) {
    close(fd);
    return;
  }
  // The client gets the end of the stream after the reply, while this side can still read.
  shutdown(fd, SHUT_WR);
  lingering_.emplace_back(fd, Clock::now() + limits_.linger);
}

void ConnectionDoor::work() {
  for (;;) {
    Connection c;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      workReady_.wait(lock, [&] { return stopping_ || !work_.empty(); });
      // A stop wins over queued requests; the destructor closes those.
      if (stopping_ || work_.empty()) break;
      c = std::move(work_.front());
      work_.pop_front();
    }
    serving = &c;
    bool keep = serve_(c) && !c.closeAfterReply;
    serving = nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    // The poller may have left run() by now, so nobody else would take the connection back.
    if (stopping_) {
      close(c.fd);
    } else if (keep) {
      returned_.push_back(std::move(c));
      wake();
    } else {
      ended_.push_back(c.fd);
      wake();
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  --workersRunning_;
  workerEnded_.notify_all();
}

bool ConnectionDoor::finish(std::chrono::milliseconds grace) {
  std::unique_lock<std::mutex> lock(mutex_);
  stopping_ = true;
  workReady_.notify_all();
  // Waiting releases the lock, which the workers need to count themselves out. On false no thread
  // has been joined, so finish() may be called again; after true it may not, as joining a thread
  // twice throws.
  if (!workerEnded_.wait_for(lock, grace, [&] { return workersRunning_ == 0; })) return false;
  lock.unlock();
  for (std::thread& worker : workers_) worker.join();
  return true;
}

}  // namespace plexbar
