#include "config/config_reader.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "config/configuration_file.h"
#include "config/keywords.h"
#include "platform/error_sites.h"
#include "platform/path_lookup.h"
#include "platform/run_error.h"
#include "platform/text_lines.h"
#include "platform/upper_case.h"

namespace plexbar {

namespace {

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

// The bytes of a text as a set, folded onto 64 bits (a byte and the byte 64
// above it share one): a name with a byte outside its text's set is not in
// the text.
uint64_t byteSet(std::string_view text) {
  uint64_t set = 0;
  for (unsigned char c : text) set |= uint64_t{1} << (c & 63);
  return set;
}

// A keyword's name with its bytes, measured once, and which token it is
// looked for in: every line is tested against all of them.
struct KeywordName {
  const char* name = nullptr;
  uint32_t size = 0;
  bool onValue = false;
  uint64_t bytes = 0;
};

const std::array<KeywordName, kKeywordCount>& keywordNames() {
  static const std::array<KeywordName, kKeywordCount> names = [] {
    std::array<KeywordName, kKeywordCount> n;
    for (size_t i = 0; i < kKeywordCount; ++i)
      n[i] = {kKeywords[i].name, static_cast<uint32_t>(std::strlen(kKeywords[i].name)),
              kKeywords[i].kind == KeywordKind::Blanking, byteSet(kKeywords[i].name)};
    return n;
  }();
  return names;
}

// Whether `k` (not empty) stands anywhere in `text`, whose byteSet is `bytes`.
bool contains(std::string_view text, uint64_t bytes, const KeywordName& k) {
  if (k.size > text.size() || (k.bytes & ~bytes) != 0) return false;
  return text.find(std::string_view(k.name, k.size)) != std::string_view::npos;
}

// The state of one reading: where it writes, and the foreground that every
// group's foreground line shares.
struct Reader {
  Settings& settings;
  OutputSwitches& switches;
  uint8_t foreground = 0;
  size_t lineNumber = 0;
  LineReport* current = nullptr;  // the line being read

  void print(const std::string& text) { current->printed.push_back({false, text}); }

  void warn(const std::string& text) {
    current->printed.push_back({true, std::string("plexbar: ") + kConfigurationFile + " line " +
                                          std::to_string(lineNumber) + ": warning: " + text});
    current->warnings.push_back(text);
  }

  // `n` when it lies within low to high, else the nearest of the two, with a
  // warning: values past the ends would write what RIPscrip cannot draw.
  int32_t within(const Keyword& k, int32_t n, int low, int high) {
    if (n >= low && n <= high) return n;
    int nearest = n < low ? low : high;
    warn(std::string(k.name) + " must be " + std::to_string(low) + " to " + std::to_string(high) +
         "; " + std::to_string(nearest) + " is used");
    return nearest;
  }

  // Returns the attribute stored: for BACKGROUND and FOREGROUND the panel's.
  uint8_t textColour(const Keyword& k, int32_t n) {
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
        return low8(background + foreground);
      case kForeground:
        foreground = low8(n);
        group.BODY = setAttributeCode(low8(background + foreground));
        return low8(background + foreground);
    }
    return low8(n);
  }

  // The character after the quote: the second of the value, or the second
  // after its first comma.
  // Returns whether it set the character.
  bool boxCharacter(const Keyword& k, const std::string& value) {
    std::string& member = boxMember(k);
    size_t comma = value.find(',');
    size_t index = comma == std::string::npos ? 1 : comma + 2;
    if (index >= value.size()) {
      // An empty box character would shift the frames; an empty key would
      // send no caller to the RIP menus.
      warn(std::string("no character for ") + k.name + " (write it between single quotes); " +
           k.name + " is left unchanged");
      return false;
    }
    char c = value[index];
    if (k.field == kRipKey) {
      c = plainUpper(std::string(1, c))[0];
      // The host's key tests know these letters only.
      if (!((c >= '1' && c <= '8') || (c >= 'A' && c <= 'X'))) {
        warn("RIPKEY must be one of 1 to 8 or A to X; RIPKEY is left unchanged");
        return false;
      }
    }
    member = std::string(1, c);
    return true;
  }

  // Judged on the number as written, as the fonts are; returns the colour
  // written.
  uint8_t ripColour(const Keyword& k, int32_t n) {
    static uint8_t RipColorGroup::*const members[] = {
        &RipColorGroup::BUTTONTEXT,       &RipColorGroup::BUTTONSHADOW,
        &RipColorGroup::BUTTONINVSHADOW,  &RipColorGroup::BUTTONCOL,
        &RipColorGroup::INVSHADOW,        &RipColorGroup::NORMALSHADOW,
        &RipColorGroup::BACKGROUND,       &RipColorGroup::MENUFORE,
        &RipColorGroup::MENUNORMALSHADOW, &RipColorGroup::MENUINVSHADOW,
        &RipColorGroup::HEADERTEXT,       &RipColorGroup::HEADERCOLOR};
    n = within(k, n, 0, 15);
    uint8_t colour = low8(ripColourReversed(k.field) ? 15 - n : n);
    settings.ripColorGroups[k.subject].*members[k.field] = colour;
    return colour;
  }

  // The RIP layout divides by these counts. A row of more than 53 buttons
  // leaves each narrower than a pixel, or turned inside out.
  uint16_t ripLayout(const Keyword& k, int32_t n) {
    uint16_t count = static_cast<uint16_t>(n & 0xFFFF);
    if (count == 0) {
      warn(std::string(k.name) + " must be at least 1; 1 is used");
      count = 1;
    }
    if (k.field == kButtonsPerLine && count > kMostButtonsPerLine) {
      warn(std::string(k.name) + " must be 1 to " + std::to_string(kMostButtonsPerLine) + "; " +
           std::to_string(kMostButtonsPerLine) + " is used");
      count = kMostButtonsPerLine;
    }
    (k.field == kButtonsPerLine ? settings.RIP_BUTTONSPERLINE : settings.RIP_ICONSPERLINE) = count;
    return count;
  }

  // The header font and size index the font measurements; RIPscrip has no
  // other fonts or sizes for the buttons either.
  uint8_t ripFont(const Keyword& k, int32_t n) {
    bool font = k.field == kHeaderFont || k.field == kButtonFont;
    uint8_t value = low8(font ? within(k, n, 0, kRipFonts - 1) : within(k, n, 1, kRipSizes));
    switch (k.field) {
      case kHeaderFont: settings.RIP_HEADERFONT = value; break;
      case kHeadFontSize: settings.RIP_HEADFONTSIZE = value; break;
      case kButtonFont: settings.RIP_BUTTONFONT = value; break;
      case kButtFontSize: settings.RIP_BUTTFONTSIZE = value; break;
    }
    return value;
  }

  void outputSwitch(const Keyword& k) {
    switch (k.field) {
      case kDoAnsi: switches.DO_ANSI = true; break;
      case kDoRip: switches.DO_RIP = true; break;
      case kNoAnsi:
        switches.DO_ANSI = false;
        print("processing only RIP menus");
        break;
      case kNoRip:
        switches.DO_RIP = false;
        print("processing only ANSI/AVATAR menus");
        break;
    }
  }

  void apply(const std::string& text, LineReport& report) {
    current = &report;
    report.lineNumber = lineNumber;
    report.text = text;
    if (text.empty() || text[0] == ';') return;
    ConfigLine line = splitLine(text);
    report.keyword = line.keyword;
    report.value = line.value;
    report.hasBlank = text.find(' ') != std::string::npos;
    report.numberValid = line.numberValid;
    report.number = line.number;
    const std::array<KeywordName, kKeywordCount>& names = keywordNames();
    const uint64_t keywordBytes = byteSet(line.keyword), valueBytes = byteSet(line.upperValue);
    for (size_t i = 0; i < kKeywords.size(); ++i) {
      const KeywordName& name = names[i];
      if (!(name.onValue ? contains(line.upperValue, valueBytes, name)
                         : contains(line.keyword, keywordBytes, name)))
        continue;
      const Keyword& k = kKeywords[i];
      KeywordEffect effect;
      effect.keyword = i;
      switch (k.kind) {
        case KeywordKind::TextColour:
          // The test is made only on a number; the report keeps the keyword.
          effect.applied = line.numberValid;
          if (line.numberValid) effect.stored = textColour(k, line.number);
          break;
        case KeywordKind::BoxCharacter:
          effect.applied = boxCharacter(k, line.value);
          if (effect.applied) effect.stored = static_cast<uint8_t>(boxMember(k)[0]);
          break;
        case KeywordKind::Blanking:
          if (k.field == kNoTime)
            settings.timeField = std::string(8, ' ');
          else
            settings.symbol = " ";
          break;
        case KeywordKind::RipColour: effect.stored = ripColour(k, line.number); break;
        case KeywordKind::RipLayout: effect.stored = ripLayout(k, line.number); break;
        case KeywordKind::RipFont: effect.stored = ripFont(k, line.number); break;
        case KeywordKind::OutputSwitch: outputSwitch(k); break;
        case KeywordKind::HelpLevel:
          effect.word = helpLevelFromKeyword(line.keyword);
          print(line.keyword.substr(0, line.keyword.find('_')) + " users get level " + effect.word);
          settings.helpLevel[levelSlot(k.subject)] = effect.word;
          break;
        case KeywordKind::NoMenu:
          settings.hasMenu[levelSlot(k.subject)] = 0;
          print(k.noMenuLine);
          break;
      }
      report.effects.push_back(effect);
    }
    // The no-menu keywords come round a second time for their names.
    for (KeywordEffect& effect : report.effects) {
      const Keyword& k = kKeywords[effect.keyword];
      if (k.kind != KeywordKind::NoMenu) continue;
      std::string name = noMenuNameFromKeyword(line.keyword);
      print(name);
      effect.word = name.substr(0, kMaxNoMenuName);
      settings.noMenuName[levelSlot(k.subject)] = effect.word;
    }
  }

  std::string& boxMember(const Keyword& k) {
    static std::string Settings::*const members[] = {
        &Settings::DELIM1,  &Settings::DELIM2,  &Settings::CORNER1, &Settings::CORNER2,
        &Settings::CORNER3, &Settings::CORNER4, &Settings::RIPKEY};
    return settings.*members[k.field];
  }
};

}  // namespace

IoStatus readConfigurationFile(FileSystem& fs, const std::string& path, Settings& settings,
                               OutputSwitches& switches,
                               const std::function<void(const LineReport&)>& onLine) {
  Reader reader{settings, switches};
  return readTextLines(fs, path, [&](const std::string& text) {
    LineReport report;
    ++reader.lineNumber;
    reader.apply(text, report);
    if (onLine) onLine(report);
  });
}

bool ripColourReversed(int field) {
  return field == kRipInvShadow || field == kRipNormalShadow || field == kRipBackground ||
         field == kRipHeaderText || field == kRipHeaderColor;
}

void printLineReport(Console& console, const LineReport& line) {
  for (const LineReport::Printed& p : line.printed) {
    if (p.error)
      console.error(p.text);
    else
      console.line(p.text);
  }
}

bool readConfiguration(FileSystem& fs, Console& console, Settings& settings,
                       OutputSwitches& switches,
                       const std::function<void(const LineReport&)>& onLine) {
  settings.groupBackground.fill(0x70);
  FileStat st;
  std::string path = findEntry(fs, kConfigurationFile, &st);
  if (path.empty()) {
    console.line(std::string(kConfigurationFile) + " file not found");
    console.line("using default values");
    return false;
  }
  console.line(std::string("reading ") + kConfigurationFile);
  // A device or FIFO is no configuration; the stop is the one a failed open
  // makes, in words a sysop can act on.
  if (st.special) {
    console.error("plexbar: " + path + ": not a regular file");
    runtimeErrorStop(ioFailure(EPERM, FileOp::Open, IoSide::Reading, ""), kSiteReadConfiguration);
  }
  checkIo(readConfigurationFile(fs, path, settings, switches,
                                [&](const LineReport& report) {
                                  printLineReport(console, report);
                                  if (onLine) onLine(report);
                                }),
          kSiteReadConfiguration);
  return true;
}

void readConfiguration(const std::string& contents, Console& console, Settings& settings,
                       OutputSwitches& switches,
                       const std::function<void(const LineReport&)>& onLine) {
  settings.groupBackground.fill(0x70);
  console.line(std::string("reading ") + kConfigurationFile);
  Reader reader{settings, switches};
  TextLineReader lines{[&](const std::string& text) {
    LineReport report;
    ++reader.lineNumber;
    reader.apply(text, report);
    printLineReport(console, report);
    if (onLine) onLine(report);
  }};
  lines.take(contents.data(), contents.size());
  lines.finish();
}

ConfigReport applyConfiguration(const std::string& contents, Settings& settings,
                                OutputSwitches& switches) {
  Reader reader{settings, switches};
  ConfigReport report;
  std::vector<std::string> lines = splitTextLines(contents);
  report.lines.resize(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    ++reader.lineNumber;
    reader.apply(lines[i], report.lines[i]);
  }
  return report;
}

std::string helpLevelFromKeyword(const std::string& keywordToken) {
  size_t underscore = keywordToken.find('_');
  std::string word = underscore == std::string::npos ? "" : keywordToken.substr(underscore + 1);
  word = word.substr(0, word.find(' '));
  word = word.substr(0, word.find(';'));
  // Anything else (TWIT_EXPERTS) gives NOVICE, and the line says so rather
  // than stopping half-way.
  if (word != kNovice && word != kRegular && word != kExpert) word = kNovice;
  return word;
}

std::string noMenuNameFromKeyword(const std::string& keywordToken) {
  std::string name = keywordToken.size() > 3 ? keywordToken.substr(3) : "";
  size_t underscore = name.find('_');
  if (underscore != std::string::npos) name = name.substr(underscore + 1);
  return name;
}

}  // namespace plexbar
