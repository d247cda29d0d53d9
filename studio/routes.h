#pragma once
#include <httplib.h>

#include <vector>

#include "studio/studio_state.h"

namespace plexbar {

using RouteHandler = void (*)(Studio&, const httplib::Request&, httplib::Response&);

// An address the studio answers and what answers it.
struct Route {
  const char* method;  // "GET" or "POST"
  const char* path;
  RouteHandler handle;
};

// Every address of the studio.
const std::vector<Route>& studioRoutes();

// The handler of `method` and `path`; nullptr when the studio has none.
RouteHandler findRoute(const std::string& method, const std::string& path);

// The request checks in front of every route, the routes, and a message for
// each of httplib's own refusals.
void installRoutes(httplib::Server& server, Studio& studio);

// A refusal the page shows: `status` and {"error": message}.
void refuse(httplib::Response& res, int status, const std::string& message);

}  // namespace plexbar
