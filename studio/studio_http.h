#pragma once
#include <httplib.h>

#include <string>

#include "studio/connections.h"

namespace plexbar {

// httplib's reading, routing and writing of one request, on a connection of
// the studio's own (connections.h), with its deadlines.
class StudioHttp : public httplib::Server {
 public:
  explicit StudioHttp(const ConnectionLimits& limits);

  // Serves the next request of `connection`; whether it may take another.
  bool serveRequest(Connection& connection);

 private:
  ConnectionLimits limits_;
};

// The largest request body taken: far above any configuration a sysop writes
// (its lines are cut at 255 bytes) and the largest compiled menu; a body is
// held in memory.
constexpr size_t kMaxRequestBytes = 1 << 20;

// A reply to a request refused before httplib sees it, as bytes to send: the
// status, the studio's headers and {"error": message}, and the end of the
// connection.
std::string rawRefusal(int status, const std::string& reason, const std::string& message);

}  // namespace plexbar
