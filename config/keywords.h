#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace plexbar {

// What a configuration keyword sets.
enum class KeywordKind : uint8_t {
  TextColour,    // field: TextColourField
  BoxCharacter,  // field: BoxCharacterField
  Blanking,      // field: BlankingField; tested on the value, not the keyword
  RipColour,     // field: RipColourField
  RipLayout,     // field: RipLayoutField
  RipFont,       // field: RipFontField
  OutputSwitch,  // field: OutputSwitchField
  HelpLevel,     // subject: the privilege level
  NoMenu,        // subject: the privilege level
};

enum TextColourField {
  kOptBack,
  kLBack,
  kHeader,
  kHighShadow,
  kLowShadow,
  kBackground,
  kForeground
};
enum BoxCharacterField { kDelim1, kDelim2, kCorner1, kCorner2, kCorner3, kCorner4, kRipKey };
enum BlankingField { kNoTime, kNoSymbol };
// In the order of RipColorGroup's members.
enum RipColourField {
  kRipButtonText,
  kRipButtonShadow,
  kRipButtonInvShadow,
  kRipButtonCol,
  kRipInvShadow,
  kRipNormalShadow,
  kRipBackground,
  kRipMenuFore,
  kRipMenuNormalShadow,
  kRipMenuInvShadow,
  kRipHeaderText,
  kRipHeaderColor,
};
enum RipLayoutField { kButtonsPerLine, kIconsPerLine };
enum RipFontField { kHeaderFont, kHeadFontSize, kButtonFont, kButtFontSize };
enum OutputSwitchField { kDoAnsi, kDoRip, kNoAnsi, kNoRip };

struct Keyword {
  const char* name;
  KeywordKind kind;
  int subject;    // the colour group, or the privilege level of help-level and no-menu keywords
  int field = 0;  // the member, within its kind
  const char* noMenuLine = nullptr;  // the line a no-menu keyword prints first
};

constexpr size_t kKeywordCount = 161;

// Every keyword in the order the reader tests them on each line, which is
// also the order of the console lines one line of the file can print.
extern const std::array<Keyword, kKeywordCount> kKeywords;

// Whether a line of the configuration file is one of the icon pass's
// ICONFILE lines (the keyword reader matches nothing on them).
bool isIconFileLine(const std::string& line);

}  // namespace plexbar
