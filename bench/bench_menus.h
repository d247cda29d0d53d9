#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plexbar {

// One option record as the host's menu compiler writes it.
struct BenchOption {
  uint16_t command = 0;
  int16_t minPriv = 0;
  uint32_t keys = 0;
  uint16_t flags = 0;
  std::string text;
};

struct BenchMenu {
  uint16_t headerType = 0;
  std::string title;
  std::vector<BenchOption> options;
};

// The .MNU bytes of `menu`.
std::string compiledMenuBytes(const BenchMenu& menu);

enum class BenchSize { Small, Medium, Large };

// Everything one generation reads: the menu file, the configuration file
// (none when empty) and the icon files its ICONFILE lines name.
struct BenchCase {
  std::string name;  // the command-line argument, e.g. "LARGE"
  int options = 0;
  std::string menuBytes;
  std::string configuration;
  std::vector<std::string> iconFiles;
};

// small: 10 plain options, built-in settings. medium: 60 options with keys,
// icons, hidden options, several help levels and a level without a menu.
// large: the medium mix with as many options (at most 255) as keep the text
// part under the host's 100000-byte jump limit.
BenchCase benchCase(BenchSize size);

}  // namespace plexbar
