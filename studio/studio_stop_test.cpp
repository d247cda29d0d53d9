#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "studio/studio_server.h"
#include "testsupport/fake_file_system.h"

namespace plexbar {

namespace {

// Every read of the configuration hangs, as one of a file that never
// answers does.
struct HangingFileSystem : FakeFileSystem {
  IoStatus readPieces(const std::string& path,
                      const std::function<bool(const char*, size_t)>& take) override {
    if (path.find("plexbars.cfg") != std::string::npos)
      for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    return FakeFileSystem::readPieces(path, take);
  }
};

// Standard output as it goes, into a pipe.
class PipeConsole : public Console {
 public:
  explicit PipeConsole(int fd) : fd_(fd) {}

 protected:
  int put(Stream, const std::string& text) override {
    return ::write(fd_, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : EIO;
  }

 private:
  int fd_;
};

// Everything the pipe brings until `pattern` is found in it or `wait` passes.
std::string readUntil(int fd, const std::regex& pattern, std::chrono::seconds wait) {
  std::string text;
  auto until = std::chrono::steady_clock::now() + wait;
  while (!std::regex_search(text, pattern) && std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char bytes[512];
    ssize_t got = read(fd, bytes, sizeof bytes);
    if (got <= 0) break;
    text.append(bytes, static_cast<size_t>(got));
  }
  return text;
}

}  // namespace

// SIGTERM stops the studio even while a request is stuck in a read: the
// studio says it stopped and the process ends, with status 0.
TEST(StudioStop, TermStopsItWhileAHandlerIsStuckInARead) {
  // A real directory, for the watch; its files are the fake's.
  char dir[] = "/tmp/plexview-stop-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(out[0]);
    HangingFileSystem fs;
    fs.addDirectory(dir);
    fs.addFile(std::string(dir) + "/plexbars.cfg", "NHEADER $3F\n");
    PipeConsole console(out[1]);
    ServeOptions options;
    options.dir = dir;
    _exit(serveStudio(options, fs, console));
  }
  close(out[1]);
  std::smatch found;
  std::string printed = readUntil(out[0], std::regex(R"(127\.0\.0\.1:(\d+)/#token=([0-9a-f]+))"),
                                  std::chrono::seconds(10));
  std::string port, token;
  if (std::regex_search(printed, found, std::regex(R"(127\.0\.0\.1:(\d+)/#token=([0-9a-f]+))"))) {
    port = found[1];
    token = found[2];
  }
  ASSERT_FALSE(port.empty()) << printed;

  int client = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(std::stoi(port)));
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  std::string request = "GET /api/config HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                        "\r\nX-Plexview-Studio: " + token + "\r\n\r\n";
  send(client, request.data(), request.size(), MSG_NOSIGNAL);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  kill(child, SIGTERM);
  int status = -1;
  pid_t ended = 0;
  for (int i = 0; i < 150 && ended == 0; ++i) {
    ended = waitpid(child, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_EQ(ended, child) << "still serving 15 s after SIGTERM";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  printed += readUntil(out[0], std::regex("studio stopped"), std::chrono::seconds(1));
  EXPECT_NE(printed.find("plexview: studio stopped"), std::string::npos) << printed;
  // At its start it said once what the RIP letters are drawn with.
  const size_t fonts = printed.find("plexview: RIP letters: ");
  EXPECT_NE(fonts, std::string::npos) << printed;
  EXPECT_EQ(printed.find("RIP letters", fonts + 20), std::string::npos) << printed;
  close(client);
  close(out[0]);
  rmdir(dir);
}

}  // namespace plexbar
