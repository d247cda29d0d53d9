/*
 * Works out what callers at each privilege level see of a compiled menu, and puts it in a
 * ScreenReport as lines and counts. One Findings object is passed through the passes: levelScreens
 * measures the screens and looks for shared hot keys, textHotKeys and ripColours compare colours,
 * and iconOptions adds notes. The two colour passes also share a set of slots, whose size becomes
 * the count of hidden keys. A full report and a run's count use the same passes, but counting
 * makes levelScreens stop before it words anything. The reach of the jumps is tried separately, by
 * rendering the text menus.
 */
#include "check/screen_findings.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

#include "check/plural.h"
#include "config/colours.h"
#include "config/group_letters.h"
#include "config/keywords.h"
#include "config/levels.h"
#include "platform/upper_case.h"
#include "rip/rip_header.h"
#include "rip/rip_layout.h"
#include "rip/rip_screen.h"
#include "text/section_drawing.h"
#include "text/text_renderer.h"

namespace plexbar {

namespace {

// A caller's screen; the line after the prompt row holds the cursor.
constexpr int kScreenRows = 25;

// The option's text as shown, without the padding.
std::string shownText(const MenuOption& option) {
  std::string text = option.text;
  // A text of spaces alone has no last other character: npos plus one wraps to 0, and the whole
  // text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return "\"" + caretNotation(text) + "\"";
}

// "A", "A and B", "A, B and C", or the first three and how many more.
std::string listed(const std::vector<std::string>& items) {
  constexpr size_t kShown = 3;
  std::string out;
  // Four items are all named, because "and 1 more" would take the place of the fourth. Five items
  // give "A, B, C and 2 more".
  size_t shown = items.size() > kShown + 1 ? kShown : items.size();
  for (size_t i = 0; i < shown; ++i) {
    if (i) out += i + 1 == shown && shown == items.size() ? " and " : ", ";
    out += items[i];
  }
  if (shown < items.size()) out += " and " + std::to_string(items.size() - shown) + " more";
  return out;
}

std::string optionsListed(const CompiledMenu& menu, const std::vector<int>& slots) {
  std::vector<std::string> texts;
  for (int slot : slots) texts.push_back(shownText(menu.option(slot)));
  return listed(texts);
}

// The levels from `level` up, as a heading.
std::string fromLevel(int level) {
  return level == Level::SYSOP ? "SYSOP" : std::string(levelName(level)) + " and above";
}

// The lowest drawn level whose callers see the option, or HIDDEN.
int lowestLevel(const MenuOption& option) {
  // The first match is the lowest only because kDrawnLevels runs upwards; sorted otherwise, "and
  // above" would name the wrong levels.
  for (int level : kDrawnLevels)
    if (visibleAt(option, level)) return level;
  return Level::HIDDEN;
}

// The attribute a set-attribute code sets.
uint8_t attributeOf(const std::string& code) {
  // The code comes in two lengths. In three bytes the last is the attribute itself; in four the
  // last is the attribute plus 0x80, so 0x9F there means 0x1F.
  if (code.size() == 3) return static_cast<uint8_t>(code[2]);
  if (code.size() == 4) return static_cast<uint8_t>(static_cast<uint8_t>(code[3]) - 0x80);
  return 0;
}

// Where a finding is seen: at one level, from one level up, or at every
// level that gets the menu.
struct Seen {
  std::optional<int> level;
  bool andAbove = false;
};
Seen atLevel(int level) { return {level, false}; }
// Nothing is above SYSOP, so andAbove is false there, in step with the words fromLevel gives.
Seen fromLevelUp(int level) { return {level, level != Level::SYSOP}; }
const Seen kEveryLevel{};

struct Findings {
  ScreenReport report;
  bool counting = false;  // a run's counts: no remedies, nothing but the counts
  void said(const LevelFit& fit, const std::string& text) {
    ScreenLine line{true, fit, {Concern::Note, false, text, "", ""}, fit.level, false};
    report.lines.push_back(line);
  }
  // Adds the line and touches no count; problem, hides and the callers see to those.
  void add(Concern concern, const char* kind, const std::string& keyword, const Seen& seen,
           const std::string& text) {
    ScreenLine line{false, {}, {concern, false, text, kind, keyword}, seen.level, seen.andAbove};
    report.lines.push_back(line);
  }
  void problem(const char* kind, const std::string& keyword, const Seen& seen,
               const std::string& text) {
    add(Concern::Attention, kind, keyword, seen, text);
    ++report.attention;
  }
  // Counted by the options whose hot keys hide, or the levels that do not fit.
  void hides(const char* kind, const std::string& keyword, const Seen& seen,
             const std::string& text) {
    add(Concern::Attention, kind, keyword, seen, text);
  }
  void note(const char* kind, const std::string& keyword, const Seen& seen,
            const std::string& text) {
    add(Concern::Note, kind, keyword, seen, text);
  }
};

// The hot keys a level's options share that are told one by one.
constexpr size_t kMostHotKeySentences = 3;

// Each group of options the callers of `level` see with one hot key, the
// first time it is seen as it is.
void sameHotKeys(Findings& f, const CompiledMenu& menu, int level,
                 std::map<std::string, std::vector<int>>& seen) {
  // Slots are numbered from 1, and the smaller of the two numbers keeps the loop within the
  // options a menu can hold.
  const int count = std::min<int>(menu.optionCount, kMaxOptions);
  std::map<std::string, std::vector<int>> byKey;
  for (int slot = 1; slot <= count; ++slot) {
    const MenuOption& option = menu.option(slot);
    // Keys are compared in upper case, so "a" and "A" fall in one group. An option with an empty
    // text has the empty key.
    if (visibleAt(option, level)) byKey[plainUpper(option.text.substr(0, 1))].push_back(slot);
  }
  std::vector<std::pair<std::string, std::vector<int>>> shared;
  for (const auto& [key, slots] : byKey) {
    // A group is told again only when its members change. If slots 2 and 5 share a key at one
    // level and again at the next, the first sentence covers both; if slot 7 joins them higher up,
    // the larger group gets a sentence of its own. A key not seen before starts as an empty list,
    // which cannot equal a group of two.
    if (slots.size() < 2 || seen[key] == slots) continue;
    seen[key] = slots;
    shared.emplace_back(key, slots);
  }
  // Past a few keys, one sentence a key buries every other finding: the keys
  // are named together, each option still in the menu's own list.
  if (shared.size() > kMostHotKeySentences) {
    // Four keys with two options each give "8 options share 4 hot keys". The whole group adds one
    // to the attention count, where separate sentences add one each.
    size_t options = 0;
    std::string keys;
    for (const auto& [key, slots] : shared) {
      options += slots.size();
      keys += (keys.empty() ? "" : " ") + caretNotation(key);
    }
    f.problem("same-hot-key", "", fromLevelUp(level),
              fromLevel(level) + ": " + std::to_string(options) + " options share " +
                  std::to_string(shared.size()) + " hot keys (" + keys +
                  "); a caller's key chooses one of the options that have it");
    return;
  }
  for (const auto& [key, slots] : shared)
    f.problem("same-hot-key", "", fromLevelUp(level),
              fromLevel(level) + ": " + optionsListed(menu, slots) + " have the same hot key " +
                  caretNotation(key) + "; a caller's key chooses one of them");
}

// Whether a level's callers get any menu at all.
bool hasAnyMenu(const Settings& settings, const OutputSwitches& switches, int level) {
  // RIP menus are drawn for each level, so the hasMenu switches matter only to callers who get
  // text menus alone.
  return switches.DO_RIP || (switches.DO_ANSI && settings.hasMenu[levelSlot(level)] == 1);
}

void levelScreens(Findings& f, const CompiledMenu& menu, const Settings& settings,
                  const OutputSwitches& switches, const std::vector<LevelLayout>* laidOut,
                  const TextMenuRows* drawnRows) {
  std::vector<LevelLayout> laidHere;
  if (switches.DO_RIP && !laidOut) laidHere = layoutRipMenus(menu, settings);
  // Without RIP this is the empty list, even if a layout was passed in, so the tests of index
  // against its size below skip all RIP work.
  const std::vector<LevelLayout>& rip = !switches.DO_RIP ? laidHere : laidOut ? *laidOut : laidHere;
  // The layouts with more buttons to a row, made once for all levels.
  std::map<int, std::vector<LevelLayout>> wider;
  // Each layout is made on first use and kept, because the search below asks for the same widths
  // at several levels. The references returned stay good while the map grows, as a std::map does
  // not move its elements. The width is set in a copy, leaving the caller's settings as they were.
  auto widerLayout = [&](int perLine) -> const std::vector<LevelLayout>& {
    auto [it, made] = wider.try_emplace(perLine);
    if (made) {
      Settings s = settings;
      s.RIP_BUTTONSPERLINE = static_cast<uint16_t>(perLine);
      it->second = layoutRipMenus(menu, s);
    }
    return it->second;
  };
  // These are indexed by levelSlot, but the RIP layouts by position in kDrawnLevels; the loops
  // below need both indexes and must not mix them.
  std::array<int, kLevelSlots> noviceRows{}, regularRows{};
  if (switches.DO_ANSI && drawnRows) {
    noviceRows = drawnRows->novice;
    regularRows = drawnRows->regular;
  } else if (switches.DO_ANSI) {
    noviceRows = sectionRowsByLevel(menu, settings, SectionLevel::NOVICE);
    regularRows = sectionRowsByLevel(menu, settings, SectionLevel::REGULAR);
  }
  // A run needs the count alone, not the words.
  if (f.counting) {
    for (size_t index = 0; index < kDrawnLevels.size(); ++index) {
      const size_t slot = levelSlot(kDrawnLevels[index]);
      // Row counts of 25 are already too many: 24 rows fit, and the cursor needs the last line.
      const bool textTooTall =
          switches.DO_ANSI && settings.hasMenu[slot] == 1 &&
          (noviceRows[slot] >= kScreenRows || regularRows[slot] >= kScreenRows);
      const bool ripTooTall = index < rip.size() && rip[index].bottom >= kRipScreenHeight;
      // A level is counted once, even when both its text and its RIP menu are too tall.
      if (textTooTall || ripTooTall) ++f.report.levelsNotFitting;
    }
    return;
  }
  std::map<std::string, std::vector<int>> seenKeys;
  for (size_t index = 0; index < kDrawnLevels.size(); ++index) {
    const int level = kDrawnLevels[index];
    const std::string name = levelName(level);
    LevelFit fit;
    fit.level = level;
    fit.textMenus = switches.DO_ANSI;
    std::vector<std::string> parts;
    // Problems are held back until the level's own line is added, since that line comes first and
    // must already say whether everything fits.
    std::vector<std::pair<const char*, std::string>> problems;  // kind, text
    if (switches.DO_ANSI && settings.hasMenu[levelSlot(level)] != 1)
      parts.push_back("no text menu");
    if (switches.DO_ANSI && settings.hasMenu[levelSlot(level)] == 1) {
      int novice = noviceRows[levelSlot(level)];
      int regular = regularRows[levelSlot(level)];
      fit.textMenu = true;
      fit.noviceRows = novice;
      fit.regularRows = regular;
      parts.push_back("text menus of " + std::to_string(novice) + " (NOVICE) and " +
                      std::to_string(regular) + " (REGULAR) rows");
      for (auto [word, rows] :
           {std::pair<const char*, int>{"NOVICE", novice}, {"REGULAR", regular}}) {
        if (rows < kScreenRows) continue;
        problems.push_back({"text-rows", name + ": the " + word + " text menu has " +
                                             std::to_string(rows) + " rows; " +
                                             std::to_string(kScreenRows - 1) +
                                             " fit above the cursor's line"});
      }
    }
    bool iconsPastEdge = false;
    if (index < rip.size()) {
      const LevelLayout& l = rip[index];
      fit.ripMenu = true;
      fit.ripBottom = l.bottom;
      parts.push_back("RIP menu down to pixel row " + std::to_string(l.bottom) + " of " +
                      std::to_string(kRipScreenHeight));
      if (l.bottom >= kRipScreenHeight) {
        size_t below = 0;
        for (const ButtonPlace& b : l.buttons)
          if (b.y1 >= kRipScreenHeight) ++below;
        // Where no button falls below, the header's frame alone does.
        const std::string what = below ? "them" : "it";
        std::string remedy = "no RIP_BUTTONSPERLINE fits " + what;
        // More buttons to a row never make more rows: the fewest that fit
        // are found by halving.
        auto fits = [&](int n) { return widerLayout(n)[index].bottom < kRipScreenHeight; };
        // The widest layout is tried first: if even that runs below the screen, no narrower one
        // can fit and the remedy stays as it is.
        if (!f.counting && settings.RIP_BUTTONSPERLINE < kMostButtonsPerLine &&
            fits(kMostButtonsPerLine)) {
          int low = settings.RIP_BUTTONSPERLINE,
              high = kMostButtonsPerLine;  // low does not fit, high does
          // The setting in use is known not to fit, or this branch would not be reached. From low
          // 2 and high 6, the middle 4 fits and becomes high, then 3 does not and becomes low;
          // they are now neighbours, and 4 is the answer.
          while (high - low > 1) {
            int middle = (low + high) / 2;
            (fits(middle) ? high : low) = middle;
          }
          remedy = "RIP_BUTTONSPERLINE " + std::to_string(high) + " would fit " + what;
        }
        const std::string screen =
            "RIPscrip's " + std::to_string(kRipScreenHeight) + "-pixel screen";
        problems.push_back(
            {"rip-below-screen", below ? name + ": the RIP menu runs below " + screen + "; " +
                                             plural(below, "button falls", "buttons fall") +
                                             " below it; " + remedy
                                       : name + ": the frame of the RIP menu runs below " + screen +
                                             ", its buttons do not; " + remedy});
      }
      // This is kept apart from the problems: it gives a note, and the level can still count as
      // fitting.
      iconsPastEdge = std::any_of(l.buttons.begin(), l.buttons.end(), [](const ButtonPlace& b) {
        return b.icon && b.x1 >= kRipScreenWidth;
      });
    }
    std::string line = name + ": ";
    for (size_t i = 0; i < parts.size(); ++i) line += (i ? "; " : "") + parts[i];
    fit.fits = problems.empty();
    f.said(fit, line);
    if (iconsPastEdge)
      f.note("icons-past-edge", "RIP_ICONSPERLINE", atLevel(level),
             name + ": icons run past the right edge of the " + std::to_string(kRipScreenWidth) +
                 "-pixel screen (RIP_ICONSPERLINE)");
    // The kind is a plain character pointer, so it is compared through a std::string; a bare ==
    // would compare addresses. Text rows name no keyword.
    for (const auto& [kind, problem] : problems)
      f.hides(kind, kind == std::string("rip-below-screen") ? "RIP_BUTTONSPERLINE" : "",
              atLevel(level), problem);
    // Counted by level, not by problem: a level with two tall text menus and a tall RIP menu adds
    // one.
    if (!problems.empty()) ++f.report.levelsNotFitting;
    // A level without a menu shows no options to choose from, so its shared keys are not told.
    // seenKeys lives across the loop, which lets sameHotKeys leave out what a lower level already
    // told.
    if (!f.counting && hasAnyMenu(settings, switches, level)) sameHotKeys(f, menu, level, seenKeys);
  }
}

// The command whose colour an option's hot key is drawn in: 101, 301, or 0
// for the others.
int keyColourCommand(const MenuOption& option) {
  return option.command == 101 || option.command == 301 ? option.command : 0;
}

// The options some level sees where `shown` holds, in menu order.
template <typename Shown>
std::vector<int> optionsShown(const CompiledMenu& menu, Shown shown) {
  std::vector<int> slots;
  const int count = std::min<int>(menu.optionCount, kMaxOptions);
  for (int slot = 1; slot <= count; ++slot) {
    const MenuOption& option = menu.option(slot);
    // Options that no drawn level sees are dropped here, so the callers' own tests need not ask
    // for that.
    if (lowestLevel(option) != Level::HIDDEN && shown(option)) slots.push_back(slot);
  }
  return slots;
}

// The hot keys' colours, by the command that selects them.
constexpr int kKeyColourCommands[] = {0, 101, 301};

std::string whose(const CompiledMenu& menu, const std::vector<int>& slots, int command) {
  std::string of = slots.size() == 1 ? "the hot key of " : "the hot keys of ";
  of += optionsListed(menu, slots);
  if (command) of += " (command " + std::to_string(command) + ")";
  return of;
}

// Text menus: the fixed hot-key colour on the group's background.
void textHotKeys(Findings& f, const CompiledMenu& menu, const Settings& settings,
                 const OutputSwitches& switches, std::set<int>& hidden) {
  if (!switches.DO_ANSI) return;
  // A header type past the colour groups has no entry in colorGroups; it takes group N's letter
  // and the start colours, and the test keeps the index in range.
  const bool grouped = menu.headerType < kColorGroups;
  const std::string group = kGroupLetters[grouped ? menu.headerType : static_cast<int>(Group::N)];
  const uint8_t lback =
      attributeOf(grouped ? settings.colorGroups[menu.headerType].LBACK : startColors().LBACK);
  // An option seen only at levels without a text menu is not drawn in any, so its colour there
  // hides nothing.
  auto inTextMenu = [&](const MenuOption& option) {
    for (int level : kDrawnLevels)
      if (settings.hasMenu[levelSlot(level)] == 1 && visibleAt(option, level)) return true;
    return false;
  };
  for (int command : kKeyColourCommands) {
    const std::string code =
        hotKeyColor(hotKeyBackground(settings, menu.headerType), static_cast<uint16_t>(command));
    const uint8_t attribute = static_cast<uint8_t>(code[2]);
    const int foreground = attribute & 0x0F, background = (attribute >> 4) & 0x07;
    // The bright bit is left out of the comparison: attribute 0x19 is colour 9 on 1, and 9 without
    // that bit is 1, so the key counts as lost in the panel.
    const bool onPanel = (foreground & 0x07) == background;
    // Blinking does not set a key apart here: 0x9E and 0x1E match once the top bit is masked. A
    // key that matches neither the panel nor the texts has nothing to report.
    if (!onPanel && (attribute & 0x7F) != (lback & 0x7F)) continue;
    const std::vector<int> slots = optionsShown(menu, [&](const MenuOption& option) {
      return keyColourCommand(option) == command && inTextMenu(option);
    });
    if (slots.empty()) continue;
    const std::string colours = colourName(foreground) + " on " + colourName(background);
    // The panel comes first when both hold, because then the background is what has to change;
    // changing LBACK would leave the key as it is.
    if (onPanel)
      f.hides("hot-key-on-panel", group + "BACKGROUND", kEveryLevel,
              group + " text menus: " + whose(menu, slots, command) +
                  " cannot be told from the panel: " + colours + "; " + group +
                  "BACKGROUND changes the panel");
    else
      f.hides("hot-key-on-texts", group + "LBACK", kEveryLevel,
              group + " text menus: " + whose(menu, slots, command) +
                  " cannot be told from the option texts, " + colours + " as they are; " + group +
                  "LBACK changes the texts");
    // Slots go into a set shared with ripColours, so an option hidden in both kinds of menu is
    // counted once.
    hidden.insert(slots.begin(), slots.end());
  }
}

// RIP menus: labels and underlines in the colour of the face under them.
void ripColours(Findings& f, const CompiledMenu& menu, const Settings& settings,
                const OutputSwitches& switches, std::set<int>& hidden) {
  if (!switches.DO_RIP) return;
  const bool grouped = menu.headerType < kColorGroups;
  const std::string group = kGroupLetters[grouped ? menu.headerType : static_cast<int>(Group::N)];
  const RipColorGroup& g = ripColorsFor(settings, menu.headerType);
  auto face = [&] { return std::to_string(g.BUTTONCOL) + " (" + colourName(g.BUTTONCOL) + ")"; };
  // An option drawn as an icon shows no text on its button, so it has neither a label nor an
  // underline to lose.
  auto labelled = [](const MenuOption& option) { return !option.hasIcon; };
  // The label's colour does not depend on the command, so a match hides all the labelled options
  // at once.
  if (g.BUTTONTEXT == g.BUTTONCOL) {
    const std::vector<int> all = optionsShown(menu, labelled);
    if (!all.empty()) {
      f.hides("label-on-face", group + "_RIP_BUTTONTEXT", kEveryLevel,
              group + " RIP menus: the buttons' labels are drawn in their face's colour " + face() +
                  "; " + group + "_RIP_BUTTONTEXT or " + group + "_RIP_BUTTONCOL changes it");
      hidden.insert(all.begin(), all.end());
    }
  }
  for (int command : kKeyColourCommands) {
    // Command 101 has an underline colour of its own; 301 shares the other with the rest, yet is
    // told separately, since whose names the command.
    const uint16_t underline = command == 101 ? kUnderlineColor101 : kUnderlineColor;
    if (underline != g.BUTTONCOL) continue;
    const std::vector<int> slots = optionsShown(menu, [&](const MenuOption& option) {
      return keyColourCommand(option) == command && labelled(option);
    });
    if (slots.empty()) continue;
    f.hides("underline-on-face", group + "_RIP_BUTTONCOL", kEveryLevel,
            group + " RIP menus: the underline that marks " + whose(menu, slots, command) +
                " is drawn in the buttons' face colour " + face() + "; " + group +
                "_RIP_BUTTONCOL changes the face");
    hidden.insert(slots.begin(), slots.end());
  }
  // As the terminal shows them: the bar pressed in, its letters not.
  const int title = ripColourShown(kRipHeaderText, g.HEADERTEXT);
  const int bar = ripColourShown(kRipHeaderColor, g.HEADERCOLOR);
  // This goes through problem and not into the hidden set: the title is no hot key, so it counts
  // under attention.
  if (grouped && title == bar)
    f.problem("title-on-bar", group + "_RIP_HEADERTEXT", kEveryLevel,
              group + " RIP menus: the title is drawn in its bar's colour " + std::to_string(bar) +
                  " (" + colourName(bar) + "); " + group + "_RIP_HEADERTEXT or " + group +
                  "_RIP_HEADERCOLOR changes it");
}

// What RIP callers see of the options drawn as icons.
void iconOptions(Findings& f, const CompiledMenu& menu, const OutputSwitches& switches,
                 const IconList& icons) {
  if (!switches.DO_RIP || !icons.loaded) return;
  const int count = std::min<int>(menu.optionCount, kMaxOptions);
  for (int slot = 1; slot <= count; ++slot) {
    const MenuOption& option = menu.option(slot);
    const int level = lowestLevel(option);
    // The lowest level that sees the option goes into the note, so one note covers that level and
    // those above.
    if (!option.hasIcon || level == Level::HIDDEN) continue;
    const std::string file = iconNameFor(icons, option.command) + ".ICN";
    f.note("icon-option", "ICONFILE", fromLevelUp(level),
           fromLevel(level) + ": RIP shows " + shownText(option) + " as the icon " + file +
               " without its text; a caller who lacks " + file +
               " sees a dashed \"not available\" box there and cannot "
               "click it");
  }
}

}  // namespace

std::string caretNotation(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    // Flipping bit 0x40 gives the letter: a tab, 0x09, becomes ^I, and 0x7F becomes ^?. The loop
    // takes bytes as unsigned, since with a signed char those from 0x80 up would be negative and
    // pass for control bytes; they are copied unchanged.
    if (c < 0x20 || c == 0x7F) {
      out += '^';
      out += static_cast<char>(c ^ 0x40);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

ScreenReport reportScreens(const CompiledMenu& menu, const Settings& settings,
                           const OutputSwitches& switches, const IconList& icons) {
  Findings f;
  // The null pointers make levelScreens lay out the RIP menus and count the text rows itself.
  levelScreens(f, menu, settings, switches, nullptr, nullptr);
  std::set<int> hidden;
  textHotKeys(f, menu, settings, switches, hidden);
  ripColours(f, menu, settings, switches, hidden);
  iconOptions(f, menu, switches, icons);
  // Taken after both colour passes, as each may add slots to the set.
  f.report.hiddenKeys = hidden.size();
  return f.report;
}

ScreenReport countScreenFaults(const CompiledMenu& menu, const Settings& settings,
                               const OutputSwitches& switches,
                               const std::vector<LevelLayout>* ripLevels,
                               const TextMenuRows* textRows) {
  Findings f;
  // This must be set before levelScreens, which then stops at the number of levels that do not
  // fit. The shared hot keys are not looked for, so they are not in this report's attention count.
  f.counting = true;
  levelScreens(f, menu, settings, switches, ripLevels, textRows);
  std::set<int> hidden;
  textHotKeys(f, menu, settings, switches, hidden);
  ripColours(f, menu, settings, switches, hidden);
  // The icon pass is left out of a count, because its notes change no number.
  f.report.hiddenKeys = hidden.size();
  return f.report;
}

std::string jumpReachFinding(const CompiledMenu& menu, const Settings& settings,
                             const OutputSwitches& switches) {
  // The limit lies in the text menus, so without them there is nothing to try.
  if (!switches.DO_ANSI) return "";
  // The renderer lengthens the title and selects the colours: each try
  // starts from copies.
  auto fits = [&](int count, std::string* err) {
    CompiledMenu tried = menu;
    tried.optionCount = static_cast<uint16_t>(count);
    Settings s = settings;
    std::string display;
    std::optional<size_t> ripJump;
    return renderTextMenus(tried, s, display, switches.DO_RIP, &ripJump, err);
  };
  const int count = std::min<int>(menu.optionCount, kMaxOptions);
  std::string err;
  // The whole menu is tried first, and a menu that fits costs one rendering. When it fails, err
  // holds the reason for the answer, and the tries below write theirs elsewhere to leave it alone.
  if (fits(count, &err)) return "";
  // More options never make the text part shorter.
  int low = 0, high = count;  // the first `low` fit, the first `high` do not
  // With 5 options, 2 fit and become low, then 3 do not and become high, and the answer is the
  // first 2 of its 5 options.
  while (high - low > 1) {
    int middle = (low + high) / 2;
    std::string ignored;
    (fits(middle, &ignored) ? low : high) = middle;
  }
  return err + ": a run refuses this menu; the first " + std::to_string(low) + " of its " +
         plural(static_cast<size_t>(count), "option", "options") + " fit";
}

}  // namespace plexbar
