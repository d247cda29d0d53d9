#include "studio/connection_deadline.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace plexbar {

// A connection that outlives the limit is ended; the listening socket, which
// has no peer, stays and takes the next one.
TEST(ConnectionDeadline, EndsConnectionsPastTheLimit) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  int client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  int served = accept(listener, nullptr, nullptr);
  ASSERT_GE(served, 0);
  {
    ConnectionDeadline deadline(std::chrono::seconds(0));
    // The served end reads the end of the stream once it is shut down.
    pollfd p{served, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 10000), 1);
    char byte;
    EXPECT_EQ(recv(served, &byte, 1, 0), 0);
  }
  int second = socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_EQ(connect(second, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  int accepted = accept(listener, nullptr, nullptr);
  EXPECT_GE(accepted, 0);
  for (int fd : {listener, client, served, second, accepted}) close(fd);
}

}  // namespace plexbar
