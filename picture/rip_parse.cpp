/*
 * Turns received bytes into RIP commands and a list of problems. parseRip goes through the bytes
 * once, undoing escapes and joining continued lines, and collects one RawCommand at a time; when
 * that command ends, decode looks up its shape and reads its parameters by fixed widths. A known
 * command that does not fit its shape is dropped and leaves a problem, while an unknown one is
 * kept with its parameters undecoded. Parsing goes on after any problem.
 */
#include "picture/rip_parse.h"

#include <cstdio>
#include <optional>

namespace plexbar {

namespace {

// Base 36 with capitals alone: 'F' is 15 and 'Z' 35, but 'f' gives -1.
int megaDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

std::string shown(char c) {
  // Unsigned, so that a byte such as 0xE9 prints as 0xE9 and not sign-extended.
  uint8_t b = static_cast<uint8_t>(c);
  if (b < 0x20 || b >= 0x7F) {
    char s[8];
    snprintf(s, sizeof s, "0x%02X", b);
    return s;
  }
  return std::string("'") + c + "'";
}

// The pointer stays good after the call because the table is static and const.
const RipCommandShape* shapeOf(const std::string& name) {
  for (const RipCommandShape& shape : ripCommandShapes())
    if (name == shape.name) return &shape;
  return nullptr;
}

// Of several bad escapes in one command, the first is the one remembered.
struct RawCommand {
  uint32_t offset;
  std::string body;  // name and parameters, escapes undone
  bool badEscape = false;
  uint32_t badEscapeAt = 0;
};

void decode(RawCommand raw, RipStream& stream) {
  RipCommand command;
  command.offset = raw.offset;
  // Holds `command` by reference, so messages show the name that is filled in further down.
  auto problem = [&](const std::string& message) {
    stream.problems.push_back({raw.offset, "RIP command |" + command.name + ": " + message});
  };
  // Must come before body[0] is looked at. "||" gives such a body for its first bar.
  if (raw.body.empty()) {
    stream.problems.push_back({raw.offset, "an empty RIP command"});
    return;
  }
  // A digit 1 to 9 is a level and takes the next character into the name: "1U0U" is named "1U",
  // "c0F" is named "c". A digit standing alone is itself the name.
  size_t nameLength = raw.body[0] >= '1' && raw.body[0] <= '9' && raw.body.size() > 1 ? 2 : 1;
  command.name = raw.body.substr(0, nameLength);
  std::string args = raw.body.substr(nameLength);
  // Reported, but the command is still decoded.
  if (raw.badEscape)
    stream.problems.push_back({raw.badEscapeAt, "a backslash that escapes none of \\ | !"});

  const RipCommandShape* shape = shapeOf(command.name);
  if (!shape) {
    command.text = args;
    stream.commands.push_back(command);
    return;
  }
  command.known = true;
  size_t at = 0;
  for (const auto& [field, digits] : shape->fields) {
    // Checks the whole field before a digit of it is read: "W0" has one character where the mode
    // needs two, so it is dropped.
    if (at + static_cast<size_t>(digits) > args.size()) {
      problem(std::string("cut short at its ") + field + " (" + std::to_string(args.size()) +
              " parameter characters)");
      return;
    }
    int value = 0;
    for (int i = 0; i < digits; ++i) {
      int d = megaDigit(args[at + static_cast<size_t>(i)]);
      if (d < 0) {
        problem(shown(args[at + static_cast<size_t>(i)]) + " in its " + field +
                " is not a MegaNum digit");
        return;
      }
      // "HR" is 17 * 36 + 27 = 639, the last column of a 640-pixel screen.
      value = value * 36 + d;
    }
    command.numbers.push_back(value);
    at += static_cast<size_t>(digits);
  }
  if (shape->text) {
    command.text = args.substr(at);
  } else if (at < args.size()) {
    problem(std::to_string(args.size() - at) + " characters more than its parameters");
    return;
  }
  if (command.name == "1U") {
    size_t first = command.text.find("<>");
    // Without a first "<>" there is no search for a second, as npos + 2 would wrap round to the
    // start of the text.
    size_t second = first == std::string::npos ? first : command.text.find("<>", first + 2);
    if (second == std::string::npos) {
      problem("its text is not icon<>label<>host command");
      return;
    }
    // "MAIL<>Read mail<>R" gives MAIL, Read mail and R. Parts may be empty, and a further "<>"
    // stays in the host command.
    command.icon = command.text.substr(0, first);
    command.label = command.text.substr(first + 2, second - first - 2);
    command.hostCommand = command.text.substr(second + 2);
  }
  stream.commands.push_back(command);
}

}  // namespace

const std::vector<RipCommandShape>& ripCommandShapes() {
  static const std::vector<RipCommandShape> shapes = {
      {"Y", "font style", {{"font", 2}, {"direction", 2}, {"size", 2}, {"reserved", 2}}, false},
      {"W", "write mode", {{"mode", 2}}, false},
      {"=", "line style", {{"style", 2}, {"pattern", 4}, {"thickness", 2}}, false},
      {"c", "colour", {{"colour", 2}}, false},
      {"@", "text at", {{"x", 2}, {"y", 2}}, true},
      {"w",
       "text window",
       {{"x0", 2}, {"y0", 2}, {"x1", 2}, {"y1", 2}, {"wrap", 1}, {"size", 1}},
       false},
      {"*", "reset windows", {}, false},
      {"#", "end of scene", {}, false},
      {"1K", "kill mouse fields", {}, false},
      {"1U",
       "button",
       {{"x0", 2}, {"y0", 2}, {"x1", 2}, {"y1", 2}, {"hot key", 2}, {"flags", 1}, {"reserved", 1}},
       true},
      {"1B",
       "button style",
       {{"width", 2},
        {"height", 2},
        {"orientation", 2},
        {"flags", 4},
        {"bevel size", 2},
        {"label colour", 2},
        {"label back colour", 2},
        {"bright colour", 2},
        {"dark colour", 2},
        {"surface colour", 2},
        {"group", 2},
        {"flags2", 2},
        {"underline colour", 2},
        {"corner colour", 2},
        {"reserved", 6}},
       false},
      {"1\x1B", "query", {{"mode", 1}, {"reserved", 3}}, true},
  };
  return shapes;
}

RipStream parseRip(std::string_view received, const std::vector<uint32_t>& from) {
  RipStream stream;
  // Where `from` is too short, or empty, a byte's index stands for its offset.
  auto offsetOf = [&](size_t i) { return i < from.size() ? from[i] : static_cast<uint32_t>(i); };
  // The command being read; a plain value with a flag keeps GCC 12 from
  // a false maybe-uninitialized warning about an optional here.
  RawCommand current{};
  bool open = false;
  // Does nothing when no command is open, so every place that may end a command can call it.
  auto finish = [&] {
    if (open) decode(current, stream);
    open = false;
  };
  bool lineStart = true, ripLine = false;
  size_t i = 0;
  while (i < received.size()) {
    char c = received[i];
    // Just the pair CR LF ends a line; a lone CR or LF is taken as an ordinary character.
    if (c == '\r' && i + 1 < received.size() && received[i + 1] == '\n') {
      finish();
      lineStart = true;
      i += 2;
      continue;
    }
    if (lineStart) {
      lineStart = false;
      ripLine = c == '!';
      if (!ripLine) {
        size_t end = received.find("\r\n", i);
        if (end == std::string_view::npos) end = received.size();
        stream.problems.push_back(
            {offsetOf(i), "text outside any RIP command: \"" +
                              std::string(received.substr(i, std::min<size_t>(end - i, 40))) +
                              "\""});
        // Stops at the CR LF rather than after it, so that the next round sees the line end and
        // sets lineStart again.
        i = end;
        continue;
      }
    }
    if (c == '\\') {
      // lineStart stays false, so the continuing line needs no '!' and its characters join the
      // open command.
      if (received.substr(i + 1, 2) == "\r\n") {
        i += 3;  // the line goes on
        continue;
      }
      // A backslash that is the very last byte has nothing to escape and is handled below like any
      // other character.
      if (i + 1 < received.size()) {
        char next = received[i + 1];
        if (open) {
          if (next != '\\' && next != '|' && next != '!' && !current.badEscape) {
            current.badEscape = true;
            current.badEscapeAt = offsetOf(i);
          }
          // Added here, past the tests below, so that an escaped '|' or '!' neither ends nor
          // starts a command. Another character is kept too, without its backslash.
          current.body.push_back(next);
        }
        i += 2;
        continue;
      }
    }
    if (c == '!') {
      finish();
    } else if (c == '|') {
      finish();
      current = RawCommand{offsetOf(i), "", false, 0};
      open = true;
    } else if (open) {
      current.body.push_back(c);
    } else {
      stream.problems.push_back({offsetOf(i), "a character outside any RIP command: " + shown(c)});
      // From the next byte on: the stray one may itself be a lone CR.
      size_t end = received.find_first_of("!|\r", i + 1);
      i = end == std::string_view::npos ? received.size() : end;
      continue;
    }
    ++i;
  }
  // The last command may end with the input instead of a CR LF.
  finish();
  return stream;
}

}  // namespace plexbar
