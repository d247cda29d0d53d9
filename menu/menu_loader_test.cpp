/*
 * Checks the loader from raw bytes to printed messages. Most tests put a menu file together from
 * records and a string area, run it through parseCompiledMenu and compare the slots, with offsets
 * counted by hand from the start of the string area. The last test goes through loadCompiledMenu
 * with a fake file system and console, to see which failures are printed and which one throws.
 */
#include "menu/menu_loader.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/run_error.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"
#include "testsupport/menu_files.h"
#include "testsupport/source_files.h"

namespace plexbar {

namespace {

// Expects success but does not stop the test on failure: the menu comes back as it stands, and the
// problem is shown with the failed expectation.
CompiledMenu parse(const std::string& bytes) {
  CompiledMenu menu;
  std::string problem;
  EXPECT_EQ(parseCompiledMenu(bytes, &menu, &problem), MenuLoad::Loaded) << problem;
  return menu;
}

// Takes at most 18 bytes; with a longer text the unsigned subtraction would wrap to a huge count.
std::string padded(const std::string& s) { return s + std::string(18 - s.size(), ' '); }

}  // namespace

TEST(MenuLoader, WorkedExample) {
  std::string bytes = readSourceFile("menu/testdata/WORKED.MNU");
  // 16 bytes of header, three records of 26 and 20 bytes of strings make 114. A wrong size ends
  // the test before anything is parsed.
  ASSERT_EQ(bytes.size(), 114u);
  CompiledMenu menu = parse(bytes);
  EXPECT_EQ(menu.headerType, 1);
  EXPECT_EQ(menu.optionCount, 3);
  EXPECT_EQ(menu.title, " MAIN");
  EXPECT_EQ(menu.option(1).text, "Files" + std::string(13, ' '));
  EXPECT_EQ(menu.option(1).command, 101);
  EXPECT_EQ(menu.option(1).minPriv, 2);
  // Flag bit 0, checked below, hides this option, which is why its text is empty while its level
  // and keys are still filled in.
  EXPECT_EQ(menu.option(2).text, "");
  EXPECT_EQ(menu.option(2).minPriv, -2);
  EXPECT_EQ(menu.option(2).keys, 0x101u);
  EXPECT_EQ(menu.option(2).flags, 1);
  EXPECT_EQ(menu.option(3).text, "Goodbye" + std::string(11, ' '));
  EXPECT_EQ(menu.option(3).command, 301);
  EXPECT_EQ(menu.option(3).minPriv, 10);
  EXPECT_FALSE(menu.option(3).hasIcon);
}

TEST(MenuLoader, TextsAreCutOrPaddedTo18) {
  // The explicit length keeps the zero bytes, which would otherwise end the literal. The title is
  // at 1, "abcde" at 3, the thirty digits at 9 and an empty string at 40, as the records' last
  // fields say.
  std::string strings = std::string("\0T\0", 3) + "abcde" + std::string(1, '\0') +
                        "123456789012345678901234567890" + std::string(1, '\0') +
                        std::string(1, '\0');
  CompiledMenu menu =
      parse(menuFileWithStrings(0, {{1, 0, 0, 0, 3}, {2, 0, 0, 0, 9}, {3, 0, 0, 0, 40}}, strings));
  EXPECT_EQ(menu.option(1).text, padded("abcde"));
  EXPECT_EQ(menu.option(2).text, "123456789012345678");
  EXPECT_EQ(menu.option(3).text, std::string(18, ' '));  // an empty string is shown blank
}

TEST(MenuLoader, OnlyTheLastOfEqualNeighboursKeepsItsText) {
  // "Same" starts at 3, "Other" at 8, and the two long texts at 14 and 44. Those two differ only
  // after byte 18, so they are equal once cut to "Same but longer th".
  std::string strings = std::string("\0T\0", 3) + "Same" + std::string(1, '\0') + "Other" +
                        std::string(1, '\0') + "Same but longer than eighteen" +
                        std::string(1, '\0') + "Same but longer than eighteen too" +
                        std::string(1, '\0');
  // Slots: 1 Same, 2 Same, 3 Same, 4 Other, 5 Same, 6 hidden, 7 Same,
  // 8 and 9 equal in their first 18 bytes.
  std::vector<MenuRecord> r = {{1, 0, 0, 0, 3}, {2, 0, 0, 0, 3},  {3, 0, 0, 0, 3},
                               {4, 0, 0, 0, 8}, {5, 0, 0, 0, 3},  {6, 0, 0, 1, 3},
                               {7, 0, 0, 0, 3}, {8, 5, 0, 0, 14}, {9, 0, 0, 0, 44}};
  CompiledMenu menu = parse(menuFileWithStrings(0, r, strings));
  // Each option is compared with the one just before it: 2 clears 1, then 3 clears 2, whose text
  // was still there to compare, and 4 differs, so 3 keeps its own.
  EXPECT_EQ(menu.option(1).text, "");
  EXPECT_EQ(menu.option(2).text, "");
  EXPECT_EQ(menu.option(3).text, padded("Same"));
  EXPECT_EQ(menu.option(4).text, padded("Other"));
  EXPECT_EQ(menu.option(5).text, padded("Same"));
  EXPECT_EQ(menu.option(6).text, "");
  EXPECT_EQ(menu.option(7).text, padded("Same"));  // a hidden option between keeps both
  EXPECT_EQ(menu.option(8).text, "");              // regardless of levels
  EXPECT_EQ(menu.option(9).text, "Same but longer th");
}

TEST(MenuLoader, TitleAndEmptyMenus) {
  // The string area is a single zero byte, so the title's place at 1 is already beyond it and just
  // the leading blank remains.
  CompiledMenu empty = parse(menuFileWithStrings(3, {}, std::string("\0", 1)));
  EXPECT_EQ(empty.optionCount, 0);
  EXPECT_EQ(empty.title, " ");
  // The title is read from offset 17 when there are no options.
  EXPECT_EQ(parse(menuFileWithStrings(0, {}, std::string("xHello\0", 7))).title, " Hello");
  EXPECT_EQ(parse(menuFileWithStrings(0, {}, "")).title, " ");
  // The blank and 254 of the 400 letters fill the 255 bytes.
  EXPECT_EQ(parse(menuFileWithStrings(0, {}, "x" + std::string(400, 'T'))).title.size(), 255u);
  // Bytes are passed on unchanged, whatever they are.
  EXPECT_EQ(parse(menuFileWithStrings(0, {}, std::string("x\x80\xFF\x01", 4))).title,
            std::string(" \x80\xFF\x01"));
}

TEST(MenuLoader, FilesCutShort) {
  // Counts are little-endian. In the third case the count is 3 and 30 bytes follow the header: one
  // whole record of 26 and 4 bytes of the second. In the fourth, the bytes 0 and 1 make 256, and
  // the count is refused although no record follows at all.
  struct {
    const char* name;
    std::string bytes;
    const char* problem;
  } refused[] = {
      {"empty file", "", "the file ends inside its 16-byte header (0 bytes)"},
      {"short header", std::string(10, '\0'), "the file ends inside its 16-byte header (10 bytes)"},
      {"count beyond the file", std::string("\0\0\3\0", 4) + std::string(12 + 30, '\0'),
       "the file ends inside option record 2 of 3"},
      {"too many options", std::string("\0\0\0\1", 4) + std::string(12, '\0'),
       "it lists 256 options; a menu holds at most 255"},
  };
  for (const auto& c : refused) {
    // A fresh menu and problem for each case, so no message can be left over from the one before.
    CompiledMenu menu;
    std::string problem;
    EXPECT_EQ(parseCompiledMenu(c.bytes, &menu, &problem), MenuLoad::Malformed) << c.name;
    EXPECT_EQ(problem, c.problem) << c.name;
  }
  // A string running into the end of the file ends there; one beyond it is blank.
  CompiledMenu menu = parse(
      menuFileWithStrings(0, {{1, 0, 0, 0, 3}, {2, 0, 0, 0, 60000}}, std::string("\0T\0Tail", 7)));
  // "Tail" starts at 3 and has no zero after it; offset 60000 lies far past the 7 bytes of the
  // area.
  EXPECT_EQ(menu.option(1).text, padded("Tail"));
  EXPECT_EQ(menu.option(2).text, std::string(18, ' '));
}

TEST(MenuLoader, MissingUnopenableAndUnreadableFiles) {
  // Lines and errors are both collected in this one string, so the comparison below also fixes
  // their order.
  std::string out;
  FakeConsole console{&out};
  CompiledMenu menu;
  FakeFileSystem fs;
  EXPECT_EQ(loadCompiledMenu(fs, console, "MAIN.MNU", &menu), MenuLoad::NotFound);
  // The same name now stands for a directory, which adds one line to the output and no "Filename"
  // line.
  fs.addDirectory("MAIN.MNU");
  EXPECT_EQ(loadCompiledMenu(fs, console, "MAIN.MNU", &menu), MenuLoad::NotFound);
  // Missing: the host's line and why; a directory: what it is, once.
  EXPECT_EQ(out,
            "Filename MAIN.MNU not found\nplexbar: MAIN.MNU: No such file or directory\n"
            "plexbar: MAIN.MNU: Is a directory\n");

  // Stored in lower case and asked for in upper case, the file must still be found.
  FakeFileSystem lower;
  lower.addFile("main.mnu", readSourceFile("menu/testdata/WORKED.MNU"));
  EXPECT_EQ(loadCompiledMenu(lower, console, "MAIN.MNU", &menu), MenuLoad::Loaded);
  EXPECT_EQ(menu.title, " MAIN");

  // Added only after the load above succeeded, so the same file now opens but fails while being
  // read. That is not reported as a missing menu: it throws.
  lower.faults.push_back({FileOp::Read, "main.mnu", 5});
  EXPECT_THROW(loadCompiledMenu(lower, console, "MAIN.MNU", &menu), RuntimeError);
}

}  // namespace plexbar
