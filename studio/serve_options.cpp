#include "studio/serve_options.h"

#include <cerrno>
#include <cstdlib>

namespace plexbar {

bool asksForStudio(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--serve") return true;
  return false;
}

bool parseServeOptions(const std::vector<std::string>& args, ServeOptions* options,
                       std::string* err) {
  ServeOptions& o = *options;
  bool dirGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string name = a.substr(0, a.find('='));
    std::string v;
    auto value = [&]() {
      if (name != a) {
        v = a.substr(name.size() + 1);
        return true;
      }
      if (i + 1 >= args.size()) {
        *err = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    if (a == "--serve") continue;
    if (a == "--help" || a == "-h") {
      o.usage = true;
    } else if (name == "--port") {
      if (!value()) return false;
      char* end = nullptr;
      errno = 0;
      long port = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end || errno || port < 0 || port > 65535) {
        *err = "--port takes a number from 0 to 65535, not '" + v + "'";
        return false;
      }
      o.port = static_cast<int>(port);
    } else if (name == "--listen") {
      if (!value()) return false;
      if (v.empty()) {
        *err = "--listen needs an address";
        return false;
      }
      o.address = v;
      o.addressGiven = true;
    } else if (name == "--fonts") {
      if (!value()) return false;
      o.fonts = v;
    } else if (a.size() > 1 && a[0] == '-') {
      *err = "unknown option '" + a + "' with --serve";
      return false;
    } else if (!dirGiven) {
      o.dir = a;
      dirGiven = true;
    } else {
      *err = "--serve takes one directory";
      return false;
    }
  }
  return true;
}

}  // namespace plexbar
