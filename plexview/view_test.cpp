/*
 * Runs plexview's whole command through runPlexview against an in-memory file system and a console
 * that collects its text, then checks the exit status, the wording and the files left behind. A
 * test first puts its input files into the fake file system, usually the one from sampleFile(),
 * and then calls run(), which pairs the status with the collected text. The file system belongs to
 * the test and outlives each run, so later runs see what earlier ones wrote, while the text starts
 * empty every time. Across the tests, status 2 goes with a command line that makes no command, and
 * status 1 with a file that cannot be read, drawn or written.
 */
#include "plexview/view.h"

#include <gtest/gtest.h>

#include "config/levels.h"
#include "testsupport/display_fixtures.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"
#include "testsupport/source_files.h"

namespace plexbar {

namespace {

// What one run leaves besides files. Results and error messages arrive in the same string, so a
// test can check their order as well as their wording.
struct Outcome {
  int status;
  std::string output;
};

// Makes a new console for each call, so no text carries over from an earlier run. The console has
// its default style here; tests that need UTF-8 or a colour console build their own and call
// runPlexview directly.
Outcome run(FakeFileSystem& fs, const std::vector<std::string>& args) {
  std::string output;
  FakeConsole console{&output};
  int status = runPlexview(args, fs, console);
  return {status, output};
}

// The display file most tests read. DISGRACE callers are sent to another menu, GUESTS, and WORTHY
// ones to the REGULAR section whatever their help level, so the level alone can change what is
// shown. Many expected offsets and counts below depend on this layout, such as the NOVICE section
// at byte 63.
std::string sampleFile() {
  DispatchLayout layout;
  layout.alternativeMenus = {{Level::DISGRACE, "GUESTS"}};
  layout.regularLevels = {Level::WORTHY};
  return displayFile(layout, workedNoviceSection(), stubSection("REGULAR"), stubSection("EXPERT"),
                     ripSection());
}

// Keeps the checks to one fragment, so the text around it can change without breaking the test.
bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

}  // namespace

// The file system stays empty throughout. A run that got as far as opening MAIN.BBS would end with
// status 1 for a missing file, so status 2 shows that the arguments alone were refused.
TEST(View, UsageAndItsMistakes) {
  FakeFileSystem fs;
  Outcome help = run(fs, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(contains(help.output, "usage: plexview FILE.BBS"));
  EXPECT_EQ(run(fs, {}).status, 2);
  // The message is a fragment to look for, not the whole output. Cases that end in a newline also
  // pin where the line ends, which shows that nothing such as a list of values follows it.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"MAIN.BBS", "--bogus"},
       "plexview: unknown option '--bogus'\nTry 'plexview --help' for more information.\n"},
      {{"MAIN.BBS", "--level", "KING"}, "plexview: unknown privilege level 'KING'"},
      // A level number is whole and fits the host's 16-bit level field.
      {{"MAIN.BBS", "--level", "3x"}, "plexview: unknown privilege level '3x'"},
      {{"MAIN.BBS", "--level", "40000"}, "plexview: unknown privilege level '40000'"},
      {{"MAIN.BBS", "--level="}, "plexview: unknown privilege level ''"},
      {{"MAIN.BBS", "--help-level=ADVANCED"}, "plexview: unknown help level 'ADVANCED'"},
      // The caller's help level has an option of its own; --help only asks for the usage.
      {{"MAIN.BBS", "--help", "novice"},
       "plexview: the caller's help level goes with --help-level (--help-level NOVICE)"},
      {{"MAIN.BBS", "--help=EXPERT"}, "plexview: the caller's help level goes with --help-level"},
      // Options that contradict each other.
      {{"MAIN.BBS", "--plain", "--color"}, "plexview: --plain and --color contradict each other"},
      {{"MAIN.BBS", "--colour", "--plain"}, "plexview: --plain and --color contradict each other"},
      {{"MAIN.BBS", "--all", "out", "--level", "SYSOP"},
       "plexview: --all shows every privilege and help level"},
      {{"MAIN.BBS", "--help-level", "EXPERT", "--all", "out"},
       "plexview: --all shows every privilege and help level"},
      {{"MAIN.BBS", "--keys", "AZ"}, "plexview: 'Z' names no key (keys are 1-8 and A-X)"},
      {{"MAIN.BBS", "--level"}, "plexview: --level needs a value"},
      // A value not among the few an option takes is told them; a mistyped
      // option, the one meant.
      {{"x.bbs", "--level", "BOSS"},
       "plexview: unknown privilege level 'BOSS'; use TWIT, DISGRACE, LIMITED, NORMAL, WORTHY, "
       "PRIVIL, FAVORED, EXTRA, CLERK, ASSTSYSOP, SYSOP, HIDDEN or a number from -32768 to 32767\n"
       "Try 'plexview --help' for more information.\n"},
      {{"MAIN.BBS", "--help-level", "guru"},
       "plexview: unknown help level 'guru'; use NOVICE, REGULAR or EXPERT\n"},
      {{"MAIN.BBS", "--screne"}, "plexview: unknown option '--screne'; did you mean '--screen'?\n"},
      {{"--level", "SYSOP"}, "plexview: no display file given"},
      {{"A.BBS", "B.BBS"}, "plexview: one display file at a time (A.BBS, B.BBS)"},
  };
  // The message is printed when the status is wrong and the output when the text is wrong, because
  // a failure inside the loop would otherwise not say which case it came from.
  for (const Case& c : cases) {
    Outcome r = run(fs, c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_TRUE(contains(r.output, c.message)) << r.output;
  }
}

// Follows three callers through the same file: one whose level leads to the REGULAR section
// despite NOVICE help, one who reads on into the NOVICE menu, and one who is diverted to the
// alternative menu.
TEST(View, ShowsTheRouteAndTheScreen) {
  FakeFileSystem fs;
  fs.addFile("MAIN.BBS", sampleFile());
  // The name is found whatever its letter case.
  Outcome r = run(fs, {"main.bbs", "--level", "worthy", "--help-level", "novice", "--plain"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(contains(r.output, "read for a WORTHY caller, help level NOVICE, no keys"))
      << r.output;
  EXPECT_TRUE(contains(r.output, "level test WORTHY: holds")) << r.output;
  EXPECT_TRUE(contains(r.output, "REGULAR section starts")) << r.output;
  EXPECT_TRUE(contains(r.output, "screen:\nREGULAR\n")) << r.output;

  // The level is given as a number and the key in lower case, and both are accepted. No help level
  // is given, yet the NOVICE section is reached.
  r = run(fs, {"MAIN.BBS", "--level", "2", "--keys", "a", "--plain"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(contains(r.output, "Vornkel Design       Select:                          [ TIME ]"))
      << r.output;
  EXPECT_TRUE(contains(r.output, "Sysop chat")) << r.output;
  EXPECT_TRUE(contains(r.output, "byte     63  NOVICE section starts")) << r.output;
  EXPECT_TRUE(contains(r.output, "cursor at row 8, column 39, white on black")) << r.output;

  // Being sent to another menu is a valid answer for this caller, so the status is 0 and the text
  // names that menu.
  r = run(fs, {"MAIN.BBS", "--level", "DISGRACE"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(
      contains(r.output, "alternative menu \"GUESTS\": the host shows it instead of this display"))
      << r.output;
}

// The same screen for a console that takes UTF-8 and colour. With the default console the box
// characters go out as the display file's own single bytes, as the \xB3 in the next test shows.
TEST(View, ColoursAndCharactersForATerminal) {
  FakeFileSystem fs;
  fs.addFile("MAIN.BBS", sampleFile());
  std::string output;
  FakeConsole console{&output, ConsoleStyle{.utf8 = true, .colour = true}};
  EXPECT_EQ(runPlexview({"MAIN.BBS", "--keys", "A"}, fs, console), 0);
  // Yellow on light grey for the hot key R, box characters in UTF-8.
  EXPECT_TRUE(contains(output, "\x1b[0;93;47mR")) << output;
  EXPECT_TRUE(contains(output, "┌───")) << output;
  EXPECT_TRUE(contains(output, "▐")) << output;
}

// The screen first, the route of tests after it; or the screen alone.
TEST(View, TheScreenFirstOrAlone) {
  FakeFileSystem fs;
  fs.addFile("MAIN.BBS", sampleFile());
  Outcome full = run(fs, {"MAIN.BBS", "--plain"});
  ASSERT_EQ(full.status, 0) << full.output;
  // Both headings are searched with their surrounding newlines, so the words inside a screen or a
  // sentence do not match.
  size_t screen = full.output.find("\nscreen:\n"), route = full.output.find("\nroute:\n");
  ASSERT_NE(screen, std::string::npos);
  EXPECT_LT(screen, route) << full.output;
  // Cuts out the screen's rows alone. The heading "\nscreen:\n" is 9 characters long, and the + 1
  // keeps the newline that ends the last row. With the heading at 100 and the cursor line's
  // newline at 500, the text starts at 109 and is 500 + 1 - 100 - 9 = 392 long, so its last
  // character is that newline.
  const std::string screenText =
      full.output.substr(screen + 9, full.output.find("\ncursor at row") + 1 - screen - 9);

  Outcome alone = run(fs, {"MAIN.BBS", "--plain", "--screen"});
  EXPECT_EQ(alone.status, 0);
  // Compares the whole output, so --screen may add no heading, cursor line or route, and must draw
  // the rows just as the full report does.
  EXPECT_EQ(alone.output, screenText);
  EXPECT_TRUE(contains(screenText, "\xB3Read messages")) << screenText;

  Outcome rip = run(fs, {"MAIN.BBS", "--rip", "--screen"});
  EXPECT_EQ(rip.status, 0);
  // rfind with position 0 can match only at the very start, which makes this a test for a prefix.
  // For a RIP caller the screen alone is the list of commands, without its heading.
  EXPECT_EQ(rip.output.rfind("byte ", 0), 0u) << rip.output;
  EXPECT_FALSE(contains(rip.output, "route:")) << rip.output;
  EXPECT_FALSE(contains(rip.output, "RIPscrip commands received")) << rip.output;

  // --all makes pictures of many callers and has no single screen to print, so the pair is refused
  // as a usage mistake.
  EXPECT_EQ(run(fs, {"MAIN.BBS", "--all", "out", "--screen"}).status, 2);
}

TEST(View, RipCallerGetsTheCommandListing) {
  FakeFileSystem fs;
  fs.addFile("MAIN.BBS", sampleFile());
  Outcome r = run(fs, {"MAIN.BBS", "--rip", "--level", "NORMAL"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(contains(r.output, "key test R: holds")) << r.output;
  EXPECT_TRUE(contains(r.output, "option button (30,60)-(167,75), hot key 82 'R'")) << r.output;
  // The listing follows the caller's level: a NORMAL caller's commands hold nothing with the word
  // Sysop.
  EXPECT_FALSE(contains(r.output, "Sysop")) << r.output;

  // A malformed command fails the run with its offset.
  std::string broken = sampleFile();
  size_t at = broken.find("!|c00");
  // Replaces five characters by five, so the rest of the file keeps its offsets and the jumps
  // still land where they did. The lower-case x is the one wrong thing, as MegaNum digits are 0-9
  // and A-Z. The message points at at + 1, the index of the '|' after the '!'.
  broken.replace(at, 5, "!|c0x");
  fs.addFile("BROKEN.BBS", broken);
  r = run(fs, {"BROKEN.BBS", "--rip"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.output, "plexview: BROKEN.BBS: byte " + std::to_string(at + 1) +
                                     ": RIP command |c: 'x' in its colour is not a MegaNum digit"))
      << r.output;
}

// Four kinds of input that fail after the command line was accepted: a missing file, a malformed
// command in the test above, a jump loop and a truncated file. Each message starts with the
// program and the file's name, and those about the content give a byte offset.
TEST(View, ErrorsEndWithStatusOne) {
  FakeFileSystem fs;
  Outcome r = run(fs, {"NONE.BBS"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "plexview: NONE.BBS: not found\n");

  // Leaves out the jump for RIP callers and gives an empty RIP section. The run with --rip then
  // never arrives at a RIP section and must end with an error instead of going round for ever.
  DispatchLayout noRip;
  noRip.ripJump = false;
  fs.addFile("LOOP.BBS",
             displayFile(noRip, workedNoviceSection(), stubSection("R"), stubSection("E"), ""));
  r = run(fs, {"LOOP.BBS", "--rip"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.output, "plexview: LOOP.BBS: byte 5: a jump loop")) << r.output;

  // 300 bytes keep everything before the NOVICE section, which starts at byte 63, so reading gets
  // under way before the missing part matters.
  fs.addFile("CUT.BBS", sampleFile().substr(0, 300));
  r = run(fs, {"CUT.BBS"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.output, "plexview: CUT.BBS: byte ")) << r.output;
  EXPECT_TRUE(contains(r.output, "cut short")) << r.output;
}

// Said in the system's words, and before the screen rather than after it.
TEST(View, AnOutputFileThatCannotBeWrittenIsSaidFirst) {
  FakeFileSystem fs;
  fs.addFile("MAIN.BBS", sampleFile());
  fs.addDirectory("shots");
  struct {
    std::vector<std::string> args;
    std::string output;
  } cases[] = {
      {{"MAIN.BBS", "--png", "nodir/out.png"},
       "plexview: nodir/out.png: cannot write it: No such file or directory\n"},
      {{"MAIN.BBS", "--png", "shots"}, "plexview: shots: cannot write it: Is a directory\n"},
      {{"MAIN.BBS", "--rip", "--svg", "MAIN.BBS/x.svg"},
       "plexview: MAIN.BBS/x.svg: cannot write it: Not a directory\n"},
      {{"MAIN.BBS", "--rip", "--png", "ok.png", "--buttons", "shots/"},
       "plexview: shots/: cannot write it: Is a directory\n"},
  };
  // The output is compared whole, so the error has to be the only thing printed. A screen shown
  // before it would fail the test.
  for (const auto& c : cases) {
    Outcome r = run(fs, c.args);
    EXPECT_EQ(r.status, 1) << c.args.back();
    EXPECT_EQ(r.output, c.output);
  }
  // ok.png could have been written, but the --buttons path of the same command could not. Its
  // absence shows that the output paths are checked before the first file is made.
  EXPECT_FALSE(fs.contentsOf("ok.png"));
  // A write that fails when it is made.
  fs.faults.push_back({FileOp::Write, "out.png", 101});
  // Here the path passes the early check and the write itself fails, when the screen may already
  // have been printed. That is why the message is looked for at the end and not compared with the
  // whole output.
  Outcome full = run(fs, {"MAIN.BBS", "--png", "out.png"});
  EXPECT_EQ(full.status, 1);
  EXPECT_TRUE(
      full.output.ends_with("plexview: out.png: cannot write it: No space left on device\n"))
      << full.output;
}

// Reads the size straight from the PNG's bytes. The signature takes 8, the first chunk's length
// and type 8 more, so width and height stand at 16 to 23, four bytes each with the high byte
// first: 02 D0 is 720 and 01 90 is 400. The explicit length 8 keeps the zero bytes, at which a
// plain C string would end.
TEST(View, PictureOfTheScreen) {
  FakeFileSystem fs;
  fs.addFile("MAIN.BBS", sampleFile());
  ASSERT_EQ(run(fs, {"MAIN.BBS", "--png", "shot.png"}).status, 0);
  std::optional<std::string> png = fs.contentsOf("shot.png");
  ASSERT_TRUE(png);
  ASSERT_GT(png->size(), 24u);
  EXPECT_EQ(png->substr(0, 8), "\x89PNG\r\n\x1A\n");
  // IHDR: 720 by 400 pixels.
  EXPECT_EQ(png->substr(16, 8), std::string("\0\0\x02\xD0\0\0\x01\x90", 8));
}

// One picture for each pair of level and help level, and an index page of thumbnails. The style
// values checked further down come from cells of 9 by 16 pixels: eight columns by two rows are 72
// by 32, and the full picture is 720 / 72 = 10 times as wide as that cut, hence 1000 percent.
TEST(View, PicturesOfEveryCaller) {
  FakeFileSystem fs;
  fs.addFile("MAIN.BBS", sampleFile());
  fs.addDirectory("out");
  Outcome r = run(fs, {"MAIN.BBS", "--all", "out"});
  EXPECT_EQ(r.status, 0) << r.output;
  int pictures = 0;
  for (const auto& [name, entry] : fs.entries)
    if (name.rfind("out/", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".png")
      ++pictures;
  // 33 is 11 levels times 3 help levels. The loop counts files directly in the map, and its check
  // of the length keeps the size - 4 from wrapping round on a short name.
  EXPECT_EQ(pictures, 33);
  EXPECT_TRUE(fs.contentsOf("out/sysop-expert.png"));
  EXPECT_TRUE(contains(r.output, "out/worthy-novice.png: WORTHY NOVICE, REGULAR section at byte "))
      << r.output;
  std::optional<std::string> index = fs.contentsOf("out/index.html");
  ASSERT_TRUE(index);
  size_t images = 0, links = 0;
  // Counts occurrences by searching again from one past the last hit until find reports npos; the
  // links are counted the same way. All 33 pictures are linked but 30 have a thumbnail, since the
  // three DISGRACE ones have nothing drawn to show.
  for (size_t at = index->find("<img "); at != std::string::npos; at = index->find("<img ", at + 1))
    ++images;
  for (size_t at = index->find(" href=\""); at != std::string::npos;
       at = index->find(" href=\"", at + 1))
    ++links;
  EXPECT_EQ(links, 33u);
  // The callers of the alternative menu see nothing of this display file.
  EXPECT_EQ(images, 30u);
  EXPECT_TRUE(
      contains(*index, "<a class=\"blank\" href=\"disgrace-expert.png\">nothing drawn</a>"));
  // A thumbnail is cut to what was drawn, with a cell of border: here the
  // first two rows' first eight columns of the 720 by 400 picture.
  EXPECT_TRUE(
      contains(*index,
               "<a class=\"shot\" href=\"twit-regular.png\" style=\"aspect-ratio: 72 / 32\">"
               "<img src=\"twit-regular.png\" alt=\"TWIT REGULAR\" "
               "style=\"width: 1000.000%; left: -0.000%; top: -0.000%\"></a>"));
  // Captions for the sysop, the route's detail on demand.
  EXPECT_TRUE(
      contains(*index,
               "DISGRACE callers, EXPERT help: see the menu &quot;GUESTS&quot; instead"
               "<details><summary>route</summary>alternative menu &quot;GUESTS&quot;</details>"))
      << *index;
  EXPECT_TRUE(contains(*index, "NORMAL callers, NOVICE help: see the NOVICE menu"));

  // A missing directory is made; one whose parent is missing, or a file in its place, is not.
  r = run(fs, {"MAIN.BBS", "--all", "missing"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs.stat("missing").isDirectory);
  EXPECT_TRUE(fs.contentsOf("missing/index.html"));
  // The parent, none, does not exist, so only the last part of a path is ever made. The run below
  // names an existing file, which stays as it is and is reported in other words.
  r = run(fs, {"MAIN.BBS", "--all", "none/missing"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "plexview: none/missing: cannot make the directory: Not a directory\n");
  r = run(fs, {"MAIN.BBS", "--all", "MAIN.BBS"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "plexview: MAIN.BBS: not a directory\n");
}

// One caller's failure must not cost the others their pictures. The run goes on, records the
// failed caller in the index with the reason, and ends with status 1. The jump's target 00000 is
// the start of the file, where the same REGULAR test holds again; other callers pass the line and
// see the plain section.
TEST(View, PicturesOfEveryCallerReportTheOnesThatFail) {
  FakeFileSystem fs;
  // Every REGULAR caller is sent round in a loop.
  std::string file = bytesOf({0x17, 'H', 'R', 0x0F, 'V'}) + "00000\r\n" + stubSection("plain");
  fs.addFile("LOOP.BBS", file);
  fs.addDirectory("out");
  Outcome r = run(fs, {"LOOP.BBS", "--all", "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.output, "plexview: LOOP.BBS: SYSOP REGULAR: byte 3: a jump loop"))
      << r.output;
  EXPECT_FALSE(fs.contentsOf("out/sysop-regular.png"));
  EXPECT_TRUE(fs.contentsOf("out/sysop-expert.png"));
  EXPECT_TRUE(contains(*fs.contentsOf("out/index.html"),
                       "class=\"failed\">SYSOP callers, REGULAR help: byte 3: a jump loop"));
}

TEST(View, MenuTable) {
  FakeFileSystem fs;
  // A compiled menu put together by hand: 4 + 12 bytes make the 16-byte header, then comes the one
  // option, then the texts T and Files, each ended by a zero byte. The explicit lengths are needed
  // because the literals contain zero bytes.
  std::string menu = std::string("\x00\x00\x01\x00", 4) + std::string(12, '\0') +
                     std::string("\x65\x00\x02\x00\x00\x00\x00\x00\x00\x00\x03\x00", 12) +
                     std::string(14, '\0') + std::string("\0T\0Files\0", 9);
  fs.addFile("MAIN.MNU", menu);
  // The name is found in another letter case, and the report repeats it as it was typed.
  Outcome r = run(fs, {"--menu", "main.mnu"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(
      contains(r.output, "main.mnu: header type 0 (colour group N), 1 options, title \"T\""))
      << r.output;
  EXPECT_TRUE(contains(r.output, "\"Files\"  yes, from NORMAL up")) << r.output;

  // Three bytes are fewer than the 16 of the header, so the file is refused before an option is
  // looked for.
  fs.addFile("SHORT.MNU", "abc");
  r = run(fs, {"--menu", "SHORT.MNU"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(
      r.output,
      "plexview: SHORT.MNU: not a compiled menu file: the file ends inside its 16-byte header"))
      << r.output;
}

TEST(View, RipPictures) {
  FakeFileSystem fs;
  fs.addFile("MAIN.BBS", sampleFile());
  // An SVG is drawn from RIP commands, so without --rip the option is a usage mistake and no file
  // is made.
  EXPECT_EQ(run(fs, {"MAIN.BBS", "--svg", "r.svg"}).status, 2);
  ASSERT_EQ(run(fs, {"MAIN.BBS", "--rip", "--svg", "r.svg"}).status, 0);
  // value_or("") turns a missing file into an empty text, so the check fails in the ordinary way
  // and no empty optional is read.
  EXPECT_NE(fs.contentsOf("r.svg").value_or("").find("<svg "), std::string::npos);

  fs.addDirectory("out");
  Outcome r = run(fs, {"MAIN.BBS", "--all", "out", "--rip"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(contains(r.output, "out/sysop-rip.svg: SYSOP RIP, RIP section at byte ")) << r.output;
  // The 33 text pictures and 10 RIP ones: a RIP caller has one screen for each of the 11 levels,
  // and DISGRACE has none because of the alternative menu.
  EXPECT_TRUE(contains(r.output, "out/index.html: 43 pictures")) << r.output;
  // Callers of the alternative menu get no RIP screen either.
  EXPECT_TRUE(contains(r.output, "no picture: DISGRACE RIP, alternative menu \"GUESTS\""))
      << r.output;
  std::string index = fs.contentsOf("out/index.html").value_or("");
  EXPECT_TRUE(contains(index, "<div class=\"head\">RIP callers</div>"));
  EXPECT_TRUE(contains(index, "<img src=\"normal-rip.svg\" alt=\"NORMAL RIP\""));
  EXPECT_TRUE(contains(index, "NORMAL callers, RIP: see the RIP menu"));
}

TEST(View, RipScreenAsPngAndItsButtonsWithIconsFromTheDisplaysDirectory) {
  FakeFileSystem fs;
  // The option buttons as icon buttons: the closing style with the icon flag.
  std::string rip = ripSection();
  // The two styles differ in their flags, four base-36 digits: 02YU is 2 * 1296 + 34 * 36 + 30 =
  // 3846 and 032E is 3974, which is 128 more, the bit for an icon button. The replacement is made
  // twice because each find takes the first plain style still left.
  const std::string plain = "1B00000202YU0207000B010900020E07000000",
                    icon = "1B000002032E0207000B010900020E07000000";
  rip.replace(rip.find(plain), plain.size(), icon);
  rip.replace(rip.find(plain), plain.size(), icon);
  // The icon's name goes before the first <> of a button's text, directly after the two digits.
  // The search goes on 8 characters later, past the inserted name. Only buttons whose label starts
  // with Read get an icon.
  for (size_t at = rip.find("00<>Read"); at != std::string::npos; at = rip.find("00<>Read", at + 8))
    rip.insert(at + 2, "mail");
  DispatchLayout layout;
  fs.addDirectory("menus");
  fs.addFile("menus/MAIN.BBS",
             displayFile(layout, workedNoviceSection(), stubSection("R"), stubSection("E"), rip));
  // An icon in the BGI image layout: width and height less one as 16-bit numbers, low byte first,
  // so 8 and 1 mean 9 by 2 pixels. A row has four colour planes of 2 bytes each, 8 bytes in all.
  // The first row is all ones, colour 15, and the second all zeros.
  std::string nineByTwo = {8, 0, 1, 0};
  nineByTwo += std::string(8, char(0xFF)) + std::string(8, '\0');
  // Stored beside the display file and in mixed case, while the button says just mail. The icon
  // has to be found through the display file's directory, with the extension added and letter case
  // ignored.
  fs.addFile("menus/Mail.icn", nineByTwo);

  EXPECT_EQ(run(fs, {"menus/MAIN.BBS", "--buttons", "b.txt"}).status, 2);
  Outcome r = run(
      fs, {"menus/MAIN.BBS", "--rip", "--level", "SYSOP", "--buttons", "b.txt", "--png", "r.png"});
  ASSERT_EQ(r.status, 0) << r.output;
  std::string listing = fs.contentsOf("b.txt").value_or("");
  // The mouse area in the check below is the face widened by the bevel of 2 on each side: 30 - 2 =
  // 28, 60 - 2 = 58, 38 + 2 = 40 and 61 + 2 = 63. The face 30 to 38 by 60 to 61 is the icon's 9 by
  // 2 pixels.
  EXPECT_TRUE(contains(listing, "\n3 offset=")) << listing;
  // The icon in a bevel of 2: the original answers a click on all of it.
  EXPECT_TRUE(
      contains(listing, " mouse=28,58,40,63 key=R selected=0 face=30,60,38,61:15 faceAt=30,60 "))
      << listing;
  EXPECT_TRUE(contains(listing, " icon=MAIL.ICN label=Read messages     \n")) << listing;
  EXPECT_TRUE(contains(listing, " key=S selected=0 face=177,60,313,74:9 ")) << listing;
  // What the letters are drawn with is said once, whichever fonts were found.
  const size_t said = r.output.find("RIP letters");
  ASSERT_NE(said, std::string::npos) << r.output;
  // Searching on from one past the first hit must find nothing, although this run makes both a
  // button list and a picture.
  EXPECT_EQ(r.output.find("RIP letters", said + 1), std::string::npos) << r.output;
  EXPECT_EQ(run(fs, {"menus/MAIN.BBS", "--rip", "--screen", "--png", "r.png"})
                .output.find("RIP letters: "),
            std::string::npos);
  std::string png = fs.contentsOf("r.png").value_or("");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\x5E", 8));  // 640 by 350
}

// The host fills its text codes into RIP labels: a picture shows sample
// texts in their place, says so, and takes others from --sample-text.
TEST(View, HostTextCodesInRipLabelsDrawnAsSampleText) {
  FakeFileSystem fs;
  std::string rip = ripSection();
  const std::string title = "<> Main Menu<>";
  // The literal is split before the A because a hex escape takes every hex digit that follows:
  // \x0DA would be read as one number. N is not a hex digit, so the second code needs no split.
  // The label then holds code A, a space and code N, which gives "3 General Chat".
  rip.replace(rip.find(title), title.size(),
              "<>\x17\x0D"
              "A \x17\x0DN<>");
  fs.addFile("MSG.BBS",
             displayFile({}, workedNoviceSection(), stubSection("R"), stubSection("E"), rip));

  Outcome r = run(fs, {"MSG.BBS", "--rip", "--buttons", "b.txt"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(contains(fs.contentsOf("b.txt").value_or(""), " label=3 General Chat\n"));
  EXPECT_TRUE(contains(r.output,
                       "picture: the host's text codes in RIP labels drawn as sample text: [A] 3, "
                       "[N] General Chat (--sample-text CODE=TEXT)\n"))
      << r.output;

  // Both ways to write the option, twice in one command. In --sample-text=A=12 the first equals
  // sign ends the option's name and the second separates code from text. The text may contain
  // spaces.
  r = run(fs, {"MSG.BBS", "--rip", "--buttons", "b.txt", "--sample-text", "N=The Lounge",
               "--sample-text=A=12"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(contains(fs.contentsOf("b.txt").value_or(""), " label=12 The Lounge\n"));
  EXPECT_TRUE(contains(r.output, "sample text: [A] 12, [N] The Lounge (")) << r.output;

  // A file without host codes draws no caption about them.
  fs.addFile("MAIN.BBS", sampleFile());
  r = run(fs, {"MAIN.BBS", "--rip", "--buttons", "b.txt"});
  EXPECT_FALSE(contains(r.output, "sample text")) << r.output;

  // An unknown code, a code without a text, and two letters where one is allowed. Each is a usage
  // mistake, found although the display file itself is readable.
  for (const char* wrong : {"Q=1", "N", "AN=x"}) {
    r = run(fs, {"MSG.BBS", "--rip", "--buttons", "b.txt", "--sample-text", wrong});
    EXPECT_EQ(r.status, 2) << wrong;
    EXPECT_TRUE(contains(
        r.output, std::string("plexview: --sample-text takes CODE=TEXT, CODE one of A N L # ('") +
                      wrong + "')"))
        << r.output;
  }
}

TEST(View, RipCallerOfATextOnlyFileSeesTheText) {
  // In the file below, the five bytes of the test and jump, the five digits and the line end make
  // 5 + 5 + 2 = 12 bytes. The target 00012 is therefore the section right after them, and REGULAR
  // callers arrive at the same text as the others.
  FakeFileSystem fs;
  // Without RIP menus there is no RIP-key line: RIP callers read on into NOVICE.
  fs.addFile("TEXT.BBS",
             bytesOf({0x17, 'H', 'R', 0x0F, 'V'}) + "00012\r\n" + stubSection("plain text"));
  Outcome r = run(fs, {"TEXT.BBS", "--rip", "--plain"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(
      contains(r.output,
               "no RIP section reached: this RIP caller is shown the display as text\nscreen:\n"
               "plain text\n"))
      << r.output;
  // Each requested file gets its own message, and neither is created, not even empty. Showing the
  // text alone, as above, is no error; asking for a RIP picture of it is.
  r = run(fs, {"TEXT.BBS", "--rip", "--svg", "r.svg", "--buttons", "b.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.output, "plexview: TEXT.BBS: no RIP screen to draw; r.svg not written"))
      << r.output;
  EXPECT_TRUE(contains(r.output, "plexview: TEXT.BBS: no RIP screen to draw; b.txt not written"))
      << r.output;
  EXPECT_FALSE(fs.contentsOf("r.svg"));
  EXPECT_FALSE(fs.contentsOf("b.txt"));
}

namespace {

TEST(ViewCommandLine, VersionNamesAndCompiledMenusGivenAsDisplayFiles) {
  FakeFileSystem fs;
  fs.addFile("Menus/MAIN.MNU", readSourceFile("menu/testdata/WORKED.MNU"));
  for (const char* option : {"-V", "--version"}) {
    Outcome r = run(fs, {option});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "plexview (Plexbar) 4.0\n");
  }
  EXPECT_EQ(run(fs, {"-h"}).output.rfind("usage: plexview FILE.BBS", 0), 0u);

  // No extension and another letter case still find Menus/MAIN.MNU. The output is cut at its first
  // colon to compare the name, which is shown as typed.
  Outcome menu = run(fs, {"--menu", "menus/main"});
  EXPECT_EQ(menu.status, 0) << menu.output;
  EXPECT_EQ(menu.output.substr(0, menu.output.find(':')), "menus/main");

  Outcome wrong = run(fs, {"menus/MAIN.MNU"});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_EQ(wrong.output,
            "plexview: menus/MAIN.MNU: a compiled menu, not a display file; to list its options: "
            "plexview --menu menus/MAIN.MNU\n");

  // A name this long is shortened in messages: dots replace its middle, and the directory at the
  // start and the extension at the end stay readable.
  std::string longName = "menus/" + std::string(80, 'x') + ".BBS";
  Outcome missing = run(fs, {longName});
  EXPECT_EQ(missing.output,
            "plexview: menus/xxxxxxxxxxxxxxxxxxxxxx...xxxxxxxxxxxxxxxxxxxxxxxxx.BBS: not found\n");
}

// A display file plexbar has not made yet: its menu is there.
TEST(ViewCommandLine, DisplayFileNotMadeYet) {
  FakeFileSystem fs;
  fs.addFile("MAIN2.MNU", readSourceFile("menu/testdata/WORKED.MNU"));
  fs.addFile("Menus/DOORS.MNU", readSourceFile("menu/testdata/WORKED.MNU"));
  struct {
    std::vector<std::string> args;
    std::string output;
  } cases[] = {
      {{"main2"},
       "plexview: main2: not found; the display file is made by plexbar main2 from MAIN2.MNU\n"},
      {{"Menus/doors.bbs", "--all", "out"},
       "plexview: Menus/doors.bbs: not found; the display file is made by plexbar Menus/doors from "
       "Menus/DOORS.MNU\n"},
      {{"files"}, "plexview: files: not found\n"},
  };
  // The suggested command uses the name as typed, without .BBS, while the menu's name is the one
  // found on disk. For files there is no menu either, so the message ends after "not found".
  for (const auto& c : cases) {
    Outcome r = run(fs, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, c.output);
  }
}

// A display file is named as plexbar's menu is: "doors" is DOORS.BBS, in any
// letter case; "--" ends the options.
TEST(ViewCommandLine, DisplayFilesNamedAsPlexbarNamesThem) {
  FakeFileSystem fs;
  fs.addFile("Menus/DOORS.BBS", sampleFile());
  fs.addFile("main.bbs", sampleFile());
  fs.addFile("-rf.BBS", sampleFile());
  fs.addFile("doors", "not a display file");
  struct {
    std::vector<std::string> args;
    int status;
    std::string firstLine;
  } cases[] = {
      {{"menus/doors"}, 0, "menus/doors ("},
      {{"MENUS/Doors.bbs"}, 0, "MENUS/Doors.bbs ("},
      {{"MAIN"}, 0, "MAIN ("},
      {{"doors"}, 1, "plexview: doors: byte "},  // the file of the very name comes first
      {{"--", "-rf"}, 0, "-rf ("},
      {{"--plain", "--", "-RF.BBS"}, 0, "-RF.BBS ("},
      {{"-rf"}, 2, "plexview: unknown option '-rf'"},
      {{"--", "main", "--plain"}, 2, "plexview: one display file at a time (main, --plain)"},
  };
  // Compares as many characters as the case gives, so only the start of the output counts. After
  // "--" everything is a file name: -rf finds -rf.BBS, and --plain becomes a second display file,
  // which is refused.
  for (const auto& c : cases) {
    Outcome r = run(fs, c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.output;
    EXPECT_EQ(r.output.substr(0, c.firstLine.size()), c.firstLine) << r.output;
  }
}

// The console decides about colour unless an option does, and the option wins in both directions.
// Any escape sequence in the output counts as colour.
TEST(ViewCommandLine, ColoursAsTheConsoleSaysUnlessAskedFor) {
  FakeFileSystem fs;
  fs.addFile("MAIN.BBS", sampleFile());
  struct {
    bool consoleColour;
    std::vector<std::string> args;
    bool colours;
  } cases[] = {
      {true, {"MAIN.BBS"}, true},
      {false, {"MAIN.BBS"}, false},
      {false, {"MAIN.BBS", "--color"}, true},
      {true, {"MAIN.BBS", "--plain"}, false},
  };
  for (const auto& c : cases) {
    std::string output;
    FakeConsole console{&output, ConsoleStyle{.colour = c.consoleColour}};
    EXPECT_EQ(runPlexview(c.args, fs, console), 0) << output;
    EXPECT_EQ(contains(output, "\x1b["), c.colours) << c.consoleColour << " " << c.args.back();
  }
}

}  // namespace

TEST(View, FilesItRefusesToReadOrReplace) {
  // Devices and FIFOs are neither read nor replaced; files larger than the
  // format allows are refused unread.
  FakeFileSystem fs;
  fs.addFile("MAIN.BBS", sampleFile());
  fs.addFile("Menus/MAIN.MNU", readSourceFile("menu/testdata/WORKED.MNU"));
  fs.addSpecial("/dev/null");
  fs.addSpecial("fifo");
  // One byte over the limit of 1048576, while FULL.BBS below has exactly that many, so the pair
  // pins the limit from both sides.
  fs.addFile("HUGE.BBS", std::string((1 << 20) + 1, '\x0B'));
  fs.addFile("FULL.BBS", std::string(1 << 20, '\x0B'));
  // The zeros alone reach the limit of 72436, so the worked menu in front of them takes the file
  // over it.
  fs.addFile("HUGE.MNU", readSourceFile("menu/testdata/WORKED.MNU") + std::string(72436, '\0'));
  struct Case {
    std::vector<std::string> args;
    std::string output;
  };
  const Case cases[] = {
      {{"MAIN.BBS", "--png", "/dev/null"},
       "plexview: /dev/null: not a regular file; it is left as it is\n"},
      {{"MAIN.BBS", "--rip", "--svg", "fifo"},
       "plexview: fifo: not a regular file; it is left as it is\n"},
      {{"MAIN.BBS", "--rip", "--buttons", "/dev/null"},
       "plexview: /dev/null: not a regular file; it is left as it is\n"},
      {{"fifo"}, "plexview: fifo: not a regular file\n"},
      {{"--menu", "/dev/null"}, "plexview: /dev/null: not a regular file\n"},
      {{"HUGE.BBS"}, "plexview: HUGE.BBS: larger than 1048576 bytes, which no display file is\n"},
      {{"--menu", "HUGE"}, "plexview: HUGE: larger than 72436 bytes, which no compiled menu is\n"},
  };
  for (const Case& c : cases) {
    Outcome r = run(fs, c.args);
    EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args.back();
    // Compares the end of the output, since some cases may print other text first. The sizes are
    // unsigned, and min keeps the subtraction from wrapping when the output is shorter than
    // expected: 500 characters against 60 start at 440, 20 against 60 start at 0.
    EXPECT_EQ(r.output.substr(r.output.size() - std::min(r.output.size(), c.output.size())),
              c.output)
        << c.args.back();
  }
  // At the limit a file is read and judged on its bytes.
  Outcome full = run(fs, {"FULL.BBS"});
  EXPECT_EQ(full.status, 1);
  EXPECT_FALSE(contains(full.output, "larger than")) << full.output;
  // The entry is still a special file after the runs that named it as their output.
  EXPECT_TRUE(fs.entries.at("/dev/null").special);
}

// A failed allocation ends in a message and a status of its own, different from the 1 and 2 of the
// other tests, and nothing of the screen is printed before it.
TEST(View, AnAllocationThatFailsIsAnError) {
  ExhaustedFileSystem fs;
  fs.addFile("MAIN.BBS", sampleFile());
  Outcome r = run(fs, {"MAIN.BBS"});
  EXPECT_EQ(r.status, 203);
  EXPECT_EQ(r.output, "plexview: out of memory\n");
}

}  // namespace plexbar
