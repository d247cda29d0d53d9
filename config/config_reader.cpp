#include "config/config_reader.h"

#include <cstdint>

#include "config/keywords.h"
#include "platform/path_lookup.h"
#include "platform/run_error.h"
#include "platform/text_lines.h"
#include "platform/upper_case.h"

namespace {

constexpr ErrorSite kSiteReadConfiguration{0x0003, 0x0010};

constexpr size_t kMaxNoMenuName = 100;

// One line of the file, taken apart.
struct ConfigLine {
  std::string keyword;  // before the first blank (the whole line without one), upper case
  std::string value;    // the first word of the rest, before any ";", as written
  std::string upperValue;
  int32_t number = 0;  // 0 when the value is no number
  bool numberValid = false;
};

int digitValue(char c, int base) {
  int d = c >= '0' && c <= '9'   ? c - '0'
          : c >= 'A' && c <= 'F' ? c - 'A' + 10
          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                 : -1;
  return d < base ? d : -1;
}

// An optional sign, then decimal digits or "$" and hexadecimal digits; the
// value must fit a signed 32-bit number.
bool parseNumber(const std::string& token, int32_t* number) {
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  int base = 10;
  if (i < token.size() && token[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == token.size()) return false;
  int64_t magnitude = 0;
  for (; i < token.size(); ++i) {
    int digit = digitValue(token[i], base);
    if (digit < 0) return false;
    magnitude = magnitude * base + digit;
    if (magnitude > int64_t{INT32_MAX} + 1) return false;
  }
  int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) return false;
  *number = static_cast<int32_t>(value);
  return true;
}

ConfigLine splitLine(const std::string& text) {
  ConfigLine line;
  size_t blank = text.find(' ');
  std::string rest = text;
  if (blank == std::string::npos) {
    line.keyword = plainUpper(text);
  } else {
    line.keyword = plainUpper(text.substr(0, blank));
    rest = text.substr(blank + 1);
  }
  size_t start = rest.find_first_not_of(' ');
  std::string value = start == std::string::npos ? "" : rest.substr(start);
  value = value.substr(0, value.find(' '));
  line.value = value.substr(0, value.find(';'));
  line.upperValue = plainUpper(line.value);
  line.numberValid = parseNumber(line.value, &line.number);
  return line;
}

uint8_t low8(int64_t n) { return static_cast<uint8_t>(n & 0xFF); }

// The state of one reading: where it writes, and the foreground that every
// group's foreground line shares.
struct Reader {
  Console& console;
  Settings& settings;
  OutputSwitches& switches;
  uint8_t foreground = 0;
  size_t lineNumber = 0;

  void warn(const std::string& text) {
    console.error("plexbar: plexbars.cfg line " + std::to_string(lineNumber) + ": warning: " + text);
  }

  void textColour(const Keyword& k, int32_t n) {
    ColorGroup& group = settings.colorGroups[k.subject];
    uint8_t& background = settings.groupBackground[k.subject];
    switch (k.field) {
      case kOptBack: group.OPTBACK = setAttributeCode(low8(n)); break;
      case kLBack: group.LBACK = setAttributeCode(low8(n)); break;
      case kHeader: group.HEADER = setAttributeCode(low8(n)); break;
      case kLowShadow: group.LOWSHADOW = setAttributeCode(low8(n)); break;
      case kHighShadow:
        group.HIGHSHADOW = setAttributeCode(low8(n));
        group.HIGHSHADOWFG = setAttributeCode(low8(n) & 0x0F);
        break;
      case kBackground:
        background = low8(int64_t{n} * 16);
        group.BODY = setAttributeCode(low8(background + foreground));
        break;
      case kForeground:
        foreground = low8(n);
        group.BODY = setAttributeCode(low8(background + foreground));
        break;
    }
  }

  // The character after the quote: the second of the value, or the second
  // after its first comma.
  void boxCharacter(const Keyword& k, const std::string& value) {
    static std::string Settings::*const members[] = {
        &Settings::DELIM1,  &Settings::DELIM2,  &Settings::CORNER1, &Settings::CORNER2,
        &Settings::CORNER3, &Settings::CORNER4, &Settings::RIPKEY};
    std::string& member = settings.*members[k.field];
    size_t comma = value.find(',');
    size_t index = comma == std::string::npos ? 1 : comma + 2;
    if (index >= value.size()) {
      // An empty box character would shift the frames; an empty key would
      // send no caller to the RIP menus.
      warn(std::string("no character for ") + k.name + " (write it between single quotes); " + k.name +
           " is left unchanged");
      return;
    }
    char c = value[index];
    if (k.field == kRipKey) {
      c = plainUpper(std::string(1, c))[0];
      // The host's key tests know these letters only.
      if (!((c >= '1' && c <= '8') || (c >= 'A' && c <= 'X'))) {
        warn("RIPKEY must be one of 1 to 8 or A to X; RIPKEY is left unchanged");
        return;
      }
    }
    member = std::string(1, c);
  }

  void ripColour(const Keyword& k, int32_t n) {
    static uint8_t RipColorGroup::*const members[] = {
        &RipColorGroup::BUTTONTEXT,    &RipColorGroup::BUTTONSHADOW, &RipColorGroup::BUTTONINVSHADOW,
        &RipColorGroup::BUTTONCOL,     &RipColorGroup::INVSHADOW,    &RipColorGroup::NORMALSHADOW,
        &RipColorGroup::BACKGROUND,    &RipColorGroup::MENUFORE,     &RipColorGroup::MENUNORMALSHADOW,
        &RipColorGroup::MENUINVSHADOW, &RipColorGroup::HEADERTEXT,   &RipColorGroup::HEADERCOLOR};
    bool reversed = k.field == kRipInvShadow || k.field == kRipNormalShadow || k.field == kRipBackground ||
                    k.field == kRipHeaderText || k.field == kRipHeaderColor;
    settings.ripColorGroups[k.subject].*members[k.field] = low8(reversed ? 15 - int64_t{n} : n);
  }

  // The RIP layout divides by these counts.
  void ripLayout(const Keyword& k, int32_t n) {
    uint16_t count = static_cast<uint16_t>(n & 0xFFFF);
    if (count == 0) {
      warn(std::string(k.name) + " must be at least 1; 1 is used");
      count = 1;
    }
    (k.field == kButtonsPerLine ? settings.RIP_BUTTONSPERLINE : settings.RIP_ICONSPERLINE) = count;
  }

  // The header font and size index the font measurements.
  void ripFont(const Keyword& k, int32_t n) {
    auto within = [&](int low, int high) {
      if (n >= low && n <= high) return low8(n);
      int nearest = n < low ? low : high;
      warn(std::string(k.name) + " must be " + std::to_string(low) + " to " + std::to_string(high) + "; " +
           std::to_string(nearest) + " is used");
      return low8(nearest);
    };
    switch (k.field) {
      case kHeaderFont: settings.RIP_HEADERFONT = within(0, kRipFonts - 1); break;
      case kHeadFontSize: settings.RIP_HEADFONTSIZE = within(1, kRipSizes); break;
      case kButtonFont: settings.RIP_BUTTONFONT = low8(n); break;
      case kButtFontSize: settings.RIP_BUTTFONTSIZE = low8(n); break;
    }
  }

  void outputSwitch(const Keyword& k) {
    switch (k.field) {
      case kDoAnsi: switches.DO_ANSI = true; break;
      case kDoRip: switches.DO_RIP = true; break;
      case kNoAnsi:
        switches.DO_ANSI = false;
        console.line("processing only RIP menus");
        break;
      case kNoRip:
        switches.DO_RIP = false;
        console.line("processing only ANSI/AVATAR menus");
        break;
    }
  }

  void apply(const std::string& text) {
    if (text.empty() || text[0] == ';') return;
    ConfigLine line = splitLine(text);
    auto satisfies = [&](const Keyword& k) {
      const std::string& tested = k.kind == KeywordKind::Blanking ? line.upperValue : line.keyword;
      return tested.find(k.name) != std::string::npos;
    };
    for (const Keyword& k : kKeywords) {
      if (!satisfies(k)) continue;
      switch (k.kind) {
        case KeywordKind::TextColour:
          if (line.numberValid) textColour(k, line.number);
          break;
        case KeywordKind::BoxCharacter: boxCharacter(k, line.value); break;
        case KeywordKind::Blanking:
          if (k.field == kNoTime)
            settings.timeField = std::string(8, ' ');
          else
            settings.symbol = " ";
          break;
        case KeywordKind::RipColour: ripColour(k, line.number); break;
        case KeywordKind::RipLayout: ripLayout(k, line.number); break;
        case KeywordKind::RipFont: ripFont(k, line.number); break;
        case KeywordKind::OutputSwitch: outputSwitch(k); break;
        case KeywordKind::HelpLevel:
          settings.helpLevel[levelSlot(k.subject)] = helpLevelFromKeyword(line.keyword, console);
          break;
        case KeywordKind::NoMenu:
          settings.hasMenu[levelSlot(k.subject)] = 0;
          console.line(k.noMenuLine);
          break;
      }
    }
    // The no-menu keywords come round a second time for their names.
    for (const Keyword& k : kKeywords)
      if (k.kind == KeywordKind::NoMenu && satisfies(k))
        settings.noMenuName[levelSlot(k.subject)] = noMenuNameFromKeyword(line.keyword, console);
  }
};

}  // namespace

void readConfiguration(FileSystem& fs, Console& console, Settings& settings, OutputSwitches& switches) {
  settings.groupBackground.fill(0x70);
  std::string path = findEntry(fs, "plexbars.cfg");
  if (path.empty()) {
    console.line("plexbars.cfg file not found");
    console.line("using default values");
    return;
  }
  console.line("reading plexbars.cfg");
  std::string contents;
  checkIo(fs.readFile(path, &contents), kSiteReadConfiguration);
  applyConfiguration(contents, console, settings, switches);
}

void applyConfiguration(const std::string& contents, Console& console, Settings& settings,
                        OutputSwitches& switches) {
  Reader reader{console, settings, switches};
  for (const std::string& line : splitTextLines(contents)) {
    ++reader.lineNumber;
    reader.apply(line);
  }
}

std::string helpLevelFromKeyword(const std::string& keywordToken, Console& console) {
  size_t underscore = keywordToken.find('_');
  console.write(keywordToken.substr(0, underscore) + " users get level ");
  std::string word = underscore == std::string::npos ? "" : keywordToken.substr(underscore + 1);
  word = word.substr(0, word.find(' '));
  word = word.substr(0, word.find(';'));
  // Anything else (TWIT_EXPERTS) gives NOVICE, and the line says so rather
  // than stopping half-way.
  if (word != kNovice && word != kRegular && word != kExpert) word = kNovice;
  console.line(word);
  return word;
}

std::string noMenuNameFromKeyword(const std::string& keywordToken, Console& console) {
  std::string name = keywordToken.size() > 3 ? keywordToken.substr(3) : "";
  size_t underscore = name.find('_');
  if (underscore != std::string::npos) name = name.substr(underscore + 1);
  console.line(name);
  return name.substr(0, kMaxNoMenuName);
}
