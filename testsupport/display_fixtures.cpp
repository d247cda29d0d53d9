/*
 * Assembles display files from literal bytes and a few small code builders. Each section function
 * returns a string that opens with 0B; displayFile puts a dispatch header before them and reckons
 * their offsets from the string lengths. The offsets count from the file's first byte, so a change
 * to a header line must also be made in the header size, or the jumps miss the 0B.
 */
#include "testsupport/display_fixtures.h"

#include <cstdio>

#include "config/levels.h"

namespace plexbar {

namespace {

std::string repeat(int c, int n) { return bytesOf({0x19, c, n}); }

// A value below 0x20 goes out as 10 and the value plus 0x80: 0x0F gives the four bytes 16 01 10
// 8F, while 0x70 gives the three bytes 16 01 70.
std::string attr(int a) {
  return a >= 0x20 ? bytesOf({0x16, 0x01, a}) : bytesOf({0x16, 0x01, 0x10, a + 0x80});
}

const std::string kFrameOpen =
    bytesOf({0x16, 0x01, 0x10, 0x80, 0x19, 0x20, 0x08, 0x16, 0x01, 0x10, 0x8F, 0xDE});
const std::string kFrameClose = bytesOf({0x16, 0x01, 0x10, 0x88, 0xDD, 0x16, 0x07, 0x0D, 0x0A});

// Zero-padded to five digits, so a jump takes seven bytes: 38 becomes 00038. The offset must stay
// below 100000, as the buffer has no room for a sixth digit.
std::string jump(size_t offset) {
  char digits[6];
  snprintf(digits, sizeof digits, "%05zu", offset);
  return "\x0FV" + std::string(digits);
}

std::string levelTest(int level) { return std::string("\x10Q") + conditionLetter(level); }

}  // namespace

std::string bytesOf(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Each framed row fills 64 columns inside the frame, so a changed text needs its padding changed
// too; the first is 5 + 1 + 55 + 1 + 2.
std::string workedNoviceSection() {
  const std::string body = attr(0x70), high = attr(0x7F);
  std::string s = "\x0B";
  // Title box.
  s += kFrameOpen + body + repeat(' ', 5) + "\xDA" + repeat(0xC4, 55) + high + "\xBF  " +
       kFrameClose;
  s += kFrameOpen + body + "  " + attr(0x7E) + "\xFE" + body + "  \xB3" + attr(0x7E) +
       repeat(' ', 22) + " MAIN " + repeat(' ', 27) + high + "\xB3  " + kFrameClose;
  s += kFrameOpen + body + repeat(' ', 5) + "\xC0" + high + repeat(0xC4, 55) + "\xD9  " +
       kFrameClose;
  // Option box top.
  s += kFrameOpen + body + " \xDA" + repeat(0xC4, 60) + high + "\xBF " + kFrameClose;
  // NORMAL's row of three cells, then its key row.
  s += levelTest(Level::NORMAL) + kFrameOpen + body + " \xB3" + attr(0x7E) + "R" + body +
       "ead messages     " + "  " + bytesOf({0x16, 0x01, 0x7A}) + "F" + body + "iles area        " +
       "  " + attr(0x7E) + "G" + body + "oodbye           " + "  " + high + "\xB3" + body + " " +
       kFrameClose;
  // Shown only when both the level and the key A match; 40 blanks stand in for the two cells it
  // lacks.
  s += levelTest(Level::NORMAL) + bytesOf({0x17, 'k', 'I', 'A', ' '}) + kFrameOpen + body +
       " \xB3" + bytesOf({0x16, 0x01, 0x7D}) + "S" + body + "ysop chat        " + "  " +
       repeat(' ', 40) + high + "\xB3" + body + " " + kFrameClose;
  // Footer: option box bottom, prompt row, cursor row.
  s += kFrameOpen + body + " " + body + "\xC0" + high + repeat(0xC4, 60) + "\xD9 " + kFrameClose;
  s += kFrameOpen + body + "Vornkel Design" + repeat(' ', 7) + "Select: " + repeat(' ', 25) +
       bytesOf({0x06, 0x14}) + "  " +
       bytesOf({0x16, 0x01, 0x10, 0x88, 0xDD, 0x16, 0x07, 0x16, 0x01, 0x10, 0x80}) + "\r\n";
  // The prompt row's CR LF left the cursor at the margin. It goes back up, then 38 columns right,
  // to just after "Select: ": 9 for the frame and 14 + 7 + 8 of text.
  s += bytesOf({0x16, 0x03});
  for (int i = 0; i < 38; ++i) s += bytesOf({0x16, 0x06});
  s += attr(0x0F) + "\x0FQ\r\n";
  return s;
}

std::string stubSection(const std::string& text) { return "\x0B" + text + "\r\n\x0FQ\r\n"; }

std::string ripSection() {
  std::string s = "\x0B!|Y00000100\r\n";
  // Split in two literals because the zeros would otherwise be read as part of the \x1B escape.
  s += "!|1\x1B"
       "0000((*Continue ? ::^m@_P_ress Enter to continue))\r\n";
  s += "\x0FN\r\n!|*\r\n";
  s += "!|1K!|W00!|=00000001!|c00!|1B00000200LC020F000B010900000007000000\r\n";
  const std::string header =
      "!|1U0K0AH7321N00<><>|1B00000200LC020F040E040600000F0E000000!|1U0P1GH22I1N10<><>"
      "|Y02000200!|c00!|@142NVornkel Design|1B00000200LC0200040E040C0000000E000000!|Y08000100"
      "!|1U1Y0FH2161N10<> Main Menu<>|1B00000202YU0207000B010900020E07000000\r\n";
  s += levelTest(Level::NORMAL) + header;
  s += levelTest(Level::SYSOP) + header;
  s += levelTest(Level::NORMAL) + "!|Y02000400!|1U0U1O4N232A00<>Read messages     <>R\r\n";
  s += levelTest(Level::SYSOP) + "!|Y02000400!|1U0U1O4N232A00<>Read messages     <>R\r\n";
  s += levelTest(Level::SYSOP) + "!|1U4X1O8Q232B00<>Sysop \\| chat\\\\    <>S\r\n";
  s += "!|#|#|#\r\n";
  return s;
}

std::string displayFile(const DispatchLayout& layout, const std::string& novice,
                        const std::string& regular, const std::string& expert,
                        const std::string& rip) {
  // The RIP-key line is 5 bytes of test, 7 of jump and 2 of CR LF, 14 in all; the other jump lines
  // have a 3-byte test, hence 12. An alternative-menu line adds 3 + 2 + 2 bytes to its name.
  size_t headerSize =
      14 + 12 + 12 + 12 * (layout.regularLevels.size() + layout.expertLevels.size());
  for (const auto& [level, name] : layout.alternativeMenus) headerSize += name.size() + 7;
  size_t noviceAt = headerSize, regularAt = noviceAt + novice.size(),
         expertAt = regularAt + regular.size();
  size_t ripAt = expertAt + expert.size();

  std::string s;
  for (const auto& [level, name] : layout.alternativeMenus)
    s += levelTest(level) + "\x0FS" + name + "\r\n";
  s += bytesOf({0x17, 'k', 'I', 'R', ' '}) + jump(layout.ripJump ? ripAt : 0) + "\r\n";
  s += bytesOf({0x17, 'H', 'R'}) + jump(regularAt) + "\r\n";
  for (int level : layout.regularLevels) s += levelTest(level) + jump(regularAt) + "\r\n";
  s += bytesOf({0x17, 'H', 'E'}) + jump(expertAt) + "\r\n";
  for (int level : layout.expertLevels) s += levelTest(level) + jump(expertAt) + "\r\n";
  return s + novice + regular + expert + rip;
}

}  // namespace plexbar
