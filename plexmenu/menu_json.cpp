/*
 * Turns the JSON text of a menu into a MenuDescription and back. Reading goes over the text twice:
 * findJsonLines refuses bad syntax, deep nesting and repeated fields and notes the lines, then
 * json::parse builds the value that the read functions check field by field. They share a Reader,
 * whose fail() looks up the line and returns false, so the first problem travels straight up to
 * the caller. Whether there is a string area must be known before the title and options are read,
 * because it changes their rules. Writing leaves out the rarer fields when they hold their
 * defaults, which reading fills in again.
 */
#include "plexmenu/menu_json.h"

#include <cstdio>
#include <cstring>
#include <set>

#include <nlohmann/json.hpp>

#include "config/group_letters.h"
#include "config/levels.h"
#include "menu/key_letters.h"
#include "platform/cp437.h"
#include "platform/upper_case.h"

namespace plexbar {

namespace {

using json = nlohmann::json;

// Reading one JSON text: where its values stand, and the first problem met.
struct Reader {
  const JsonLines& lines;
  JsonProblem* problem;

  // Drops the last part of the path until a recorded one is found: for an absent
  // "/options/0/level" it gives the line of "/options/0". A path must be empty or start with '/',
  // or the erase would throw.
  int lineOf(std::string path) const {
    for (;;) {
      auto it = lines.find(path);
      if (it != lines.end() || path.empty()) return it == lines.end() ? 1 : it->second;
      path.erase(path.rfind('/'));
    }
  }
  // Returns false in every case, so that a caller can report and give up in one statement.
  bool fail(const std::string& path, const std::string& message) {
    *problem = {lineOf(path), message};
    return false;
  }
};

// Where a problem is reported: the JSON pointer and the words before it.
struct Field {
  std::string path;
  std::string owner;  // "option 3: " or ""
  std::string name;
  std::string describe() const { return owner + "\"" + name + "\""; }
  // The owner is passed on unchanged, so a field of the third option is still described as option
  // 3: "level".
  Field child(const std::string& key) const { return {path + "/" + key, owner, key}; }
};

// Must pass before fields are read: the operator[] of a const json object may not be used with an
// absent key.
bool checkFields(Reader& r, const json& object, const Field& where,
                 const std::set<std::string>& known, const std::set<std::string>& required) {
  if (!object.is_object()) return r.fail(where.path, where.owner + "expected an object {…}");
  // Unknown fields come before missing ones, so a misspelt "txt" is reported by that name and not
  // as a missing "text". Of several unknown fields the first in key order is named, since json
  // keeps its keys sorted.
  for (const auto& [key, value] : object.items()) {
    if (!known.count(key))
      return r.fail(where.path + "/" + key, where.owner + "unknown field " + quotedExcerpt(key));
  }
  for (const std::string& key : required) {
    if (!object.contains(key))
      return r.fail(where.path, where.owner + "\"" + key + "\" is missing");
  }
  return true;
}

// The range must include 0, as low is not tested for unsigned values. A fraction such as 1.0 is
// refused even though its value is whole.
bool readWhole(Reader& r, const json& v, const Field& f, long long low, long long high,
               long long* out) {
  // The parser stores numbers without a minus sign as unsigned. Comparing them as unsigned keeps a
  // value above the long long range from wrapping to a negative one that would pass.
  bool fits =
      v.is_number_unsigned()
          ? v.get<unsigned long long>() <= static_cast<unsigned long long>(high)
          : v.is_number_integer() && v.get<long long>() >= low && v.get<long long>() <= high;
  if (!fits)
    return r.fail(f.path, f.describe() + " must be a whole number from " + std::to_string(low) +
                              " to " + std::to_string(high));
  *out = v.get<long long>();
  return true;
}

// A string of the string area may hold zero bytes; a text no zero byte, and
// no more than 255 bytes unless it only mirrors an explicit string area.
bool readText(Reader& r, const json& v, const Field& f, bool zeroAllowed, bool anyLength,
              std::string* out) {
  if (!v.is_string()) return r.fail(f.path, f.describe() + " must be a string");
  uint32_t missing = 0;
  // The parser has already refused invalid UTF-8, so a failure here means a character with no code
  // page 437 byte.
  if (!cp437FromUtf8(v.get<std::string>(), out, &missing)) {
    char cp[16];
    snprintf(cp, sizeof cp, "U+%04X", missing);
    return r.fail(f.path,
                  f.describe() + " holds the character " + cp + ", which code page 437 lacks");
  }
  if (!zeroAllowed && out->find('\0') != std::string::npos)
    return r.fail(f.path, f.describe() + " holds a zero byte, which would end it");
  // The limit counts converted bytes: "é" takes two bytes in the JSON text but one here.
  if (!anyLength && out->size() > kMaxTextBytes)
    return r.fail(f.path, f.describe() + " is " + std::to_string(out->size()) +
                              " bytes long; at most 255 fit");
  return true;
}

bool readType(Reader& r, const json& v, const Field& f, uint16_t* type) {
  if (v.is_string()) {
    std::string letter = plainUpper(v.get<std::string>());
    // The index of the matching name is the number stored in the file. A number in quotes, such as
    // "7", is taken as a name and refused.
    for (uint16_t t = 0; t < kColorGroups; ++t) {
      if (letter == kGroupLetters[t]) {
        *type = t;
        return true;
      }
    }
    return r.fail(f.path, "unknown header type \"" + v.get<std::string>() +
                              "\"; use N, M, F, C, CH or a number from 0 to 65535");
  }
  long long n;
  if (!readWhole(r, v, f, 0, 65535, &n)) return false;
  *type = static_cast<uint16_t>(n);
  return true;
}

bool readLevel(Reader& r, const json& v, const Field& f, int16_t* level) {
  if (v.is_string()) {
    std::string name = plainUpper(v.get<std::string>());
    for (int l = kLowestLevel; l <= kHighestLevel; ++l) {
      // Levels without a name give an empty string; without the first test, "level": "" would
      // match one of them.
      if (*levelName(l) && name == levelName(l)) {
        *level = static_cast<int16_t>(l);
        return true;
      }
    }
    return r.fail(
        f.path,
        f.owner + "unknown level name \"" + v.get<std::string>() +
            "\"; use TWIT, DISGRACE, LIMITED, NORMAL, WORTHY, PRIVIL, FAVORED, EXTRA, CLERK, "
            "ASSTSYSOP, SYSOP, HIDDEN or a number");
  }
  long long n;
  if (!readWhole(r, v, f, -32768, 32767, &n)) return false;
  *level = static_cast<int16_t>(n);
  return true;
}

bool readKeys(Reader& r, const json& v, const Field& f, uint32_t* keys) {
  if (!v.is_string())
    return r.fail(f.path, f.describe() + " must be a string of key letters such as \"1A\"");
  *keys = 0;
  for (char c : plainUpper(v.get<std::string>())) {
    // strchr also finds the terminator, so a zero character would otherwise count as a key past
    // the last letter.
    const char* at = c ? strchr(kKeyLetters, c) : nullptr;
    if (!at)
      return r.fail(f.path, f.owner + "unknown key \"" + std::string(1, c) + "\" in \"" +
                                v.get<std::string>() + "\"; the keys are 1 to 8 and A to X");
    *keys |= 1u << (at - kKeyLetters);
  }
  return true;
}

// Spaces may stand anywhere or be left out: "00 1F" and "001F" both give the bytes 0 and 31.
bool readUnused(Reader& r, const json& v, const Field& f, size_t count, std::string* bytes) {
  std::string digits;
  if (v.is_string()) {
    for (char c : v.get<std::string>())
      if (c != ' ') digits += c;
  }
  // Once the length and digits are checked, each pair is complete and stoi cannot throw.
  if (!v.is_string() || digits.size() != count * 2 ||
      digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return r.fail(f.path, f.describe() + " must be " + std::to_string(count) +
                              " bytes in hexadecimal, such as \"00 1F …\"");
  bytes->clear();
  for (size_t i = 0; i < digits.size(); i += 2)
    bytes->push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return true;
}

// Optional fields that are absent leave the defaults of *o as they are, so the caller passes a
// fresh one.
bool readOption(Reader& r, const json& v, const Field& where, bool explicitArea,
                OptionDescription* o) {
  if (!checkFields(r, v, where,
                   {"command", "level", "keys", "hidden", "text", "extraFlags", "unused", "offset"},
                   {"command", "level", "text"}))
    return false;
  long long n;
  if (!readWhole(r, v["command"], where.child("command"), 0, 65535, &n)) return false;
  o->command = static_cast<uint16_t>(n);
  if (!readLevel(r, v["level"], where.child("level"), &o->level)) return false;
  if (v.contains("keys") && !readKeys(r, v["keys"], where.child("keys"), &o->keys)) return false;
  if (v.contains("hidden")) {
    if (!v["hidden"].is_boolean())
      return r.fail(where.child("hidden").path,
                    where.child("hidden").describe() + " must be true or false");
    o->hidden = v["hidden"].get<bool>();
  }
  // With an explicit string area the length is not limited here; checkStringArea later compares
  // the text with the area.
  if (!readText(r, v["text"], where.child("text"), false, explicitArea, &o->text)) return false;
  if (v.contains("extraFlags")) {
    Field f = where.child("extraFlags");
    if (!readWhole(r, v["extraFlags"], f, 0, 65535, &n)) return false;
    // Bit 0 has its own field, so it can't be given twice with different values: 6 passes, 7 is
    // refused.
    if (n & 1)
      return r.fail(f.path, f.describe() + " must leave bit 0 clear; that bit is \"hidden\"");
    o->extraFlags = static_cast<uint16_t>(n);
  }
  if (v.contains("unused") &&
      !readUnused(r, v["unused"], where.child("unused"), kMenuRecordUnusedBytes, &o->unused))
    return false;
  // Offsets and string area come together or not at all. Without an area the offsets follow from
  // laying out the texts, and checkStringArea reads each offset without testing that it is set.
  if (v.contains("offset")) {
    if (!explicitArea)
      return r.fail(where.child("offset").path, where.owner + "\"offset\" needs a \"stringArea\"");
    if (!readWhole(r, v["offset"], where.child("offset"), 0, 65535, &n)) return false;
    o->offset = static_cast<uint16_t>(n);
  } else if (explicitArea) {
    return r.fail(
        where.path,
        where.owner + "\"offset\" is missing; with a \"stringArea\" every option needs one");
  }
  return true;
}

// An explicit string area must hold what the title and texts say.
bool checkStringArea(Reader& r, const MenuDescription& menu) {
  // Needs stringArea and the offset of each option to be set; readOption has seen to the offsets.
  const std::string& area = *menu.stringArea;
  const char* remedy =
      "; change both, or drop \"stringArea\" and the offsets to have the strings laid out anew";
  // In an area of a zero byte, "Main", a zero byte and "Quit", the title "Main" is at 1 and "Quit"
  // at 6.
  if (stringAt(area, 1) != menu.title)
    return r.fail("/title", "\"title\" is not the string at offset 1 of \"stringArea\"" +
                                std::string(remedy));
  for (size_t i = 0; i < menu.options.size(); ++i) {
    const OptionDescription& o = menu.options[i];
    // An offset beyond the area reads as an empty string, so it passes only with an empty text.
    if (stringAt(area, *o.offset) != o.text)
      return r.fail("/options/" + std::to_string(i) + "/text",
                    "option " + std::to_string(i + 1) + ": \"text\" is not the string at offset " +
                        std::to_string(*o.offset) + " of \"stringArea\"" + remedy);
  }
  return true;
}

// A JSON string of UTF-8 text: control characters and DEL escaped.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // As a signed char, a byte from 0x80 up would be negative and fall under the test for control
    // characters, breaking up UTF-8 sequences.
    auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b == 0x7F) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\u%04x", b);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string hexBytes(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    char buf[4];
    // Without the cast a negative char would be widened, and 0x80 would print as FFFFFF80 cut to
    // the buffer.
    snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(c));
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

}  // namespace

// On false, *menu may be untouched or partly filled and must not be used.
bool menuFromJson(const std::string& text, MenuDescription* menu, JsonProblem* problem) {
  JsonLines lines;
  if (!findJsonLines(text, &lines, problem)) return false;
  // The comment setting must be the same as in findJsonLines, so that both passes accept the same
  // text. Should this parse fail, it gives a discarded value, which checkFields refuses as not
  // being an object.
  json root = json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  Reader r{lines, problem};

  *menu = MenuDescription{};
  Field top{"", "", ""};
  if (!checkFields(r, root, top, {"type", "title", "unused", "options", "stringArea"},
                   {"type", "title", "options"}))
    return false;
  if (!readType(r, root["type"], top.child("type"), &menu->type)) return false;
  if (root.contains("stringArea")) {
    std::string area;
    // Zero bytes are allowed, as they separate the strings, and the area may be longer than a
    // single text.
    if (!readText(r, root["stringArea"], top.child("stringArea"), true, true, &area)) return false;
    menu->stringArea = area;
  }
  if (!readText(r, root["title"], top.child("title"), false, menu->stringArea.has_value(),
                &menu->title))
    return false;
  if (root.contains("unused") &&
      !readUnused(r, root["unused"], top.child("unused"), kMenuHeaderUnusedBytes, &menu->unused))
    return false;

  const json& options = root["options"];
  if (!options.is_array()) return r.fail("/options", "\"options\" must be a list [...]");
  // Index 255 is the 256th option, so the line reported is that of the first one too many.
  if (options.size() > static_cast<size_t>(kMaxOptions))
    return r.fail("/options/255", "more than 255 options (" + std::to_string(options.size()) +
                                      "); a menu holds at most 255");
  for (size_t i = 0; i < options.size(); ++i) {
    // Paths count options from 0, messages from 1.
    Field where{"/options/" + std::to_string(i), "option " + std::to_string(i + 1) + ": ", ""};
    // A new description each round keeps one option's optional fields from showing up in the next.
    OptionDescription o;
    if (!readOption(r, options[i], where, menu->stringArea.has_value(), &o)) return false;
    menu->options.push_back(o);
  }
  return !menu->stringArea || checkStringArea(r, *menu);
}

// Each option gets a line of its own, so a problem found when the text is read again points to a
// single option.
std::string menuToJson(const MenuDescription& menu) {
  std::string out = "{\n  \"type\": ";
  // Types without a letter are written as numbers; readType takes both forms.
  out += menu.type < kColorGroups ? quoted(kGroupLetters[menu.type]) : std::to_string(menu.type);
  out += ",\n  \"title\": " + quoted(cp437ToUtf8(menu.title));
  // All zero bytes is the default of a MenuDescription, so leaving the field out loses nothing.
  if (menu.unused.find_first_not_of('\0') != std::string::npos)
    out += ",\n  \"unused\": " + quoted(hexBytes(menu.unused));
  out += ",\n  \"options\": [";
  for (size_t i = 0; i < menu.options.size(); ++i) {
    const OptionDescription& o = menu.options[i];
    out += i ? ",\n    " : "\n    ";
    out += "{\"command\": " + std::to_string(o.command);
    // A level without a name has to go out as a number, since readLevel refuses an empty name.
    out += ", \"level\": " +
           (*levelName(o.level) ? quoted(levelName(o.level)) : std::to_string(o.level));
    out += ", \"keys\": " + quoted(keyLetters(o.keys));
    out += std::string(", \"hidden\": ") + (o.hidden ? "true" : "false");
    // Converted first, escaped second: quoted expects UTF-8.
    out += ", \"text\": " + quoted(cp437ToUtf8(o.text));
    if (o.extraFlags) out += ", \"extraFlags\": " + std::to_string(o.extraFlags);
    if (o.unused.find_first_not_of('\0') != std::string::npos)
      out += ", \"unused\": " + quoted(hexBytes(o.unused));
    if (o.offset) out += ", \"offset\": " + std::to_string(*o.offset);
    out += "}";
  }
  out += menu.options.empty() ? "]" : "\n  ]";
  // Written only when set; the options then carry the offsets that readOption demands beside it.
  if (menu.stringArea) out += ",\n  \"stringArea\": " + quoted(cp437ToUtf8(*menu.stringArea));
  return out + "\n}\n";
}

}  // namespace plexbar
