/*
 * Walks a display file with one offset, `at`, the way the host would for a given caller, and
 * collects both the bytes sent to the terminal and the route taken. At a line start it evaluates
 * the tests there and skips the line if one fails; otherwise it goes through the line item by
 * item, delivering text and acting on host codes. A jump moves the offset and counts as a new line
 * start. The helpers return false with `err` set when the file is malformed or cut short, and that
 * ends the reading at once.
 */
#include "reader/host_reader.h"

#include <cstdio>
#include <numeric>
#include <set>

#include "menu/key_letters.h"
#include "platform/run_error.h"
#include "reader/avatar.h"

namespace plexbar {

namespace {

constexpr uint8_t kLevelTest = 0x10;
constexpr uint8_t kHostTest = 0x17;
constexpr uint8_t kHostCode = 0x0F;
constexpr uint8_t kSectionStart = 0x0B;
constexpr size_t kJumpLength = 7;  // 0x0F 'V' and five digits

// A refusal names the byte where the reading stopped.
bool refuse(size_t at, const std::string& what, std::string* err) {
  *err = "byte " + std::to_string(at) + ": " + what;
  // The constant false lets callers report and leave in one return statement.
  return false;
}

// `at` is where the unfinished item starts, so the message points there and not at the end of the
// file.
bool endsInside(size_t at, const std::string& what, std::string* err) {
  return refuse(at, "the file ends inside " + what + "; it is cut short", err);
}

// A byte that starts no code and no line end reaches the terminal as it is.
bool plainByte(char c) {
  uint8_t b = static_cast<uint8_t>(c);
  // kLevelTest is not in this list: 0x10 opens a test only at a line start, and elsewhere it is
  // delivered like text. A lone '\r' is not plain either, so that the loops stop at it and check
  // for a line end.
  return b != '\r' && b != kSectionStart && b != kHostCode && b != kHostTest &&
         b != kAvatarCommand && b != kAvatarRepeat;
}

bool lineEndAt(std::string_view f, size_t at) {
  return at + 1 < f.size() && f[at] == '\r' && f[at + 1] == '\n';
}

// Its words point into the file or at constants: most lines behind tests are
// only counted, and their descriptions are never made.
struct Test {
  std::string_view kind;  // "level test", "help test", "key test"
  std::string_view what;  // the level, help level or keys tested
  bool holds = false;
  // It covers the whole test, with the closing blank of a key test, so adding it to the offset
  // leads to the next test or the line's content.
  size_t length = 0;  // 0: no test starts here
  std::string description() const { return std::string(kind) + " " + std::string(what); }
};

// The test at `at`, if one starts there.
bool testAt(std::string_view f, size_t at, const Caller& caller, Test* test, std::string* err) {
  *test = Test{};
  // Returning true does not mean that a test was found: the caller must look at the length, which
  // stays 0 when none starts here. False means a malformed test. `at` must lie inside the file.
  uint8_t b = static_cast<uint8_t>(f[at]);
  if (b == kLevelTest && at + 1 < f.size() && f[at + 1] == 'Q') {
    if (at + 2 >= f.size()) return endsInside(at, "a level test", err);
    std::optional<int> level = levelOfLetter(f[at + 2]);
    if (!level)
      return refuse(at, std::string("level test with the unknown letter '") + f[at + 2] + "'", err);
    *test = Test{"level test", levelName(*level), caller.level == *level, 3};
    return true;
  }
  if (b != kHostTest || at + 1 >= f.size()) return true;
  if (f[at + 1] == 'H') {
    if (at + 2 >= f.size()) return endsInside(at, "a help test", err);
    std::string_view help;
    switch (f[at + 2]) {
      case 'N': help = kNovice; break;
      case 'R': help = kRegular; break;
      case 'E': help = kExpert; break;
      default:
        return refuse(at, std::string("help test with the unknown letter '") + f[at + 2] + "'",
                      err);
    }
    *test = Test{"help test", help, caller.help == help, 3};
    return true;
  }
  if (f[at + 1] == 'k') {
    if (at + 2 >= f.size()) return endsInside(at, "a key test", err);
    if (f[at + 2] != 'I') return refuse(at, "a key test without its 'I'", err);
    // The letters run up to a blank. In 0x17 "kIAB " the blank is at `at` + 5, so the length is 6.
    size_t end = at + 3;
    bool holds = true;
    while (end < f.size() && f[end] != ' ') {
      if (std::string_view(kKeyLetters).find(f[end]) == std::string::npos)
        return refuse(
            end, "a key test holding a byte that names no key; its closing blank may be missing",
            err);
      // One missing key makes the whole test fail, but the loop goes on, because the end of the
      // test is still needed.
      if (caller.keys.find(f[end]) == std::string::npos) holds = false;
      ++end;
    }
    if (end == f.size()) return endsInside(at, "a key test", err);
    *test = Test{"key test", f.substr(at + 3, end - at - 3), holds, end + 1 - at};
  }
  // A 0x17 with some other second byte is no test; it is left for itemLength.
  return true;
}

// Expects 0x0F 'V' at `at`. Five digits give at most 99999, so the sum cannot overflow. Whether
// the target lies inside the file is checked only when the jump is taken.
bool jumpTarget(std::string_view f, size_t at, uint32_t* target, std::string* err) {
  if (at + kJumpLength > f.size()) return endsInside(at, "a jump", err);
  *target = 0;
  for (size_t i = at + 2; i < at + kJumpLength; ++i) {
    if (f[i] < '0' || f[i] > '9')
      return refuse(at, "a jump whose five digits are not all digits", err);
    *target = *target * 10 + static_cast<uint32_t>(f[i] - '0');
  }
  return true;
}

// The length of the code or character at `at` inside a line.
bool itemLength(std::string_view f, size_t at, size_t* length, std::string* err) {
  // On success the length is at least 1, so the loops that add it to their offset always move on.
  uint8_t b = static_cast<uint8_t>(f[at]);
  *length = 1;
  if (b == kAvatarCommand || b == kAvatarRepeat) {
    *length = avatarCodeLength(f, at);
    if (*length == 0) return endsInside(at, "an AVATAR code", err);
  } else if (b == kHostTest && at + 1 < f.size() && (f[at + 1] == 0x0D || f[at + 1] == 0x06)) {
    // The second byte may be 0x0D. Stepping over all three bytes at once keeps it from being read
    // as the start of a line end.
    if (at + 2 >= f.size()) return endsInside(at, "a host text code", err);
    *length = 3;
  }
  return true;
}

struct LineScan {
  size_t end;  // past its line end, or the end of the file
  // Only the first jump on the line is kept, and likewise the first alternative menu.
  std::optional<uint32_t> jump;
  std::optional<std::string> alternative;
};

// Looks along a line without acting on it, for a skipped line's route entry.
bool scanLine(std::string_view f, size_t at, LineScan* scan, std::string* err) {
  *scan = LineScan{f.size(), std::nullopt, std::nullopt};
  while (at < f.size()) {
    // Plain bytes are passed first, since none of them can start a code or a line end.
    if (plainByte(f[at])) {
      ++at;
      continue;
    }
    if (lineEndAt(f, at)) {
      scan->end = at + 2;
      return true;
    }
    if (static_cast<uint8_t>(f[at]) == kHostCode && at + 1 < f.size()) {
      if (f[at + 1] == 'V' && !scan->jump) {
        uint32_t target = 0;
        if (!jumpTarget(f, at, &target, err)) return false;
        scan->jump = target;
      }
      if (f[at + 1] == 'S' && !scan->alternative) {
        size_t end = f.find("\r\n", at);
        if (end == std::string_view::npos) end = f.size();
        scan->alternative = std::string(f.substr(at + 2, end - at - 2));
      }
      // A jump is passed in one step of seven bytes, also when an earlier one is already recorded.
      if (f[at + 1] == 'V') {
        at += kJumpLength;
        continue;
      }
    }
    // Codes are passed with their parameters. In 0x19 ' ' 0x0D 0x0A the 0x0D is a repeat count,
    // and a plain search for "\r\n" would end the line there.
    size_t length = 0;
    if (!itemLength(f, at, &length, err)) return false;
    at += length;
  }
  // Without a line end, `end` keeps the file size it was given at the start.
  return true;
}

RouteStep stepAt(StepKind kind, size_t at) {
  RouteStep step;
  step.kind = kind;
  step.offset = static_cast<uint32_t>(at);
  return step;
}

bool endsWithRipEndOfScene(std::string_view received) {
  static constexpr std::string_view kEnd = "!|#|#|#";
  // Line ends after the closing mark do not count, so the mark may stand on a line of its own.
  while (!received.empty() && (received.back() == '\n' || received.back() == '\r'))
    received.remove_suffix(1);
  return received.size() >= kEnd.size() && received.substr(received.size() - kEnd.size()) == kEnd;
}

}  // namespace

// Inverts conditionLetter by trying the levels of kDrawnLevels in turn; a level outside that list
// is never returned.
std::optional<int> levelOfLetter(char letter) {
  for (int level : kDrawnLevels)
    if (conditionLetter(level) == letter) return level;
  return std::nullopt;
}

// After a refusal the result still holds what was read up to that point, so callers must go by the
// return value.
bool readDisplayFile(std::string_view f, const Caller& caller, Reading* result, std::string* err) {
  Reading& reading = *result;
  // A reading passed in again keeps its buffers: one caller after another
  // reads the same file without allocating them anew.
  std::string received = std::move(reading.received);
  std::vector<uint32_t> from = std::move(reading.from);
  received.clear();
  from.clear();
  // Resets the remaining fields, so no section, count or menu name of the last caller survives.
  reading = Reading{};
  reading.received = std::move(received);
  reading.from = std::move(from);
  // The reading starts at byte 0, so a jump to 0 is a loop the first time it is taken.
  std::set<uint32_t> entered{0};
  std::vector<uint32_t> jumps;  // for the loop message
  size_t at = 0;
  bool lineStart = true;

  // No byte is delivered twice: a reading never enters a place twice.
  reading.received.reserve(f.size());
  reading.from.reserve(f.size());
  // Keeps `received` and `from` equally long. Three bytes delivered from offset 20 add 20, 21 and
  // 22.
  auto deliver = [&](size_t from, size_t length) {
    reading.received.append(f.substr(from, length));
    size_t old = reading.from.size();
    reading.from.resize(old + length);
    std::iota(reading.from.begin() + static_cast<std::ptrdiff_t>(old), reading.from.end(),
              static_cast<uint32_t>(from));
  };
  auto passSectionStart = [&] {
    // The step must be recorded before the offset moves on, as it names the byte itself.
    reading.route.push_back(stepAt(StepKind::SectionStart, at));
    reading.section = static_cast<uint32_t>(at);
    ++at;
  };

  std::vector<Test> tests;  // the current line's
  while (at < f.size()) {
    if (lineStart) {
      // Cleared first, so that the rest of the line is not searched for tests again.
      lineStart = false;
      while (at < f.size() && static_cast<uint8_t>(f[at]) == kSectionStart) passSectionStart();
      size_t lineAt = at;
      bool held = true;
      tests.clear();
      // Tests in a row must all hold. The loop does not stop at a failed one, because the route
      // lists them all and the offset must get past them.
      while (at < f.size()) {
        Test test;
        if (!testAt(f, at, caller, &test, err)) return false;
        if (test.length == 0) break;
        tests.push_back(test);
        held = held && test.holds;
        at += test.length;
      }
      if (tests.empty()) continue;
      LineScan scan;
      // Runs for lines that hold as well, so a code cut short is refused whichever way the tests
      // went.
      if (!scanLine(f, at, &scan, err)) return false;
      // Until a section start has been passed, tested lines belong to the dispatch header and are
      // all listed. Later only those with a jump or an alternative menu are; the others are just
      // counted.
      if (!reading.section || scan.jump || scan.alternative) {
        RouteStep step = stepAt(StepKind::TestedLine, lineAt);
        step.held = held;
        for (const Test& test : tests) step.tests.push_back(test.description());
        step.target = scan.jump;
        if (scan.alternative) step.text = *scan.alternative;
        reading.route.push_back(step);
      } else {
        ++(held ? reading.linesShown : reading.linesSkipped);
      }
      if (!held) {
        at = scan.end;
        lineStart = true;
      }
      // A line that holds goes on from behind its tests, so a jump on it is taken by the switch
      // below.
      continue;
    }

    uint8_t b = static_cast<uint8_t>(f[at]);
    if (lineEndAt(f, at)) {
      deliver(at, 2);
      at += 2;
      lineStart = true;
      continue;
    }
    if (b == kSectionStart) {
      passSectionStart();
      continue;
    }
    if (b != kHostCode) {
      size_t length = 0;
      if (plainByte(f[at])) {
        while (at + length < f.size() && plainByte(f[at + length])) ++length;
      } else if (!itemLength(f, at, &length, err)) {
        return false;
      }
      deliver(at, length);
      at += length;
      continue;
    }
    if (at + 1 >= f.size()) return endsInside(at, "a host code", err);
    switch (f[at + 1]) {
      case 'V': {
        uint32_t target = 0;
        if (!jumpTarget(f, at, &target, err)) return false;
        RouteStep jump = stepAt(StepKind::Jump, at);
        jump.target = target;
        jumps.push_back(target);
        // Must come before f[target] is read further down.
        if (target >= f.size())
          return refuse(at,
                        "a jump to byte " + std::to_string(target) +
                            ", beyond the end of the file (" + std::to_string(f.size()) + " bytes)",
                        err);
        // Each jump taken needs a target not entered before, so the reading cannot go round for
        // ever.
        if (!entered.insert(target).second) {
          std::string path = "0";
          for (uint32_t j : jumps) path += " -> " + std::to_string(j);
          return refuse(
              at,
              "a jump loop: the jump to byte " + std::to_string(target) +
                  " leads back where the reading has already been (" + path + ")" +
                  (target == 0 ? "; a jump left at 00000 points at the start of the file" : ""),
              err);
        }
        // Only a remark in the route: the reading goes on from there all the same.
        if (static_cast<uint8_t>(f[target]) != kSectionStart)
          jump.text = "the target is not a section start byte";
        reading.route.push_back(jump);
        at = target;
        // Tests at the target are evaluated as at the start of a line.
        lineStart = true;
        continue;
      }
      case 'Q':
        reading.route.push_back(stepAt(StepKind::EndOfDisplay, at));
        reading.end = DisplayEnd::EndOfDisplay;
        return true;
      case 'S': {
        size_t end = f.find("\r\n", at);
        if (end == std::string_view::npos) end = f.size();
        RouteStep note = stepAt(StepKind::AlternativeMenu, at);
        note.text = std::string(f.substr(at + 2, end - at - 2));
        reading.alternativeMenu = note.text;
        reading.route.push_back(note);
        reading.end = DisplayEnd::AlternativeMenu;
        return true;
      }
      case 'N': reading.route.push_back(stepAt(StepKind::NCode, at)); break;
      default: {
        RouteStep unknown = stepAt(StepKind::UnknownCode, at);
        char code[8];
        snprintf(code, sizeof code, "0F %02X", static_cast<uint8_t>(f[at + 1]));
        unknown.text = code;
        reading.route.push_back(unknown);
      }
    }
    // Reached by the N code and unknown codes only: two bytes are passed, and what follows is read
    // as usual.
    at += 2;
  }

  // Only the RIP section ends with the file; a text display ends with its code.
  if (!endsWithRipEndOfScene(reading.received))
    return refuse(f.size(), "the file ends before the end-of-display code; it is cut short", err);
  reading.route.push_back(stepAt(StepKind::EndOfFile, f.size()));
  reading.end = DisplayEnd::RipEndOfScene;
  return true;
}

}  // namespace plexbar
