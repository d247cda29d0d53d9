#include "studio/studio_http.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "studio/request_checks.h"
#include "studio/studio_json.h"

namespace plexbar {

namespace {

using Clock = std::chrono::steady_clock;

// Waits for `events` on `fd` until `deadline`; false when it passed first.
bool waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    int ready = poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

// The connection as httplib reads and writes it: first what was read with
// the head, then the socket; reading ends at the body's deadline, writing at
// the reply's.
class ConnectionStream : public httplib::Stream {
 public:
  ConnectionStream(Connection& c, const ConnectionLimits& limits)
      : c_(c), readDeadline_(Clock::now() + limits.body), replyLimit_(limits.reply) {}
  ~ConnectionStream() override { c_.buffered.erase(0, taken_); }

  bool is_readable() const override {
    return taken_ < c_.buffered.size() || waitFor(c_.fd, POLLIN, readDeadline_);
  }
  bool is_writable() const override { return waitFor(c_.fd, POLLOUT, writeDeadline()); }

  ssize_t read(char* ptr, size_t size) override {
    if (taken_ == c_.buffered.size()) {
      c_.buffered.clear();
      taken_ = 0;
      if (!waitFor(c_.fd, POLLIN, readDeadline_)) return -1;
      char piece[4096];
      ssize_t got;
      do got = recv(c_.fd, piece, sizeof piece, 0);
      while (got < 0 && errno == EINTR);
      if (got <= 0) return got;
      c_.buffered.assign(piece, static_cast<size_t>(got));
    }
    size_t n = std::min(size, c_.buffered.size() - taken_);
    memcpy(ptr, c_.buffered.data() + taken_, n);
    taken_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    int flags = 0;
#ifdef MSG_NOSIGNAL
    flags |= MSG_NOSIGNAL;
#endif
    for (;;) {
      if (!waitFor(c_.fd, POLLOUT, writeDeadline())) return -1;
      ssize_t sent = send(c_.fd, ptr, size, flags);
      if (sent >= 0) return sent;
      if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = c_.peerAddress;
    port = c_.peerPort;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = c_.localAddress;
    port = c_.localPort;
  }
  socket_t socket() const override { return c_.fd; }

 private:
  // The reply's time starts with its first byte: a handler may work longer.
  Clock::time_point writeDeadline() const {
    if (!writeDeadline_) writeDeadline_ = Clock::now() + replyLimit_;
    return *writeDeadline_;
  }

  Connection& c_;
  size_t taken_ = 0;
  Clock::time_point readDeadline_;
  std::chrono::milliseconds replyLimit_;
  mutable std::optional<Clock::time_point> writeDeadline_;
};

}  // namespace

StudioHttp::StudioHttp(const ConnectionLimits& limits) : limits_(limits) {
  set_payload_max_length(kMaxRequestBytes);
  // A refusal, or a reply that says so, ends its connection: the rest of a
  // refused request is never read.
  set_logger([](const httplib::Request&, const httplib::Response& res) {
    if (Connection* c = servingConnection();
        c && (res.status >= 400 || res.get_header_value("Connection") == "close"))
      c->closeAfterReply = true;
  });
}

bool StudioHttp::serveRequest(Connection& connection) {
  ConnectionStream stream(connection, limits_);
  bool closed = false;
  bool served = process_request(stream, false, closed, [](httplib::Request& req) {
    // Many ranges of one file cost far more to send than the file; the
    // whole file is sent instead.
    if (req.ranges.size() > 1) req.ranges.clear();
    // Replies are never compressed: over loopback the bytes cost nothing,
    // and httplib's brotli, at its slowest setting, took 25 ms of an edit's
    // preview and 100 ms of its screens.
    req.headers.erase("Accept-Encoding");
  });
  return served && !closed;
}

std::string rawRefusal(int status, const std::string& reason, const std::string& message) {
  std::string body = errorJson(message);
  std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
  for (const auto& [name, value] : replyHeaders()) reply += name + ": " + value + "\r\n";
  reply += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
  return reply;
}

}  // namespace plexbar
