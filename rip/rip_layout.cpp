#include "rip/rip_layout.h"

#include <algorithm>
#include <array>

#include "config/levels.h"
#include "rip/rip_header.h"
#include "text/display_writer.h"

namespace plexbar {
namespace {

constexpr int64_t kIconRowHeight = 60;
constexpr int64_t kIconColumnStep = 70;
constexpr int64_t kButtonRowHeight = 20;
constexpr int64_t kFirstColumn = 30;
constexpr int64_t kFirstRowTop = 60;
constexpr int64_t kButtonSpan = 588;
constexpr int64_t kButtonHeight = 15;
constexpr int64_t kButtonGap = 10;

// Rows needed for `n` items; even none take one row.
int64_t ceilRows(int64_t n, int64_t perLine) {
  if (n <= perLine) return 1;
  return n / perLine + (n % perLine ? 1 : 0);
}

// Items of one kind placed `perLine` to a row, left to right: the column the
// next goes in. Counted rather than divided: a division costs more than the
// rest of a button's place.
struct Columns {
  int64_t perLine;
  int64_t step;
  int64_t next = 0;

  // The next item's x; true in *rowFull when it fills its row.
  int64_t place(bool* rowFull) {
    const int64_t x = next * step + kFirstColumn;
    *rowFull = ++next == perLine;
    if (*rowFull) next = 0;
    return x;
  }
};

// An option without a command gets no button.
bool hasButton(const MenuOption& option) { return option.command != 0; }

bool drawable(const MenuOption& option, int level) {
  return visibleAt(option, level) && hasButton(option);
}

// The offsets each header type was laid out with, before the plain rows were
// kept clear of the icon area.
RowOffsets headerTypeOffsets(uint16_t headerType, int64_t H) {
  switch (headerType) {
    case 0: return {H, 0};
    case 1: return {H + 20, H > 40 ? H - 40 : 0};
    case 2: return {H + 80, H + 20};
    case 3: return {H + 100, H + 80};
    case 4: return {H + 150, H + 90};
    default: return {0, 0};  // no header: both start at the top
  }
}

}  // namespace

RowOffsets rowOffsetsFor(uint16_t headerType, int64_t H) {
  RowOffsets r = headerTypeOffsets(headerType, H);
  r.plain = std::max(r.plain, r.icon + H);
  return r;
}

std::vector<LevelLayout> layoutRipMenus(const CompiledMenu& menu, const Settings& settings) {
  const int count = std::min<int>(menu.optionCount, kMaxOptions);
  // The configuration reader never lets these be 0; a divisor must not be.
  const int64_t buttonsPerLine = std::max<int64_t>(settings.RIP_BUTTONSPERLINE, 1);
  const int64_t iconsPerLine = std::max<int64_t>(settings.RIP_ICONSPERLINE, 1);
  const int64_t buttonStep = kButtonSpan / buttonsPerLine;

  // What each level's callers see: options, buttons, and buttons with icons.
  struct Seen {
    int64_t visible = 0, buttons = 0, icons = 0;
    Seen& operator+=(const Seen& o) {
      visible += o.visible, buttons += o.buttons, icons += o.icons;
      return *this;
    }
  };
  const std::array<Seen, kLevelSlots> seenAt =
      tallyByLevel<Seen>(menu, count, [](const MenuOption& option) {
        const bool button = hasButton(option);
        return Seen{1, button, button && option.hasIcon};
      });
  std::vector<LevelLayout> levels;
  levels.reserve(kDrawnLevels.size());
  std::array<int64_t, kDrawnLevels.size()> seen{};
  for (int level : kDrawnLevels) {
    LevelLayout l;
    l.level = level;
    const Seen& s = seenAt[levelSlot(level)];
    seen[levels.size()] = s.visible;
    l.buttons.reserve(static_cast<size_t>(s.buttons));
    l.rowCount = ceilRows(s.visible, buttonsPerLine);
    l.iconAreaHeight = s.icons > 0 ? ceilRows(s.icons, iconsPerLine) * kIconRowHeight : 0;
    levels.push_back(std::move(l));
  }

  // SYSOP sees every option a lower level sees: its icon area is the largest,
  // and every level's buttons go below an area of that height.
  const int64_t H = levels.back().iconAreaHeight;
  const RowOffsets start = rowOffsetsFor(menu.headerType, H);
  // Where the plain rows had to move below the icon area, the header grows
  // with them so that its frame still holds them.
  const int64_t moved = start.plain - headerTypeOffsets(menu.headerType, H).plain;

  for (size_t index = 0; index < levels.size(); ++index) {
    LevelLayout& l = levels[index];
    // The header makes room for SYSOP's icon area even where the level shows
    // fewer icons: its plain rows stand below that area all the same.
    l.contentHeight = l.rowCount * kButtonRowHeight + H + 40 + moved;
    // A level sees every option a lower level sees: one that sees as many
    // as the level before sees the same, in the same places.
    if (index > 0 && seen[index] == seen[index - 1]) {
      l.buttons = levels[index - 1].buttons;
      l.bottom = levels[index - 1].bottom;
      continue;
    }
    l.bottom = headerBottom(settings, menu.headerType, l.contentHeight);
    RowOffsets row = start;
    Columns iconColumns{iconsPerLine, kIconColumnStep}, plainColumns{buttonsPerLine, buttonStep};
    for (int slot = 1; slot <= count; ++slot) {
      const MenuOption& option = menu.option(slot);
      if (!drawable(option, l.level)) continue;
      bool rowFull = false;
      int64_t x0 = 0, y0 = 0;
      if (option.hasIcon) {
        x0 = iconColumns.place(&rowFull);
        y0 = row.icon + kFirstRowTop;
        if (rowFull) row.icon += kIconRowHeight;
      } else {
        x0 = plainColumns.place(&rowFull);
        y0 = row.plain + kFirstRowTop;
        if (rowFull) row.plain += kButtonRowHeight;
      }
      // Icon buttons take the corners of a plain one; the terminal draws
      // the icon at its own size from the top left.
      const int64_t x1 = x0 + buttonStep - kButtonGap, y1 = y0 + kButtonHeight;
      ButtonPlace b{slot,
                    option.hasIcon,
                    static_cast<int32_t>(x0),
                    static_cast<int32_t>(y0),
                    static_cast<int32_t>(x1),
                    static_cast<int32_t>(y1)};
      l.bottom = std::max(l.bottom, y1);
      l.buttons.push_back(b);
    }
  }
  return levels;
}

}  // namespace plexbar
