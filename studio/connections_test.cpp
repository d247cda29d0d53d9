#include "studio/connections.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "studio/loopback_client_for_tests.h"

namespace plexbar {

namespace {

using namespace std::chrono_literals;

void sendText(int fd, const std::string& text) {
  EXPECT_EQ(send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
}

// What the server sent within `wait`; "<closed>" when it closed the
// connection first, "" when nothing came.
std::string answer(int fd, std::chrono::milliseconds wait) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return "";
  char bytes[256];
  ssize_t got = recv(fd, bytes, sizeof bytes, 0);
  return got <= 0 ? "<closed>" : std::string(bytes, static_cast<size_t>(got));
}

// A door on 127.0.0.1 that answers each request head with "served\n" and
// ends the connection, or runs `serve` instead.
struct Door {
  ConnectionLimits limits;
  int port = 0;
  std::unique_ptr<ConnectionDoor> door;
  std::thread runner;

  explicit Door(ConnectionLimits l, ServeRequest serve = {}) : limits(l) {
    int fd = listenOn("127.0.0.1", 0, &port);
    EXPECT_GE(fd, 0);
    if (!serve)
      serve = [](Connection& c) {
        send(c.fd, "served\n", 7, MSG_NOSIGNAL);
        return false;
      };
    door = std::make_unique<ConnectionDoor>(fd, limits, serve, "too large\n");
    runner = std::thread([this] { door->run(); });
  }
  ~Door() {
    door->stop();
    runner.join();
    door->finish(1s);
  }
};

ConnectionLimits oneWorker() {
  ConnectionLimits limits;
  limits.workers = 1;
  return limits;
}

}  // namespace

// Clients that send their head slowly, or nothing, hold no worker: with
// one worker and ten such clients, a whole request is still served at once.
TEST(ConnectionDoor, SlowAndIdleClientsHoldNoWorker) {
  Door d(oneWorker());
  std::vector<int> slow;
  for (int i = 0; i < 10; ++i) {
    slow.push_back(connectToLoopback(d.port));
    if (i % 2) sendText(slow.back(), "GET / HTTP/1.1\r\nHost: x\r\n");
  }
  int client = connectToLoopback(d.port);
  sendText(client, "GET / HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(answer(client, 2s), "served\n");
  for (int fd : slow) close(fd);
  close(client);
}

TEST(ConnectionDoor, AHeadMustComeInTime) {
  ConnectionLimits limits = oneWorker();
  limits.head = 200ms;
  Door d(limits);
  int trickle = connectToLoopback(d.port);
  int idle = connectToLoopback(d.port);
  // A line every 100 ms keeps no connection open past the head's deadline.
  bool cut = false;
  for (int i = 0; i < 10 && !cut; ++i) {
    std::string line = "X-Line: " + std::to_string(i) + "\r\n";
    cut = send(trickle, line.data(), line.size(), MSG_NOSIGNAL) < 0;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(cut || answer(trickle, 2s) == "<closed>");
  EXPECT_EQ(answer(idle, 2s), "<closed>");
  close(trickle);
  close(idle);
}

TEST(ConnectionDoor, AHeadTooLargeIsRefused) {
  ConnectionLimits limits = oneWorker();
  limits.headBytes = 1000;
  Door d(limits);
  int client = connectToLoopback(d.port);
  sendText(client, "GET / HTTP/1.1\r\nX-Long: " + std::string(2000, 'a'));
  EXPECT_EQ(answer(client, 2s), "too large\n");
  close(client);
}

// One address may keep only so many connections waiting: the one that has
// sent least for longest makes room, and a request is served all the same.
TEST(ConnectionDoor, OneAddressHoldsOnlySoMany) {
  ConnectionLimits limits = oneWorker();
  limits.perAddress = 3;
  Door d(limits);
  std::vector<int> idle;
  for (int i = 0; i < 6; ++i) {
    idle.push_back(connectToLoopback(d.port));
    std::this_thread::sleep_for(20ms);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(answer(idle[i], 2s), "<closed>") << i;
  for (int i = 3; i < 6; ++i) EXPECT_EQ(answer(idle[i], 100ms), "") << i;
  int client = connectToLoopback(d.port);
  sendText(client, "GET / HTTP/1.1\r\n\r\n");
  EXPECT_EQ(answer(client, 2s), "served\n");
  for (int fd : idle) close(fd);
  close(client);
}

// Connections whose requests were served leave the address's count: many
// requests later, a kept-alive connection and a new one may still wait
// together under a cap of 3, and the kept one takes its next request.
TEST(ConnectionDoor, ServedRequestsLeaveTheAddressCount) {
  ConnectionLimits limits = oneWorker();
  limits.perAddress = 3;
  Door d(limits, [](Connection& c) {
    c.buffered.clear();
    send(c.fd, "served\n", 7, MSG_NOSIGNAL);
    return true;
  });
  int kept = connectToLoopback(d.port);
  sendText(kept, "GET / HTTP/1.1\r\n\r\n");
  EXPECT_EQ(answer(kept, 2s), "served\n");
  for (int i = 0; i < 8; ++i) {
    int client = connectToLoopback(d.port);
    sendText(client, "GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(answer(client, 2s), "served\n") << i;
    close(client);
  }
  int fresh = connectToLoopback(d.port);
  std::this_thread::sleep_for(100ms);
  sendText(kept, "GET / HTTP/1.1\r\n\r\n");
  EXPECT_EQ(answer(kept, 2s), "served\n");
  close(fresh);
  close(kept);
}

// Deadlines and caps end the door's own connections only: a connection the
// process made otherwise stays, however long it lives.
TEST(ConnectionDoor, OtherConnectionsOfTheProcessAreLeftAlone) {
  int outside = -1, outsidePort = 0;
  int listener = listenOn("127.0.0.1", 0, &outsidePort);
  ASSERT_GE(listener, 0);
  int client = connectToLoopback(outsidePort);
  pollfd p{listener, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  outside = accept(listener, nullptr, nullptr);
  ASSERT_GE(outside, 0);
  {
    ConnectionLimits limits = oneWorker();
    limits.head = 100ms;
    Door d(limits);
    int own = connectToLoopback(d.port);
    EXPECT_EQ(answer(own, 2s), "<closed>");
    std::this_thread::sleep_for(300ms);
    close(own);
  }
  sendText(client, "still here");
  EXPECT_EQ(answer(outside, 2s), "still here");
  for (int fd : {listener, client, outside}) close(fd);
}

// A request that waits (a page's long poll) learns that its client has gone.
TEST(ConnectionDoor, AWaitingRequestSeesItsClientGo) {
  std::atomic<bool> noticed{false};
  Door d(oneWorker(), [&](Connection&) {
    for (int i = 0; i < 100 && !noticed; ++i) {
      noticed = clientHasGone();
      std::this_thread::sleep_for(50ms);
    }
    return false;
  });
  int client = connectToLoopback(d.port);
  sendText(client, "GET /api/wait HTTP/1.1\r\n\r\n");
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(noticed);
  close(client);
  for (int i = 0; i < 40 && !noticed; ++i) std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(noticed);
  EXPECT_FALSE(clientHasGone()) << "outside a worker there is no client";
}

// The stop does not wait for ever on a request stuck at work.
TEST(ConnectionDoor, TheStopLeavesAStuckRequest) {
  std::atomic<bool> release{false}, started{false};
  int port = 0;
  int fd = listenOn("127.0.0.1", 0, &port);
  ConnectionDoor door(
      fd, oneWorker(),
      [&](Connection&) {
        started = true;
        while (!release) std::this_thread::sleep_for(10ms);
        return false;
      },
      "");
  std::thread runner([&] { door.run(); });
  int client = connectToLoopback(port);
  sendText(client, "GET / HTTP/1.1\r\n\r\n");
  while (!started) std::this_thread::sleep_for(10ms);
  door.stop();
  runner.join();
  EXPECT_FALSE(door.finish(200ms));
  release = true;
  EXPECT_TRUE(door.finish(2s));
  close(client);
}

}  // namespace plexbar
