#include "text/text_renderer.h"

std::optional<size_t> renderTextMenus(CompiledMenu&, Settings&, std::string&, bool) {
  // Drawing comes with the text renderer proper.
  return std::nullopt;
}
