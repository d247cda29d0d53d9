/*
 * Turns the bytes of a compiled menu into a MenuDescription and back. readMenuFile keeps the whole
 * string area and the options' offsets beside the decoded texts. noteForeignBytes, which needs
 * both still set, lays the strings out afresh with layOutStrings and drops area and offsets when
 * the result is identical; otherwise it keeps them and notes the differences. menuFileBytes writes
 * a kept area as it stands, or else lays the strings out itself.
 */
#include "menu/menu_file.h"

#include <cstdio>

namespace plexbar {

namespace {

void putWord(std::string& b, uint16_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>(v >> 8);
}

// Low byte first: 34 12 (hex) reads as 0x1234. The caller makes sure that at + 1 is inside b. The
// unsigned casts keep bytes above 127 from turning negative and spoiling the high half.
uint16_t word(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               static_cast<unsigned char>(b[at + 1]) << 8);
}

bool allZero(const std::string& bytes) {
  return bytes.find_first_not_of('\0') == std::string::npos;
}

std::string hex(unsigned value, int digits) {
  char buf[16];
  snprintf(buf, sizeof buf, "0x%0*X", digits, value);
  return buf;
}

// "1-5, 9": the runs of marked positions.
std::string ranges(const std::vector<bool>& marked) {
  std::string out;
  int shown = 0;
  for (size_t i = 0; i < marked.size();) {
    if (!marked[i]) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end + 1 < marked.size() && marked[end + 1]) ++end;
    // A ninth run is not listed; it only adds the dots.
    if (++shown > 8) return out + ", ...";
    if (!out.empty()) out += ", ";
    out += std::to_string(i);
    if (end > i) {
      out += '-';
      out += std::to_string(end);
    }
    i = end + 1;
  }
  return out;
}

// Notes on what sets a string area apart from the one plexmenu would lay out.
void describeStringArea(const MenuDescription& menu, const std::string& area,
                        std::vector<std::string>* notes) {
  notes->push_back(
      "the string area is not laid out the way plexmenu lays it out; kept whole as \"stringArea\", "
      "with each option's \"offset\"");
  bool specific = false;
  if (!area.empty() && area[0] != '\0') {
    notes->push_back("the unused byte at string-area offset 0 is " +
                     hex(static_cast<unsigned char>(area[0]), 2));
    specific = true;
  }
  std::vector<bool> stray(area.size(), true);
  // Offset 0 lies before the title and belongs to no string, so it is not counted as stray; a
  // nonzero byte there has its own note above.
  if (!stray.empty()) stray[0] = false;
  auto cover = [&](size_t at, const std::string& who) {
    if (at >= area.size()) {
      notes->push_back(who + " starts at string-area offset " + std::to_string(at) +
                       ", beyond the end of the file");
      specific = true;
      return;
    }
    size_t end = area.find('\0', at);
    if (end == std::string::npos) {
      notes->push_back(who + " runs into the end of the file without a zero byte");
      specific = true;
      // Cannot wrap below zero, as at < area.size() means the area is not empty.
      end = area.size() - 1;
    }
    for (size_t i = at; i <= end; ++i) stray[i] = false;
  };
  cover(1, "the title");
  for (size_t i = 0; i < menu.options.size(); ++i)
    cover(*menu.options[i].offset, "option " + std::to_string(i + 1));
  std::string strayRanges = ranges(stray);
  if (!strayRanges.empty()) {
    notes->push_back("string-area bytes that belong to no string: offsets " + strayRanges);
    specific = true;
  }
  // Every byte is accounted for, yet the layout differs, for example when two options with the
  // same text each have their own copy.
  if (!specific) notes->push_back("its strings are placed or shared differently");
}

}  // namespace

// Puts a zero byte at offset 0, the title at 1, then the distinct option texts in option order.
// With a two-byte title and the texts "A", "A" and "", the offsets are 4, 4 and 6.
std::string layOutStrings(const MenuDescription& menu, std::vector<uint16_t>* offsets) {
  // At most 1 + 256 + 255 × 256 bytes: every offset fits in 16 bits.
  std::string area(1, '\0');
  area += menu.title + '\0';
  offsets->clear();
  for (size_t i = 0; i < menu.options.size(); ++i) {
    // Finds the earliest option with the same text, whose offset is then shared. The title is not
    // searched, so a text equal to it still gets its own copy.
    size_t same = 0;
    while (same < i && menu.options[same].text != menu.options[i].text) ++same;
    if (same < i) {
      offsets->push_back((*offsets)[same]);
      continue;
    }
    offsets->push_back(static_cast<uint16_t>(area.size()));
    area += menu.options[i].text + '\0';
  }
  return area;
}

// With a kept string area, offsets stays empty and the options' own offsets are written, 0 where
// one is unset. The unused bytes go out as they are, so they must be 12 for the header and 14 per
// option for the records to line up.
std::string menuFileBytes(const MenuDescription& menu) {
  std::vector<uint16_t> offsets;
  std::string area = menu.stringArea ? *menu.stringArea : layOutStrings(menu, &offsets);
  std::string b;
  putWord(b, menu.type);
  putWord(b, static_cast<uint16_t>(menu.options.size()));
  b += menu.unused;
  for (size_t i = 0; i < menu.options.size(); ++i) {
    const OptionDescription& o = menu.options[i];
    putWord(b, o.command);
    putWord(b, static_cast<uint16_t>(o.level));
    putWord(b, static_cast<uint16_t>(o.keys & 0xFFFF));
    putWord(b, static_cast<uint16_t>(o.keys >> 16));
    putWord(b, static_cast<uint16_t>(o.extraFlags | (o.hidden ? 1 : 0)));
    putWord(b, menu.stringArea ? o.offset.value_or(0) : offsets[i]);
    b += o.unused;
  }
  return b + area;
}

// An offset past the end gives "", and a string without a zero byte runs to the end of the area.
std::string stringAt(const std::string& area, size_t at) {
  if (at >= area.size()) return "";
  size_t end = area.find('\0', at);
  if (end == std::string::npos) end = area.size();
  return area.substr(at, end - at);
}

// All size checks come before the first write to menu, so a failed read leaves it as it was.
bool readMenuFile(const std::string& bytes, MenuDescription* menu, std::string* err) {
  if (bytes.size() < kMenuHeaderBytes) {
    *err = "the file ends inside its 16-byte header (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  size_t count = word(bytes, 2);
  if (count > static_cast<size_t>(kMaxOptions)) {
    *err = "it lists " + std::to_string(count) + " options; a menu holds at most 255";
    return false;
  }
  size_t base = kMenuHeaderBytes + kMenuRecordBytes * count;
  if (bytes.size() < base) {
    // With two options and 50 bytes, (50 - 16) / 26 + 1 names record 2.
    size_t record = (bytes.size() - kMenuHeaderBytes) / kMenuRecordBytes + 1;
    *err = "the file ends inside option record " + std::to_string(record) + " of " +
           std::to_string(count);
    return false;
  }

  menu->type = word(bytes, 0);
  menu->unused.assign(bytes, 4, kMenuHeaderUnusedBytes);
  menu->stringArea.emplace(bytes, base);
  const std::string& area = *menu->stringArea;
  menu->title = stringAt(area, 1);
  menu->options.resize(count);
  for (size_t i = 0; i < count; ++i) {
    size_t at = kMenuHeaderBytes + kMenuRecordBytes * i;
    OptionDescription& o = menu->options[i];
    o.command = word(bytes, at);
    // The cast brings back negative levels: 0xFFFF reads as -1.
    o.level = static_cast<int16_t>(word(bytes, at + 2));
    o.keys = word(bytes, at + 4) | static_cast<uint32_t>(word(bytes, at + 6)) << 16;
    uint16_t flags = word(bytes, at + 8);
    o.hidden = flags & 1;
    o.extraFlags = flags & ~1;
    o.offset = word(bytes, at + 10);
    o.unused.assign(bytes, at + 12, kMenuRecordUnusedBytes);
    o.text = stringAt(area, *o.offset);
  }
  return true;
}

void noteForeignBytes(MenuDescription* menu, std::vector<std::string>* notes) {
  if (!allZero(menu->unused))
    notes->push_back("header bytes 4-15 are not all zero; kept as \"unused\"");
  // Strings longer than a description may give stay in the string area.
  bool overlong = menu->title.size() > kMaxTextBytes;
  if (overlong)
    notes->push_back("the title is " + std::to_string(menu->title.size()) + " bytes long");
  for (size_t i = 0; i < menu->options.size(); ++i) {
    const OptionDescription& o = menu->options[i];
    std::string who = "option " + std::to_string(i + 1);
    if (o.extraFlags)
      notes->push_back(who + ": flag bits other than bit 0 are set (" + hex(o.extraFlags, 4) +
                       "); kept as its \"extraFlags\"");
    if (!allZero(o.unused))
      notes->push_back(who + ": record bytes 12-25 are not all zero; kept as its \"unused\"");
    if (o.text.size() > kMaxTextBytes) {
      notes->push_back(who + ": its text is " + std::to_string(o.text.size()) + " bytes long");
      overlong = true;
    }
  }

  std::vector<uint16_t> offsets;
  const std::string& area = *menu->stringArea;
  // The overlong test must come first, since layOutStrings relies on short strings to keep its
  // offsets within 16 bits. Equal areas are not enough: the offsets must match too, or writing the
  // menu again would change its records.
  bool ours = !overlong && layOutStrings(*menu, &offsets) == area;
  for (size_t i = 0; ours && i < menu->options.size(); ++i)
    ours = offsets[i] == *menu->options[i].offset;
  if (ours) {
    for (OptionDescription& o : menu->options) o.offset.reset();
    // area refers into stringArea, so it must not be used after this.
    menu->stringArea.reset();
  } else {
    describeStringArea(*menu, area, notes);
  }
}

}  // namespace plexbar
