/*
 * Turns the reader's line reports into verdicts in words: which settings a line changed, and what
 * in it was misread, out of range or ignored. A report goes through judge, which drops blank,
 * comment and icon lines, has judgeEffects walk the effects that were applied, adds the reader's
 * warnings, and asks dropCause for a reason when nothing was set and nothing warned. No setting is
 * changed here; the reader must have filled the report first, and its effects index kKeywords. The
 * count of misread lines runs the same judgement without building the words.
 */
#include "config/config_check.h"

#include <algorithm>
#include <cstring>

#include "config/colours.h"
#include "config/config_reader.h"
#include "config/group_letters.h"
#include "config/keywords.h"
#include "config/levels.h"
#include "config/settings.h"
#include "platform/edit_distance.h"
#include "platform/upper_case.h"

namespace plexbar {

namespace {

// What each text colour keyword colours, by TextColourField.
const char* const kTextParts[] = {
    "title symbol",           "option texts", "header", "bottom and right box edges",
    "top and left box edges", "panel",        "panel"};

// Where a caller sees each RIP colour, by RipColourField, and whether the
// number stored shows as its complement there. The header's panel and its
// title bars are pressed-in buttons, which the terminal draws with every
// colour inverted; the letters of a title keep the colour stored.
struct RipElement {
  const char* words;
  bool inverted;
};
// Indexed by field with no bounds check, so a row's position matters as much as its contents.
const RipElement kRipElements[] = {
    {"button labels", false},
    {"buttons' bottom and right edges", false},
    {"buttons' top and left edges", false},
    {"button faces", false},
    {"bottom and right edges of the header panel and title bars", true},
    {"top and left edges of the header panel and title bars", true},
    {"header panel", true},
    {"header frame", false},
    {"header frame's top and left edges", false},
    {"header frame's bottom and right edges", false},
    {"title letters", false},
    {"title bars", true},
};

// The order must match the member table in the reader's boxMember: DELIM1, DELIM2, CORNER1 to
// CORNER4, RIPKEY.
const char* const kBoxParts[] = {
    "vertical box edge",   "horizontal box edge", "top right corner", "top left corner",
    "bottom right corner", "bottom left corner",  "RIP key"};

const char* const kRipFontNames[kRipFonts] = {
    "default 8x8", "triplex",        "small",   "sans serif", "gothic", "script",
    "simplex",     "triplex script", "complex", "european",   "bold"};

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The keyword as written, without a comma form's character or a comment.
std::string bareToken(const std::string& keywordToken) {
  // With neither character present the search gives npos and substr keeps the whole token;
  // "DELIM1,'A'" gives "DELIM1".
  return keywordToken.substr(0, keywordToken.find_first_of(",;"));
}

// Describes what the reader stored, not the number written, so a cut or clamped value reads as it
// took effect: NHEADER 286 is stored as 30 (0x1E), "yellow on blue".
std::string effectInWords(const Keyword& k, const KeywordEffect& e) {
  switch (k.kind) {
    case KeywordKind::TextColour:
      return std::string(kGroupLetters[k.subject]) + " " + kTextParts[k.field] + ": " +
             attributeInWords(static_cast<uint8_t>(e.stored));
    case KeywordKind::BoxCharacter:
      return std::string(kBoxParts[k.field]) + ": " + std::string(1, static_cast<char>(e.stored));
    case KeywordKind::Blanking:
      return k.field == kNoTime ? "time field: blanked" : "title symbol: blanked";
    case KeywordKind::RipColour: {
      const int shown = ripColourShown(k.field, static_cast<int>(e.stored));
      return std::string(kGroupLetters[k.subject]) + " RIP " + kRipElements[k.field].words + ": " +
             colourName(shown) + " (" + std::to_string(shown) + ")";
    }
    case KeywordKind::RipLayout:
      return std::string(k.field == kButtonsPerLine ? "RIP buttons" : "RIP icons") +
             " per row: " + std::to_string(e.stored);
    case KeywordKind::RipFont: {
      bool font = k.field == kHeaderFont || k.field == kButtonFont;
      std::string what =
          k.field == kHeaderFont || k.field == kHeadFontSize ? "RIP header" : "RIP button";
      if (!font) return what + " font size: " + std::to_string(e.stored);
      // The reader has already brought a font into 0 to kRipFonts - 1; the modulo keeps the index
      // inside the table for any other stored value.
      return what + " font: " + std::to_string(e.stored) + " (" +
             kRipFontNames[e.stored % kRipFonts] + ")";
    }
    case KeywordKind::OutputSwitch:
      switch (k.field) {
        case kDoAnsi: return "text menus: on";
        case kDoRip: return "RIP menus: on";
        case kNoAnsi: return "text menus: off";
        default: return "RIP menus: off";
      }
    case KeywordKind::HelpLevel: return std::string(levelName(k.subject)) + " users get " + e.word;
    case KeywordKind::NoMenu:
      return std::string("no text menu for ") + levelName(k.subject) + "; the display file names " +
             e.word + " for them";
  }
  return "";
}

// The setting a keyword's effect changed, in words and, for a colour, as
// the caller sees it.
Setting settingOf(const Keyword& k, const KeywordEffect& e) {
  Setting setting;
  setting.keyword = k.name;
  setting.text = effectInWords(k, e);
  if (k.kind == KeywordKind::TextColour) setting.attribute = static_cast<int>(e.stored & 0xFF);
  if (k.kind == KeywordKind::RipColour) {
    setting.ripColour = ripColourShown(k.field, static_cast<int>(e.stored));
    setting.element = kRipElements[k.field].words;
    // The reader may store 15 minus the number, and the screen may invert what is stored. Two
    // reversals cancel, so the caller sees the complement only when exactly one happens. For the
    // header panel 3 is stored as 12 and shown as 3; for title letters 3 is stored as 12 and shown
    // as 12.
    setting.ripInverted = ripColourReversed(k.field) != kRipElements[k.field].inverted;
  }
  return setting;
}

// Blanking keywords are left out because judgeEffects judges where they stand in a branch of its
// own.
bool takesNoValue(KeywordKind kind) {
  return kind == KeywordKind::OutputSwitch || kind == KeywordKind::HelpLevel ||
         kind == KeywordKind::NoMenu;
}

bool takesNumber(KeywordKind kind) {
  return kind == KeywordKind::TextColour || kind == KeywordKind::RipColour ||
         kind == KeywordKind::RipLayout || kind == KeywordKind::RipFont;
}

// The keyword the author most likely wrote: the one the bare token is,
// else the longest that matched it.
size_t intendedEffect(const LineReport& line, const std::string& bare) {
  // The size of the effects list stands for "none found"; callers must compare against it before
  // using the result as an index.
  size_t best = line.effects.size();
  for (size_t i = 0; i < line.effects.size(); ++i) {
    const Keyword& k = kKeywords[line.effects[i].keyword];
    // The reader looks for blanking keywords in the value, so they say nothing about what the
    // keyword token meant.
    if (k.kind == KeywordKind::Blanking) continue;
    // An exact name ends the search at once: ASSTSYSOP_REGULAR also holds a SYSOP_ keyword, but is
    // itself the one meant.
    if (bare == k.name) return i;
    if (best == line.effects.size() ||
        std::strlen(k.name) > std::strlen(kKeywords[line.effects[best].keyword].name))
      best = i;
  }
  return best;
}

// A keyword some part of `word` holds, or "".
std::string keywordInside(const std::string& word) {
  std::string upper = plainUpper(word);
  // The first hit in table order is returned, not the longest, so the result serves as a hint
  // only.
  for (const Keyword& k : kKeywords)
    if (upper.find(k.name) != std::string::npos) return k.name;
  return "";
}

// The privilege level a token starts with, followed by "_", or "".
std::string levelPrefix(const std::string& token) {
  for (int level = kLowestLevel; level <= kHighestLevel; ++level) {
    std::string name = levelName(level);
    // rfind from position 0 tests for a prefix, so ASSTSYSOP_X does not pass for SYSOP. Levels
    // without a name are skipped, or a bare "_" would match them.
    if (!name.empty() && token.rfind(name + "_", 0) == 0) return name;
  }
  return "";
}

// Why a line that set nothing set nothing.
Finding dropCause(const LineReport& line) {
  // The causes are tried in turn and the first that fits is returned, so their order decides which
  // one the author reads. The spelling guess comes last because it fits any token.
  const std::string bare = bareToken(line.keyword);
  Finding f{Concern::Attention, true, "", "unknown-keyword", bare};
  // This goes first because the reader splits at the first blank: a leading one leaves the keyword
  // token empty, and the tests below would have nothing to look at.
  if (!line.text.empty() && line.text[0] == ' ') {
    std::string word = line.value;
    std::string found = keywordInside(word);
    f.kind = "leading-blank";
    f.keyword = found;
    f.text = "not read: a leading blank keeps the keyword from being read" +
             (found.empty() ? std::string() : " (" + found + " would be read without it)");
    return f;
  }
  // The reader splits at blanks alone, so a tab stays inside the keyword token together with
  // whatever follows it.
  size_t tab = line.keyword.find('\t');
  if (tab != std::string::npos) {
    std::string before = line.keyword.substr(0, tab);
    f.kind = "tab";
    f.keyword = before;
    f.text = "not read: a tab after " + quoted(before) +
             "; only a blank separates a keyword from its value";
    return f;
  }
  for (const char* blanking : {"NOTIME", "NOSYMBOL"}) {
    // On a line without a blank the value is the line itself, so the name would have been found
    // there and applied. Finding it here means a blank followed: "NOTIME ON" has the keyword
    // NOTIME but the value ON.
    if (bare.find(blanking) == std::string::npos) continue;
    f.kind = "blanking-not-alone";
    f.keyword = blanking;
    f.text = std::string("not read: ") + blanking +
             " is looked for in the word after the first blank (here " + quoted(line.value) +
             "); write " + blanking + " alone on its line";
    return f;
  }
  // The reader keeps a text colour keyword in the effects even when its value was no number, with
  // applied false. RIP keywords never get here that way, since they are applied with 0.
  for (const KeywordEffect& e : line.effects) {
    const Keyword& k = kKeywords[e.keyword];
    if (k.kind != KeywordKind::TextColour) continue;
    f.kind = "not-a-number";
    f.keyword = k.name;
    if (!line.hasBlank)
      f.text = std::string("not read: ") + k.name + " has no value; it needs a number";
    else if (line.value.empty())
      f.text = std::string("not read: ") + k.name + " needs a number after it";
    else
      f.text = std::string("not read: ") + k.name + " needs a number; " + quoted(line.value) +
               " is not one";
    std::string lower = line.value;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    // Colour names are compared without their blanks because the value is a single word: "Yellow"
    // adds "(yellow is 14)" and "lightcyan" is recognised, while "light cyan" arrives as "light"
    // and gets no hint.
    for (int c = 0; c < 16; ++c) {
      std::string name = colourName(c);
      name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
      if (lower == name || (lower == "lightgray" && c == 7) || (lower == "darkgray" && c == 8) ||
          (lower == "gray" && c == 7) || (lower == "grey" && c == 7))
        f.text += " (" + colourName(c) + " is " + std::to_string(c) + ")";
    }
    return f;
  }
  std::string level = levelPrefix(bare);
  if (!level.empty()) {
    // The extra 1 skips the "_" that levelPrefix has already found: SYSOP_EXPRT leaves "EXPRT".
    std::string word = bare.substr(level.size() + 1);
    f.kind = "help-level-word";
    f.text = "not read: " + quoted(word) + " is not a help level; write " + level + "_NOVICE, " +
             level + "_REGULAR or " + level + "_EXPERT";
    return f;
  }
  // Tested before the spelling guess, which would call it an unknown keyword instead of giving the
  // reason.
  if (bare.rfind("NO_", 0) == 0 && bare.find("HIDDEN") != std::string::npos) {
    f.kind = "no-hidden";
    f.text = "not read: HIDDEN never gets a menu, so there is no NO_HIDDEN";
    return f;
  }
  std::string near = nearestKeyword(bare);
  f.text = "not read: unknown keyword " + quoted(bare) +
           (near.empty() ? "" : "; did you mean " + near + "?");
  return f;
}

// What a line that set something did beyond what it says. Without
// `inWords` the settings are left without their words, and the findings'
// texts do not say them: only what was found counts.
void judgeEffects(const LineReport& line, LineVerdict& verdict, bool inWords) {
  const std::string bare = bareToken(line.keyword);
  // Chosen over the applied and unapplied effects alike, so that it is an index into the same list
  // the loop walks.
  const size_t intended = intendedEffect(line, bare);
  // Two keywords matched in one token share one value; this keeps the unread value from being
  // reported for both.
  bool noValueNoted = false;
  for (size_t i = 0; i < line.effects.size(); ++i) {
    const KeywordEffect& e = line.effects[i];
    const Keyword& k = kKeywords[e.keyword];
    if (!e.applied) continue;
    const Setting setting = inWords ? settingOf(k, e) : Setting{};
    const std::string& words = setting.text;
    // Pushed even when the setting was left empty: judge tests whether `did` is empty to tell a
    // line that set nothing, and that must hold with or without words.
    verdict.did.push_back(setting);
    // Sets misread, so a single such finding makes the line count for the run's hint; the findings
    // pushed directly below leave it false.
    auto attention = [&](const char* kind, const std::string& text) {
      verdict.findings.push_back({Concern::Attention, true, text, kind, k.name});
    };
    auto note = [&](const char* kind, const std::string& text) {
      verdict.findings.push_back({Concern::Note, false, text, kind, k.name});
    };

    if (k.kind == KeywordKind::Blanking) {
      bool alone = !line.hasBlank && bare == k.name;
      // Tested before `alone`, because a leading blank sets hasBlank and would otherwise pass for
      // a keyword found in a value.
      if (!line.text.empty() && line.text[0] == ' ')
        attention("blanking-after-blank",
                  std::string(k.name) +
                      " acts after the leading blank only because it is read from the value; "
                      "no other keyword would");
      else if (!alone)
        attention("blanking-in-value",
                  std::string(k.name) + " found in the value " + quoted(line.value) + ": " + words);
    } else if (i != intended) {
      attention("also-matches", bare + " also matches " + k.name + ": " + words + " as well");
    } else if (bare != k.name &&
               !(k.kind == KeywordKind::NoMenu && bare.rfind(std::string(k.name) + "_", 0) == 0)) {
      // The token holds more than the keyword. A no-menu keyword followed by "_" and a name is its
      // proper form and was let through by the condition above.
      const std::string name = k.name;
      const std::string meant = name.substr(name.find('_') + 1);
      // SYSOP_EXPERTS holds a SYSOP_ keyword, but the reader takes EXPERTS as the word and falls
      // back to NOVICE, so the result differs from the name. SYSOP_NOVICES falls back to the very
      // level it names and goes to the milder branch.
      if (k.kind == KeywordKind::HelpLevel && e.word != meant) {
        // The keyword is found anywhere in the word, the help level only as
        // the whole rest of it.
        std::string read = bare.substr(bare.find('_') + 1);
        attention("keyword-inside-word",
                  name + " found inside the longer word " + bare +
                      ", but the help level is the word after the \"_\": " + quoted(read) +
                      " is not NOVICE, REGULAR or EXPERT, so " + words);
      } else {
        // It did what the keyword says: worth a look, but understood.
        verdict.findings.push_back({Concern::Attention, false,
                                    name + " found inside the longer word " + bare + ": " + words,
                                    "keyword-inside-word", k.name});
      }
    }

    // Without a blank the value is the whole line, and the reader takes its second character:
    // DELIM1 alone sets "E". A comma moves the place to the second character after it, so
    // "DELIM1,'A'" is read as meant.
    if (k.kind == KeywordKind::BoxCharacter && !line.hasBlank &&
        line.value.find(',') == std::string::npos) {
      attention("character-from-line",
                std::string(k.name) + " has no value and took a letter of its own line: " + words);
    } else if (k.kind == KeywordKind::BoxCharacter) {
      // Between quotes, what follows the first character is not read.
      size_t comma = line.value.find(',');
      // Must stay the same index as in the reader's boxCharacter, or the text reported as unread
      // would not be what was skipped.
      size_t at = comma == std::string::npos ? 1 : comma + 2;
      if (at <= line.value.size() && line.value[at - 1] == '\'') {
        // The min keeps the start within the string, since substr throws past its end. For 'AB'
        // the rest is B and the closing quote, which is then dropped, leaving B to report.
        std::string rest = line.value.substr(std::min(at + 1, line.value.size()));
        if (!rest.empty() && rest.back() == '\'') rest.pop_back();
        if (!rest.empty())
          note("character-extra", std::string(k.name) + " takes one character; " + quoted(rest) +
                                      " after the first is not read");
      }
    }
    // Unlike text colours, RIP settings are applied without a valid number, as 0. Where 0 is below
    // the range, as for font sizes and counts per row, the reader raises it to 1 and adds its own
    // warning.
    if (takesNumber(k.kind) && k.kind != KeywordKind::TextColour && !line.numberValid) {
      if (!line.hasBlank)
        attention("no-value", std::string(k.name) + " has no value; it counts as 0");
      else
        attention("not-a-number", std::string(k.name) + " needs a number; " + quoted(line.value) +
                                      " is not one and counts as 0");
    }
    if (takesNoValue(k.kind) && line.hasBlank && !line.value.empty() && !noValueNoted &&
        line.value.find(';') == std::string::npos) {
      // A blanking keyword in the value was read after all and has its own finding, so calling the
      // value unread would be untrue.
      bool valueIsBlanking = plainUpper(line.value).find("NOTIME") != std::string::npos ||
                             plainUpper(line.value).find("NOSYMBOL") != std::string::npos;
      if (!valueIsBlanking) {
        attention("value-not-read",
                  std::string(k.name) + " takes no value; " + quoted(line.value) + " is not read");
        noValueNoted = true;
      }
    }
    // Out of range but understood: a run takes the low bits without a word.
    auto outOfRange = [&](const std::string& text) {
      verdict.findings.push_back({Concern::Attention, false, text, "out-of-range", k.name});
    };
    if (k.kind == KeywordKind::TextColour) {
      // The reader multiplies by 16 and keeps the low byte, so only the low four bits survive: 17
      // becomes 272, then 0x10, which is background 1.
      if (k.field == kBackground && (line.number < 0 || line.number > 15))
        outOfRange("backgrounds are 0 to 15; " + std::to_string(line.number) + " counts as " +
                   std::to_string(line.number & 0x0F));
      else if (k.field == kForeground && (line.number < 0 || line.number > 15))
        outOfRange("foregrounds are 0 to 15; " + std::to_string(line.number) +
                   " adds into the background");
      else if (k.field != kBackground && k.field != kForeground &&
               (line.number < 0 || line.number > 255))
        outOfRange("colours are 0 to 255; " + std::to_string(line.number) + " counts as " +
                   std::to_string(line.number & 0xFF));
      // A foreground line only shows what its group's background line set.
      if ((e.stored & 0x80) && (k.field != kForeground || line.number > 15))
        note("blink-bit",
             "a background of 8 or more sets the blink bit: the text blinks on most terminals");
    }
  }
}

}  // namespace

std::string attributeInWords(uint8_t attribute) {
  std::string words = attributeColours(attribute);
  if (blinks(attribute)) words += std::string(", ") + kBlinkWord;
  return words;
}

int ripColourShown(int field, int stored) {
  // `field` must be a valid index into kRipElements; the mask bounds only the colour. An inverted
  // element holding 12 shows 3.
  return (kRipElements[field].inverted ? 15 - stored : stored) & 0x0F;
}

std::string ripColourElement(int field) { return kRipElements[field].words; }

std::string nearestKeyword(const std::string& token) {
  std::string upper = plainUpper(token);
  std::string best;
  size_t bestDistance = 0;
  auto consider = [&](const std::string& name) {
    // A quarter of the keyword's length, but at least one edit: NHEADR is one away from NHEADER,
    // whose limit is 1.
    const size_t limit = std::max<size_t>(1, name.size() / 4);
    // The lengths alone bound the distance: a long value line costs nothing.
    if (upper.size() > name.size() + limit || name.size() > upper.size() + limit) return;
    size_t d = editDistance(upper, name);
    if (d > limit) return;
    // The strict comparison keeps the earlier keyword in table order when two are equally near.
    if (best.empty() || d < bestDistance) best = name, bestDistance = d;
  };
  for (const Keyword& k : kKeywords) consider(k.name);
  // Added by hand so that a misspelt icon line, which judge does not skip, can still be pointed to
  // the right word.
  consider("ICONFILE");
  return best;
}

namespace {

std::optional<LineVerdict> judge(const LineReport& line, bool inWords) {
  bool blank = line.text.find_first_not_of(' ') == std::string::npos;
  // The reader itself skips only a ";" in the first column. An indented one gives it an empty
  // keyword and an empty value, so nothing was set and the line can be passed over here too.
  bool comment = !blank && line.text[line.text.find_first_not_of(' ')] == ';';
  if (blank || comment || isIconFileLine(line.text)) return std::nullopt;
  LineVerdict verdict{line.lineNumber, line.text, {}, {}};
  judgeEffects(line, verdict, inWords);
  // The reader's warnings concern the keyword the line meant.
  const std::string bare = bareToken(line.keyword);
  const size_t intended = intendedEffect(line, bare);
  // With no intended effect the index equals the list's size, and the bare token stands in for the
  // name.
  const std::string keyword =
      intended < line.effects.size() ? kKeywords[line.effects[intended].keyword].name : bare;
  for (const std::string& warning : line.warnings)
    verdict.findings.push_back({Concern::Attention, false, warning, "value-changed", keyword});
  // A box character the reader refused sets nothing either, but its warning already gives the
  // reason, so no second cause is added.
  if (verdict.did.empty() && line.warnings.empty())
    verdict.findings.insert(verdict.findings.begin(), dropCause(line));
  return verdict;
}

}  // namespace

std::optional<LineVerdict> judgeLine(const LineReport& line) { return judge(line, true); }

std::vector<LineVerdict> judgeConfiguration(const ConfigReport& report) {
  std::vector<LineVerdict> verdicts;
  for (const LineReport& line : report.lines)
    if (std::optional<LineVerdict> verdict = judgeLine(line)) verdicts.push_back(*verdict);
  return verdicts;
}

bool misreadLine(const LineReport& line) {
  // The flags do not depend on the words, so building them is spared. A skipped line has no
  // verdict and counts as not misread.
  std::optional<LineVerdict> verdict = judge(line, false);
  return verdict && std::any_of(verdict->findings.begin(), verdict->findings.end(),
                                [](const Finding& f) { return f.misread; });
}

size_t misreadLines(const ConfigReport& report) {
  return static_cast<size_t>(std::count_if(report.lines.begin(), report.lines.end(), misreadLine));
}

}  // namespace plexbar
