/*
 * Serves the page's files from a table compiled into the program, with a media type chosen by the
 * name's ending.
 */
#include "studio/page_files.h"

namespace plexbar {

namespace {

struct EmbeddedFile {
  const char* name;
  const char* bytes;
  size_t size;
};

#include "studio_page_data.inc"

// Endings are compared with case, so "A.JS" falls through to the general binary type.
std::string mediaTypeOf(const std::string& name) {
  auto endsWith = [&](const std::string& suffix) {
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  if (endsWith(".html")) return "text/html; charset=utf-8";
  if (endsWith(".css")) return "text/css; charset=utf-8";
  if (endsWith(".js")) return "text/javascript; charset=utf-8";
  return "application/octet-stream";
}

}  // namespace

std::optional<PageFile> pageFile(const std::string& name) {
  // The returned view points at the embedded bytes without copying them; an unknown name gives
  // nullopt.
  for (const EmbeddedFile& file : kPageFiles)
    if (name == file.name)
      return PageFile{std::string_view(file.bytes, file.size), mediaTypeOf(name)};
  return std::nullopt;
}

}  // namespace plexbar
