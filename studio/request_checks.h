#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plexbar {

// What the studio's server lets in. A browser is a door into the sysop's
// files: any page on the web can make it send requests to 127.0.0.1.
struct Access {
  std::string token;               // this start's random token
  std::vector<std::string> hosts;  // Host values that name this server: "127.0.0.1:8080", ...
  // Listening on every address (0.0.0.0): any Host, but an Origin must be
  // the host the request names.
  bool anyHost = false;
};

// The parts of a request the checks look at.
struct RequestFacts {
  std::string method;                 // "GET", "POST", ...
  std::string path;                   // "/api/menus"
  std::string host;                   // the Host header, "" when none
  std::optional<std::string> origin;  // the Origin header when sent
  std::string token;                  // the X-Plexview-Studio header, "" when none
};

struct Refusal {
  int status = 403;
  std::string message;
};

// The header every request but the page's own files carries the token in.
// Only the page's script can send it: no link, form, image or frame does,
// and another site's script may not without asking the server first (which
// it never allows). A browser sends no header to another server unasked, as
// it would send a cookie.
inline const std::string kTokenHeader = "X-Plexview-Studio";

// The Host values of a server listening on `address` and `port`.
std::vector<std::string> hostsFor(const std::string& address, int port);

// nullopt when the request may go on. A foreign Host is a rebound DNS name;
// a foreign Origin another site's page. The page's own files (its HTML,
// script and style, which hold nothing of the sysop's) come to anyone who
// names the server; everything else needs the token.
std::optional<Refusal> checkRequest(const Access& access, const RequestFacts& request);

// Equal without telling by its time how much of the token was right.
bool sameToken(const std::string& a, const std::string& b);

// A new token: 128 bits from the system's random source, as hex.
std::string newToken();

// The headers of every reply: no page may frame the studio (a framed page
// could be clicked through unseen), nothing is sniffed into another type,
// cached or sent on as a referrer, and the page loads only its own script,
// style and the pictures it is sent.
const std::vector<std::pair<std::string, std::string>>& replyHeaders();

}  // namespace plexbar
