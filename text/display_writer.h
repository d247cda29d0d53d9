#pragma once
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "config/levels.h"
#include "menu/compiled_menu.h"

namespace plexbar {

// The bytes of one level's part of a section, for the next level whose
// callers see the same options: they get the same bytes, but for the letter
// of each level test. A level sees every option that a lower level sees, so
// the count of the options it sees tells which.
struct LevelBlock {
  int visible = -1;
  size_t start = 0;  // in the display file
  size_t size = 0;
  std::vector<size_t> letters;  // of the level tests, from `start`
};

// Sums `tally(option)` over the options the callers of each level see, by
// levelSlot: those with a text whose level is at most theirs. One pass for
// every level at once.
template <typename Tally, typename Of>
std::array<Tally, kLevelSlots> tallyByLevel(const CompiledMenu& menu, int count, Of tally) {
  std::array<Tally, kLevelSlots> sums{};
  for (int slot = 1; slot <= count; ++slot) {
    const MenuOption& option = menu.option(slot);
    if (option.text.empty() || option.minPriv > kHighestLevel) continue;
    sums[levelSlot(std::max<int>(option.minPriv, kLowestLevel))] += tally(option);
  }
  for (size_t i = 1; i < sums.size(); ++i) sums[i] += sums[i - 1];
  return sums;
}

// How many options the callers of each level see, by levelSlot.
inline std::array<int, kLevelSlots> visibleCounts(const CompiledMenu& menu, int count) {
  return tallyByLevel<int>(menu, count, [](const MenuOption&) { return 1; });
}

// Appends to `display` again the bytes `block` holds there, with `letter` as
// the letter of each of its level tests.
inline void repeatBlock(std::string& display, const LevelBlock& block, char letter) {
  // Room first: the bytes are copied from the file into the file.
  display.reserve(display.size() + block.size);
  const size_t at = display.size();
  display.append(display.data() + block.start, block.size);
  for (size_t offset : block.letters) display[at + offset] = letter;
}

// Appends to a display file through a buffer of its own. The renderers'
// inner loops write many pieces of a few bytes each, and a string append
// costs several times a short copy; the buffer goes to the file when full
// and when the writer ends. Nothing may read or write the file itself
// while a writer is open on it.
class DisplayWriter {
 public:
  explicit DisplayWriter(std::string& display) : display_(display) {}
  DisplayWriter(const DisplayWriter&) = delete;
  DisplayWriter& operator=(const DisplayWriter&) = delete;
  ~DisplayWriter() { flush(); }

  void append(const char* bytes, size_t size) {
    if (size > sizeof buffer_ - used_) {
      flush();
      if (size > sizeof buffer_) {
        display_.append(bytes, size);
        return;
      }
    }
    copyShort(buffer_ + used_, bytes, size);
    used_ += size;
  }
  void append(const std::string& bytes) { append(bytes.data(), bytes.size()); }
  DisplayWriter& operator+=(const std::string& bytes) {
    append(bytes);
    return *this;
  }
  DisplayWriter& operator+=(char byte) {
    if (used_ == sizeof buffer_) flush();
    buffer_[used_++] = byte;
    return *this;
  }

  void flush() {
    display_.append(buffer_, used_);
    used_ = 0;
  }

  // The bytes written so far, those in the buffer too.
  size_t size() const { return display_.size() + used_; }

  // Appends again the bytes `block` holds, with `letter` as the letter of
  // each of its level tests.
  void repeat(const LevelBlock& block, char letter) {
    flush();
    repeatBlock(display_, block, letter);
  }

 private:
  // Most pieces are a few bytes: two overlapping fixed-size copies cost less
  // than a call.
  static void copyShort(char* to, const char* from, size_t size) {
    if (size > 16 && size <= 32) {
      std::memcpy(to, from, 16);
      std::memcpy(to + size - 16, from + size - 16, 16);
    } else if (size >= 8 && size <= 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4 && size < 8) {
      std::memcpy(to, from, 4);
      std::memcpy(to + size - 4, from + size - 4, 4);
    } else if (size >= 2 && size < 4) {
      std::memcpy(to, from, 2);
      std::memcpy(to + size - 2, from + size - 2, 2);
    } else if (size == 1) {
      *to = *from;
    } else if (size > 32) {
      std::memcpy(to, from, size);
    }
  }

  std::string& display_;
  char buffer_[4096];
  size_t used_ = 0;
};

}  // namespace plexbar
