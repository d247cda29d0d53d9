#include "plexview/view.h"

#include <gtest/gtest.h>

#include "config/levels.h"
#include "testsupport/display_fixtures.h"
#include "testsupport/fake_file_system.h"
#include "testsupport/source_files.h"

namespace plexbar {

namespace {

struct Outcome {
  int status;
  std::string output;
};

Outcome run(FakeFileSystem& fs, const std::vector<std::string>& args) {
  std::string output;
  Console console{&output};
  int status = runPlexview(args, fs, console, false);
  return {status, output};
}

std::string sampleFile() {
  DispatchLayout layout;
  layout.alternativeMenus = {{Level::DISGRACE, "GUESTS"}};
  layout.regularLevels = {Level::WORTHY};
  return displayFile(layout, workedNoviceSection(), stubSection("REGULAR"), stubSection("EXPERT"), ripSection());
}

bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

}  // namespace

TEST(View, UsageAndItsMistakes) {
  FakeFileSystem fs;
  Outcome help = run(fs, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(contains(help.output, "usage: plexview FILE.BBS"));
  EXPECT_EQ(run(fs, {}).status, 2);
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"MAIN.BBS", "--bogus"}, "plexview: unknown option '--bogus'\nTry 'plexview --help' for more information.\n"},
      {{"MAIN.BBS", "--level", "KING"}, "plexview: unknown privilege level 'KING'"},
      // A level number is whole and fits the host's 16-bit level field.
      {{"MAIN.BBS", "--level", "3x"}, "plexview: unknown privilege level '3x'"},
      {{"MAIN.BBS", "--level", "40000"}, "plexview: unknown privilege level '40000'"},
      {{"MAIN.BBS", "--level="}, "plexview: unknown privilege level ''"},
      {{"MAIN.BBS", "--help-level=ADVANCED"}, "plexview: unknown help level 'ADVANCED'"},
      // The caller's help level has an option of its own; --help only asks for the usage.
      {{"MAIN.BBS", "--help", "novice"}, "plexview: the caller's help level goes with --help-level (--help-level NOVICE)"},
      {{"MAIN.BBS", "--help=EXPERT"}, "plexview: the caller's help level goes with --help-level"},
      // Options that contradict each other.
      {{"MAIN.BBS", "--plain", "--color"}, "plexview: --plain and --color contradict each other"},
      {{"MAIN.BBS", "--colour", "--plain"}, "plexview: --plain and --color contradict each other"},
      {{"MAIN.BBS", "--all", "out", "--level", "SYSOP"}, "plexview: --all shows every privilege and help level"},
      {{"MAIN.BBS", "--help-level", "EXPERT", "--all", "out"}, "plexview: --all shows every privilege and help level"},
      {{"MAIN.BBS", "--keys", "AZ"}, "plexview: 'Z' names no key (keys are 1-8 and A-X)"},
      {{"MAIN.BBS", "--level"}, "plexview: --level needs a value"},
      {{"--level", "SYSOP"}, "plexview: no display file given"},
      {{"A.BBS", "B.BBS"}, "plexview: one display file at a time (A.BBS, B.BBS)"},
  };
  for (const Case& c : cases) {
    Outcome r = run(fs, c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_TRUE(contains(r.output, c.message)) << r.output;
  }
}

TEST(View, ShowsTheRouteAndTheScreen) {
  FakeFileSystem fs;
  fs.addFile("MAIN.BBS", sampleFile());
  // The name is found whatever its letter case.
  Outcome r = run(fs, {"main.bbs", "--level", "worthy", "--help-level", "novice", "--plain"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(contains(r.output, "read for a WORTHY caller, help level NOVICE, no keys")) << r.output;
  EXPECT_TRUE(contains(r.output, "level test WORTHY: holds")) << r.output;
  EXPECT_TRUE(contains(r.output, "REGULAR section starts")) << r.output;
  EXPECT_TRUE(contains(r.output, "screen:\nREGULAR\n")) << r.output;

  r = run(fs, {"MAIN.BBS", "--level", "2", "--keys", "a", "--plain"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(contains(r.output, "Vornkel Design       Select:                          [ TIME ]")) << r.output;
  EXPECT_TRUE(contains(r.output, "Sysop chat")) << r.output;
  EXPECT_TRUE(contains(r.output, "byte     63  NOVICE section starts")) << r.output;
  EXPECT_TRUE(contains(r.output, "cursor at row 8, column 39, white on black")) << r.output;

  r = run(fs, {"MAIN.BBS", "--level", "DISGRACE"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.output, "alternative menu \"GUESTS\": the host shows it instead of this display")) << r.output;
}

TEST(View, ColoursAndCharactersForATerminal) {
  FakeFileSystem fs;
  fs.addFile("MAIN.BBS", sampleFile());
  std::string output;
  Console console{&output};
  console.utf8 = true;
  EXPECT_EQ(runPlexview({"MAIN.BBS", "--keys", "A"}, fs, console, true), 0);
  // Yellow on light grey for the hot key R, box characters in UTF-8.
  EXPECT_TRUE(contains(output, "\x1b[0;93;47mR")) << output;
  EXPECT_TRUE(contains(output, "┌───")) << output;
  EXPECT_TRUE(contains(output, "▐")) << output;
}

TEST(View, RipCallerGetsTheCommandListing) {
  FakeFileSystem fs;
  fs.addFile("MAIN.BBS", sampleFile());
  Outcome r = run(fs, {"MAIN.BBS", "--rip", "--level", "NORMAL"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(contains(r.output, "key test R: holds")) << r.output;
  EXPECT_TRUE(contains(r.output, "option button (30,60)-(167,75), hot key 82 'R'")) << r.output;
  EXPECT_FALSE(contains(r.output, "Sysop")) << r.output;

  // A malformed command fails the run with its offset.
  std::string broken = sampleFile();
  size_t at = broken.find("!|c00");
  broken.replace(at, 5, "!|c0x");
  fs.addFile("BROKEN.BBS", broken);
  r = run(fs, {"BROKEN.BBS", "--rip"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.output, "plexview: BROKEN.BBS: byte " + std::to_string(at + 1) +
                                     ": RIP command |c: 'x' in its colour is not a MegaNum digit"))
      << r.output;
}

TEST(View, ErrorsEndWithStatusOne) {
  FakeFileSystem fs;
  Outcome r = run(fs, {"NONE.BBS"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "plexview: NONE.BBS: not found\n");

  DispatchLayout noRip;
  noRip.ripJump = false;
  fs.addFile("LOOP.BBS", displayFile(noRip, workedNoviceSection(), stubSection("R"), stubSection("E"), ""));
  r = run(fs, {"LOOP.BBS", "--rip"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.output, "plexview: LOOP.BBS: byte 5: a jump loop")) << r.output;

  fs.addFile("CUT.BBS", sampleFile().substr(0, 300));
  r = run(fs, {"CUT.BBS"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.output, "plexview: CUT.BBS: byte ")) << r.output;
  EXPECT_TRUE(contains(r.output, "cut short")) << r.output;

  fs.addFile("MAIN.BBS", sampleFile());
  r = run(fs, {"MAIN.BBS", "--png", "nodir/out.png"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.output, "plexview: cannot write nodir/out.png: open failed: no such directory")) << r.output;
}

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

TEST(View, PicturesOfEveryCaller) {
  FakeFileSystem fs;
  fs.addFile("MAIN.BBS", sampleFile());
  fs.addDirectory("out");
  Outcome r = run(fs, {"MAIN.BBS", "--all", "out"});
  EXPECT_EQ(r.status, 0) << r.output;
  int pictures = 0;
  for (const auto& [name, entry] : fs.entries)
    if (name.rfind("out/", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".png") ++pictures;
  EXPECT_EQ(pictures, 33);
  EXPECT_TRUE(fs.contentsOf("out/sysop-expert.png"));
  EXPECT_TRUE(contains(r.output, "out/worthy-novice.png: WORTHY NOVICE, REGULAR section at byte ")) << r.output;
  std::optional<std::string> index = fs.contentsOf("out/index.html");
  ASSERT_TRUE(index);
  size_t images = 0;
  for (size_t at = index->find("<img "); at != std::string::npos; at = index->find("<img ", at + 1)) ++images;
  EXPECT_EQ(images, 33u);
  EXPECT_TRUE(contains(*index, "<img src=\"twit-regular.png\" alt=\"TWIT REGULAR\">"));
  EXPECT_TRUE(contains(*index, "DISGRACE, EXPERT: alternative menu &quot;GUESTS&quot;"));

  // A missing directory is made; one whose parent is missing, or a file in its place, is not.
  r = run(fs, {"MAIN.BBS", "--all", "missing"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs.stat("missing").isDirectory);
  EXPECT_TRUE(fs.contentsOf("missing/index.html"));
  r = run(fs, {"MAIN.BBS", "--all", "none/missing"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "plexview: none/missing: cannot make the directory: Not a directory\n");
  r = run(fs, {"MAIN.BBS", "--all", "MAIN.BBS"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "plexview: MAIN.BBS: not a directory\n");
}

TEST(View, PicturesOfEveryCallerReportTheOnesThatFail) {
  FakeFileSystem fs;
  // Every REGULAR caller is sent round in a loop.
  std::string file = bytesOf({0x17, 'H', 'R', 0x0F, 'V'}) + "00000\r\n" + stubSection("plain");
  fs.addFile("LOOP.BBS", file);
  fs.addDirectory("out");
  Outcome r = run(fs, {"LOOP.BBS", "--all", "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.output, "plexview: LOOP.BBS: SYSOP REGULAR: byte 3: a jump loop")) << r.output;
  EXPECT_FALSE(fs.contentsOf("out/sysop-regular.png"));
  EXPECT_TRUE(fs.contentsOf("out/sysop-expert.png"));
  EXPECT_TRUE(contains(*fs.contentsOf("out/index.html"), "class=\"failed\">SYSOP, REGULAR: byte 3: a jump loop"));
}

TEST(View, MenuTable) {
  FakeFileSystem fs;
  std::string menu = std::string("\x00\x00\x01\x00", 4) + std::string(12, '\0') +
                     std::string("\x65\x00\x02\x00\x00\x00\x00\x00\x00\x00\x03\x00", 12) + std::string(14, '\0') +
                     std::string("\0T\0Files\0", 9);
  fs.addFile("MAIN.MNU", menu);
  Outcome r = run(fs, {"--menu", "main.mnu"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(contains(r.output, "main.mnu: header type 0 (colour group N), 1 options, title \"T\"")) << r.output;
  EXPECT_TRUE(contains(r.output, "\"Files\"               yes, from NORMAL up")) << r.output;

  fs.addFile("SHORT.MNU", "abc");
  r = run(fs, {"--menu", "SHORT.MNU"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.output, "plexview: SHORT.MNU: not a compiled menu file: the file ends inside its 16-byte header"))
      << r.output;
}

TEST(View, RipPictures) {
  FakeFileSystem fs;
  fs.addFile("MAIN.BBS", sampleFile());
  EXPECT_EQ(run(fs, {"MAIN.BBS", "--svg", "r.svg"}).status, 2);
  ASSERT_EQ(run(fs, {"MAIN.BBS", "--rip", "--svg", "r.svg"}).status, 0);
  EXPECT_NE(fs.contentsOf("r.svg").value_or("").find("<svg "), std::string::npos);

  fs.addDirectory("out");
  Outcome r = run(fs, {"MAIN.BBS", "--all", "out", "--rip"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(contains(r.output, "out/sysop-rip.svg: SYSOP RIP, RIP section at byte ")) << r.output;
  EXPECT_TRUE(contains(r.output, "out/index.html: 43 pictures")) << r.output;
  // Callers of the alternative menu get no RIP screen either.
  EXPECT_TRUE(contains(r.output, "no picture: DISGRACE RIP, alternative menu \"GUESTS\"")) << r.output;
  std::string index = fs.contentsOf("out/index.html").value_or("");
  EXPECT_TRUE(contains(index, "<th>RIP</th>"));
  EXPECT_TRUE(contains(index, "<img src=\"normal-rip.svg\" alt=\"NORMAL RIP\">"));
}

TEST(View, RipScreenAsPngAndItsButtonsWithIconsFromTheDisplaysDirectory) {
  FakeFileSystem fs;
  // The option buttons as icon buttons: the closing style with the icon flag.
  std::string rip = ripSection();
  const std::string plain = "1B00000202YU0207000B010900020E07000000", icon = "1B000002032E0207000B010900020E07000000";
  rip.replace(rip.find(plain), plain.size(), icon);
  rip.replace(rip.find(plain), plain.size(), icon);
  for (size_t at = rip.find("00<>Read"); at != std::string::npos; at = rip.find("00<>Read", at + 8))
    rip.insert(at + 2, "mail");
  DispatchLayout layout;
  fs.addDirectory("menus");
  fs.addFile("menus/MAIN.BBS", displayFile(layout, workedNoviceSection(), stubSection("R"), stubSection("E"), rip));
  std::string nineByTwo = {8, 0, 1, 0};
  nineByTwo += std::string(8, char(0xFF)) + std::string(8, '\0');
  fs.addFile("menus/Mail.icn", nineByTwo);

  EXPECT_EQ(run(fs, {"menus/MAIN.BBS", "--buttons", "b.txt"}).status, 2);
  Outcome r = run(fs, {"menus/MAIN.BBS", "--rip", "--level", "SYSOP", "--buttons", "b.txt", "--png", "r.png"});
  ASSERT_EQ(r.status, 0) << r.output;
  std::string listing = fs.contentsOf("b.txt").value_or("");
  EXPECT_TRUE(contains(listing, "\n3 offset=")) << listing;
  EXPECT_TRUE(contains(listing, " mouse=28,58,41,64 key=R selected=0 face=30,60,38,61:15 faceAt=30,60 ")) << listing;
  EXPECT_TRUE(contains(listing, " icon=MAIL.ICN label=Read messages     \n")) << listing;
  EXPECT_TRUE(contains(listing, " key=S selected=0 face=177,60,313,74:9 ")) << listing;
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
  rip.replace(rip.find(title), title.size(), "<>\x17\x0D" "A \x17\x0DN<>");
  fs.addFile("MSG.BBS", displayFile({}, workedNoviceSection(), stubSection("R"), stubSection("E"), rip));

  Outcome r = run(fs, {"MSG.BBS", "--rip", "--buttons", "b.txt"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(contains(fs.contentsOf("b.txt").value_or(""), " label=3 General Chat\n"));
  EXPECT_TRUE(contains(r.output, "picture: the host's text codes in RIP labels drawn as sample text: [A] 3, "
                                 "[N] General Chat (--sample-text CODE=TEXT)\n"))
      << r.output;

  r = run(fs, {"MSG.BBS", "--rip", "--buttons", "b.txt", "--sample-text", "N=The Lounge", "--sample-text=A=12"});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(contains(fs.contentsOf("b.txt").value_or(""), " label=12 The Lounge\n"));
  EXPECT_TRUE(contains(r.output, "sample text: [A] 12, [N] The Lounge (")) << r.output;

  // A file without host codes draws no caption about them.
  fs.addFile("MAIN.BBS", sampleFile());
  r = run(fs, {"MAIN.BBS", "--rip", "--buttons", "b.txt"});
  EXPECT_FALSE(contains(r.output, "sample text")) << r.output;

  for (const char* wrong : {"Q=1", "N", "AN=x"}) {
    r = run(fs, {"MSG.BBS", "--rip", "--buttons", "b.txt", "--sample-text", wrong});
    EXPECT_EQ(r.status, 2) << wrong;
    EXPECT_TRUE(contains(r.output, std::string("plexview: --sample-text takes CODE=TEXT, CODE one of A N L # ('") +
                                       wrong + "')"))
        << r.output;
  }
}

TEST(View, RipCallerOfATextOnlyFileSeesTheText) {
  FakeFileSystem fs;
  // Without RIP menus there is no RIP-key line: RIP callers read on into NOVICE.
  fs.addFile("TEXT.BBS", bytesOf({0x17, 'H', 'R', 0x0F, 'V'}) + "00012\r\n" + stubSection("plain text"));
  Outcome r = run(fs, {"TEXT.BBS", "--rip", "--plain"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(contains(r.output, "no RIP section reached: this RIP caller is shown the display as text\nscreen:\n"
                                 "plain text\n"))
      << r.output;
  r = run(fs, {"TEXT.BBS", "--rip", "--svg", "r.svg", "--buttons", "b.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.output, "plexview: TEXT.BBS: no RIP screen to draw; r.svg not written")) << r.output;
  EXPECT_TRUE(contains(r.output, "plexview: TEXT.BBS: no RIP screen to draw; b.txt not written")) << r.output;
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

  Outcome menu = run(fs, {"--menu", "menus/main"});
  EXPECT_EQ(menu.status, 0) << menu.output;
  EXPECT_EQ(menu.output.substr(0, menu.output.find(':')), "menus/main");

  Outcome wrong = run(fs, {"menus/MAIN.MNU"});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_EQ(wrong.output,
            "plexview: menus/MAIN.MNU: a compiled menu, not a display file; to list its options: "
            "plexview --menu menus/MAIN.MNU\n");

  std::string longName = "menus/" + std::string(80, 'x') + ".BBS";
  Outcome missing = run(fs, {longName});
  EXPECT_EQ(missing.output, "plexview: menus/xxxxxxxxxxxxxxxxxxxxxx...xxxxxxxxxxxxxxxxxxxxxxxxx.BBS: not found\n");
}

TEST(ViewCommandLine, NoColorUnlessAskedFor) {
  FakeFileSystem fs;
  fs.addFile("MAIN.BBS", sampleFile());
  struct {
    const char* noColor;  // nullptr: unset
    std::vector<std::string> args;
    bool colours;
  } cases[] = {
      {nullptr, {"MAIN.BBS"}, true},
      {"1", {"MAIN.BBS"}, false},
      {"", {"MAIN.BBS"}, true},  // set but empty: no request
      {"1", {"MAIN.BBS", "--color"}, true},
  };
  for (const auto& c : cases) {
    if (c.noColor)
      setenv("NO_COLOR", c.noColor, 1);
    else
      unsetenv("NO_COLOR");
    std::string output;
    Console console{&output};
    EXPECT_EQ(runPlexview(c.args, fs, console, /*colourTerminal=*/true), 0) << output;
    EXPECT_EQ(contains(output, "\x1b["), c.colours) << (c.noColor ? c.noColor : "unset") << " " << c.args.back();
  }
  unsetenv("NO_COLOR");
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
  fs.addFile("HUGE.BBS", std::string((1 << 20) + 1, '\x0B'));
  fs.addFile("FULL.BBS", std::string(1 << 20, '\x0B'));
  fs.addFile("HUGE.MNU", readSourceFile("menu/testdata/WORKED.MNU") + std::string(72436, '\0'));
  struct Case {
    std::vector<std::string> args;
    std::string output;
  };
  const Case cases[] = {
      {{"MAIN.BBS", "--png", "/dev/null"}, "plexview: /dev/null: not a regular file; it is left as it is\n"},
      {{"MAIN.BBS", "--rip", "--svg", "fifo"}, "plexview: fifo: not a regular file; it is left as it is\n"},
      {{"MAIN.BBS", "--rip", "--buttons", "/dev/null"}, "plexview: /dev/null: not a regular file; it is left as it is\n"},
      {{"fifo"}, "plexview: fifo: not a regular file\n"},
      {{"--menu", "/dev/null"}, "plexview: /dev/null: not a regular file\n"},
      {{"HUGE.BBS"}, "plexview: HUGE.BBS: larger than 1048576 bytes, which no display file is\n"},
      {{"--menu", "HUGE"}, "plexview: HUGE: larger than 72436 bytes, which no compiled menu is\n"},
  };
  for (const Case& c : cases) {
    Outcome r = run(fs, c.args);
    EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(r.output.substr(r.output.size() - std::min(r.output.size(), c.output.size())), c.output)
        << c.args.back();
  }
  // At the limit a file is read and judged on its bytes.
  Outcome full = run(fs, {"FULL.BBS"});
  EXPECT_EQ(full.status, 1);
  EXPECT_FALSE(contains(full.output, "larger than")) << full.output;
  EXPECT_TRUE(fs.entries.at("/dev/null").special);
}

TEST(View, AnAllocationThatFailsIsAnError) {
  ExhaustedFileSystem fs;
  fs.addFile("MAIN.BBS", sampleFile());
  Outcome r = run(fs, {"MAIN.BBS"});
  EXPECT_EQ(r.status, 203);
  EXPECT_EQ(r.output, "plexview: out of memory\n");
}

}  // namespace plexbar
