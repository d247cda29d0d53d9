#include "platform/run_error.h"

#include <cstdio>

void runtimeErrorStop(const IoStatus& status, ErrorSite site) {
  site.offset = static_cast<uint16_t>(site.offset + static_cast<int>(status.op));
  throw RuntimeError{status.code, site};
}

void runtimeErrorStop(int code, ErrorSite site) { throw RuntimeError{code, site}; }

std::string runtimeErrorMessage(Build build, const RuntimeError& error) {
  char buf[64];
  if (build == Build::Dos)
    snprintf(buf, sizeof buf, "Runtime error %03d at %04X:%04X.\n", error.code, error.site.segment,
             error.site.offset);
  else
    snprintf(buf, sizeof buf, "Runtime error %5d at %04X:%04X.", error.code, error.site.segment,
             error.site.offset);
  return buf;
}
