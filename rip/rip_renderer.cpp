#include "rip/rip_renderer.h"

RipOutcome renderRipMenus(FileSystem&, Console&, CompiledMenu&, const Settings&, std::string&,
                          std::optional<size_t>) {
  // Drawing comes with the RIP renderer proper.
  return {};
}
