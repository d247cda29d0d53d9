#pragma once
#include <optional>
#include <string>
#include <vector>

namespace plexbar {

// What the studio's server lets in. A browser is a door into the sysop's
// files: any page on the web can make it send requests to 127.0.0.1.
struct Access {
  std::string token;               // this start's random token
  std::vector<std::string> hosts;  // Host values that name this server: "127.0.0.1:8080", ...
  // The cookie that carries the token after the first visit; cookies go to
  // every port of a host, so its name holds the port.
  std::string cookieName;
  // Listening on every address (0.0.0.0): any Host, but an Origin must be
  // the host the request names.
  bool anyHost = false;
};

// The parts of a request the checks look at.
struct RequestFacts {
  std::string method;                 // "GET", "POST", ...
  std::string host;                   // the Host header, "" when none
  std::optional<std::string> origin;  // the Origin header when sent
  std::string cookie;                 // the Cookie header
  std::string tokenParam;             // ?token=
  bool studioHeader = false;          // X-Plexview-Studio sent, which no form or image can send
};

struct Refusal {
  int status = 403;
  std::string message;
};

inline const std::string kTokenCookie = "plexview_studio";

// The Host values of a server listening on `address` and `port`.
std::vector<std::string> hostsFor(const std::string& address, int port);

// nullopt when the request may go on. A foreign Host is a rebound DNS name;
// a foreign Origin another site's page; a change (anything but GET or HEAD)
// must carry the studio's header as well, so that another site cannot make
// it without the browser asking the server first.
std::optional<Refusal> checkRequest(const Access& access, const RequestFacts& request);

// The value of the cookie `name` in a Cookie header, "" when there is none.
std::string tokenFromCookie(const std::string& cookieHeader, const std::string& name);

// Equal without telling by its time how much of the token was right.
bool sameToken(const std::string& a, const std::string& b);

// A new token: 128 bits from the system's random source, as hex.
std::string newToken();

}  // namespace plexbar
