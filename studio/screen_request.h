#pragma once
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "config/levels.h"

namespace plexbar {

// A caller whose screen the page asks for.
struct ScreenAsked {
  int level = Level::NORMAL;
  std::string help = kNovice;
  std::string keys;
  bool rip = false;
  bool picture = false;  // a text screen's PNG as well as its cells
};

// A screen request as its text comes in a query: the numbers as written,
// "1" for true.
struct ScreenQuery {
  std::string level, help, keys, rip, picture;
};

// The most callers one request may ask for.
constexpr size_t kMostCallersAtOnce = 64;

// Each of these fills `asked` and returns "", or returns why the request is
// refused (a 400 for the page).
//   A query: level=2&help=NOVICE&keys=AB&rip=1&picture=1.
std::string screenFromQuery(const ScreenQuery& query, ScreenAsked* asked);
//   The caller in focus that comes with a preview: {"level":2, "help":"NOVICE",
//   "keys":"AB", "rip":true}, each optional, each of its JSON type.
std::string screenFromJson(const nlohmann::json& focus, ScreenAsked* asked);
//   Many callers, "LEVEL:HELP:RIP,...", all holding `keys`.
std::string screensFromList(std::string_view list, const std::string& keys,
                            std::vector<ScreenAsked>* asked);

// A whole decimal number, nothing before or after it (no sign for an
// unsigned one, no space, no "+"); nullopt otherwise or when out of range.
template <typename Number>
std::optional<Number> wholeNumber(std::string_view text);

template <typename Number>
std::optional<Number> wholeNumber(std::string_view text) {
  Number n{};
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, n);
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  return n;
}

}  // namespace plexbar
