#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace plexbar {

// A file of the studio's page, built into the program.
struct PageFile {
  std::string_view bytes;
  std::string mediaType;
};

// The page's file called `name` ("index.html", "studio.js"), nullopt when
// there is none: names are looked up, never opened.
std::optional<PageFile> pageFile(const std::string& name);

}  // namespace plexbar
