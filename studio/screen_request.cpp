/*
 * Turns three textual forms of a screen request, a query, a JSON object and a comma-separated
 * list, into ScreenAsked values. Each entry point first parses its own form and reports a
 * malformed one in its own words. What parsed then goes through screenProblem, so the rules for
 * level, help and keys are the same whichever way a request came. The result is the refusal text,
 * empty on success.
 */
#include "studio/screen_request.h"

#include <algorithm>
#include <climits>

#include <nlohmann/json.hpp>

#include "menu/key_letters.h"

namespace plexbar {

namespace {

// Why the caller cannot be drawn; "" when it can.
std::string screenProblem(const ScreenAsked& asked) {
  bool levelKnown = false;
  // The level has to match an entry of kDrawnLevels, as the drawn levels are no plain range: 10
  // can pass while 9 is refused.
  for (int drawn : kDrawnLevels) levelKnown = levelKnown || drawn == asked.level;
  if (!levelKnown) return "no such privilege level";
  if (asked.help != kNovice && asked.help != kRegular && asked.help != kExpert)
    return "no such help level";
  // Empty keys pass, since find_first_not_of then finds nothing. Too many keys get the same
  // message as a wrong letter.
  if (asked.keys.size() > 32 || asked.keys.find_first_not_of(kKeyLetters) != std::string::npos)
    return "keys are 1-8 and A-X";
  return "";
}

}  // namespace

std::string screenFromQuery(const ScreenQuery& query, ScreenAsked* asked) {
  std::optional<int> level = wholeNumber<int>(query.level);
  if (!level) return "level and preview must be numbers";
  asked->level = *level;
  asked->help = query.help;
  asked->keys = query.keys;
  asked->rip = query.rip == "1";
  asked->picture = query.picture == "1";
  // The fields are stored before this check, so after a refusal here `asked` holds the refused
  // values.
  return screenProblem(*asked);
}

std::string screenFromJson(const nlohmann::json& focus, ScreenAsked* asked) {
  const std::string wrongType =
      "the caller in focus has a number for level, text for help and keys, and true or false "
      "for rip";
  if (!focus.is_object()) return wrongType;
  // A field that is absent leaves the value `asked` came with, which for a fresh ScreenAsked is
  // its default.
  if (auto it = focus.find("level"); it != focus.end()) {
    if (!it->is_number_integer()) return wrongType;
    // Beyond int's range is no level either.
    int64_t level = it->is_number_unsigned()
                        ? static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), INT64_MAX))
                        : it->get<int64_t>();
    // A plain cast could wrap onto a real level: 4294967298 is 2^32 + 2 and would become 2.
    // INT_MIN stands in for whatever does not fit, and screenProblem refuses it.
    asked->level = level >= INT_MIN && level <= INT_MAX ? static_cast<int>(level) : INT_MIN;
  }
  for (auto [name, text] : {std::pair{"help", &asked->help}, std::pair{"keys", &asked->keys}})
    if (auto it = focus.find(name); it != focus.end()) {
      if (!it->is_string()) return wrongType;
      *text = it->get<std::string>();
    }
  if (auto it = focus.find("rip"); it != focus.end()) {
    if (!it->is_boolean()) return wrongType;
    asked->rip = it->get<bool>();
  }
  return screenProblem(*asked);
}

std::string screensFromList(std::string_view list, const std::string& keys,
                            std::vector<ScreenAsked>* asked) {
  const std::string malformed = "callers are LEVEL:HELP:RIP,... and preview a number";
  asked->clear();
  for (size_t at = 0; at < list.size();) {
    // Without a further comma, find gives npos and min turns it into the list's end. A trailing
    // comma leaves `at` at the size, so no empty caller follows it.
    size_t end = std::min(list.find(',', at), list.size());
    std::string_view one = list.substr(at, end - at);
    // The first and last colons bound the help text, so "2:NO:VICE:0" yields the help "NO:VICE",
    // which is refused later as a help level and not as malformed.
    size_t colon1 = one.find(':'), colon2 = one.rfind(':');
    if (colon1 == std::string_view::npos || colon1 == colon2) return malformed;
    std::optional<int> level = wholeNumber<int>(one.substr(0, colon1));
    if (!level) return malformed;
    ScreenAsked caller;
    caller.level = *level;
    caller.help = std::string(one.substr(colon1 + 1, colon2 - colon1 - 1));
    caller.rip = one.substr(colon2 + 1) == "1";
    caller.keys = keys;
    asked->push_back(caller);
    at = end + 1;
  }
  if (asked->size() > kMostCallersAtOnce) return "at most 64 callers at once";
  for (const ScreenAsked& caller : *asked)
    if (std::string problem = screenProblem(caller); !problem.empty()) return problem;
  return "";
}

}  // namespace plexbar
