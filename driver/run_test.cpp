/*
 * These tests drive whole runs of runPlexbar, and of generateMenu for inputs held in memory,
 * against an in-memory file system and a console that collects text. A test puts files in the
 * fake, runs it through the helper `run`, and then compares the exit status, the console text and
 * the files left behind. The run changes the fake it is given, so a test that compares two runs
 * starts each from its own copy. Planted faults make one operation on one path fail with a chosen
 * run-time code, and the fake's log shows which files were touched and how often.
 */
#include "driver/run.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "menu/menu_loader.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"
#include "testsupport/menu_files.h"
#include "testsupport/source_files.h"

namespace plexbar {

namespace {

// A menu file that loads, read from the source tree at each call. Its SYSOP listing is the two
// options 101 Files and 301 Goodbye, which is what the tests of the whole console expect at the
// end.
std::string worked() { return readSourceFile("menu/testdata/WORKED.MNU"); }

// `console` holds standard output and standard error together in the order shown, so a test can
// check where a warning falls among the run's own lines. A test that must tell the two apart uses
// FakeConsole directly.
struct RunResult {
  int status;
  std::string console;
};

// `args` leaves out the program name, as runPlexbar expects. The run works on the caller's `fs`
// itself, so its files and log can be examined afterwards. `build` shows in the form of a run-time
// error message: Dos pads the code with zeros and ends the line, Os2 pads with blanks and does
// not.
RunResult run(FakeFileSystem& fs, std::vector<std::string> args, Build build = Build::Dos) {
  std::string out;
  FakeConsole console{&out};
  int status = runPlexbar(args, fs, console, build);
  return {status, out};
}

}  // namespace

// The menu lies there as main.mnu while the run looks for MAIN.MNU, so this also shows that a name
// is found in another letter case and that a new display file gets its name in capitals.
TEST(Run, WritesTheDisplayFileBesideTheMenu) {
  FakeFileSystem fs;
  fs.addFile("main.mnu", worked());
  RunResult r = run(fs, {"main"});
  EXPECT_EQ(r.status, 0);
  // Just the banner is compared; the lines on the configuration and the SYSOP listing that follow
  // have tests of their own.
  EXPECT_EQ(r.console.substr(0, r.console.find('\n')), "Plexbar 4.0 processing MAIN.BBS");
  EXPECT_TRUE(fs.contentsOf("MAIN.BBS").has_value());
}

// The whole console is compared to fix the order: banner, configuration, then menu. makeMenu takes
// the configuration before it looks for the menu, so the two lines on the defaults appear even
// when there is no menu to make.
TEST(Run, MissingMenuLeavesTheDisplayFileAlone) {
  FakeFileSystem fs;
  fs.addFile("MAIN.BBS", "old");
  RunResult r = run(fs, {"main"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.console,
            "Plexbar 4.0 processing MAIN.BBS\n"
            "plexbars.cfg file not found\n"
            "using default values\n"
            "Filename MAIN.MNU not found\n"
            "plexbar: MAIN.MNU: No such file or directory\n");
  // A menu that is not found returns before buildDisplayFile, so the old file is not even examined
  // for replacement.
  EXPECT_EQ(fs.contentsOf("MAIN.BBS"), "old");
}

// A script that keeps only standard error still learns why a menu was not
// read; the host's line stays on standard output.
TEST(Run, AMenuNotReadSaysWhyOnStandardError) {
  struct {
    std::vector<std::string> args;
    bool directory;  // MAIN.MNU is a directory
    // What standard output holds after the banner and configuration lines. It is empty for a
    // directory, since the "not found" line is for a name that finds nothing.
    std::string output;
    std::string errors;
  } cases[] = {
      {{"nothere"},
       false,
       "Filename NOTHERE.MNU not found\n",
       "plexbar: NOTHERE.MNU: No such file or directory\n"},
      {{"--", "-weird"},
       false,
       "Filename -WEIRD.MNU not found\n",
       "plexbar: -WEIRD.MNU: No such file or directory\n"},
      {{"/nonexist/x"},
       false,
       "Filename /NONEXIST/X.MNU not found\n",
       "plexbar: /NONEXIST/X.MNU: No such file or directory\n"},
      {{"main"}, true, "", "plexbar: MAIN.MNU: Is a directory\n"},
  };
  for (const auto& c : cases) {
    FakeFileSystem fs;
    if (c.directory) fs.addDirectory("MAIN.MNU");
    std::string both;
    FakeConsole console{&both};
    EXPECT_EQ(runPlexbar(c.args, fs, console, Build::Dos), 2) << c.args.back();
    // These two lines come in each case because none has a plexbars.cfg. Cutting the output after
    // them leaves what was said about the menu alone.
    const std::string banner = "plexbars.cfg file not found\nusing default values\n";
    EXPECT_EQ(console.output.substr(console.output.find(banner) + banner.size()), c.output)
        << c.args.back();
    EXPECT_EQ(console.errors, c.errors) << c.args.back();
  }
}

// Seven bytes end inside the 16-byte header, so the loader reports the menu as malformed and
// makeMenu refuses it with status 1, where a menu that is not found gives 2.
TEST(Run, MalformedMenuWritesNothing) {
  FakeFileSystem fs;
  fs.addFile("MAIN.MNU", std::string(7, '\0'));
  fs.addFile("MAIN.BBS", "old");
  RunResult r = run(fs, {"main"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(
      r.console.find("plexbar: MAIN.MNU: the file ends inside its 16-byte header (7 bytes)\n"),
      std::string::npos);
  EXPECT_EQ(fs.contentsOf("MAIN.BBS"), "old");
}

// The old file is main.bbs, not MAIN.BBS: the check for a read-only file must follow the lookup
// that ignores letter case, or the run would write MAIN.BBS and fail only when removing the old
// name.
TEST(Run, ReadOnlyOrDirectoryDisplayFileStopsWithCode5BeforeWriting) {
  for (Build build : {Build::Dos, Build::Os2}) {
    FakeFileSystem fs;
    fs.addFile("MAIN.MNU", worked());
    fs.addFile("main.bbs", "old", /*readOnly=*/true);
    RunResult r = run(fs, {"MAIN"}, build);
    EXPECT_EQ(r.status, 5);
    // A line naming the path comes before the run-time error message, so the search from the end
    // takes the message alone. The Os2 form has no line end, and the comparison would fail if one
    // were added.
    std::string last = r.console.substr(r.console.rfind("Runtime"));
    EXPECT_EQ(last, build == Build::Dos ? "Runtime error 005 at 0001:0025.\n"
                                        : "Runtime error     5 at 0001:0025.");
    EXPECT_EQ(fs.contentsOf("main.bbs"), "old");
    // Two entries, the menu and the old display file: neither MAIN.BBS nor a half-made file may be
    // left by a run that stopped.
    EXPECT_EQ(fs.entries.size(), 2u);
  }
  // A directory under the display file's name gives the same code 5 as a read-only file, though
  // buildDisplayFile records another system error for it.
  FakeFileSystem fs;
  fs.addFile("MAIN.MNU", worked());
  fs.addDirectory("MAIN.BBS");
  EXPECT_EQ(run(fs, {"MAIN"}).status, 5);
}

// The new file goes to MAIN.BBS and not over main.bbs. The old name is then a twin, which
// putInPlace removes once the new file is in place.
TEST(Run, OldDisplayFileInAnotherCaseIsReplaced) {
  FakeFileSystem fs;
  fs.addFile("MAIN.MNU", worked());
  fs.addFile("main.bbs", "old");
  EXPECT_EQ(run(fs, {"main"}).status, 0);
  EXPECT_FALSE(fs.contentsOf("main.bbs").has_value());
  EXPECT_TRUE(fs.contentsOf("MAIN.BBS").has_value());
}

TEST(Run, EveryOtherLetterCaseOfTheDisplayFileGoes) {
  // Also beside the name in capitals: a twin a run could not remove would
  // otherwise be shown by a host that opens it, for ever.
  FakeFileSystem fs;
  fs.addFile("menus/MAIN.MNU", worked());
  fs.addFile("menus/MAIN.BBS", "old");
  fs.addFile("menus/main.bbs", "stale");
  fs.addFile("menus/Main.Bbs", "stale");
  // As long as MAIN.BBS and different only in its last letter. twinsOf compares lengths first and
  // then the names in capitals, so this one must survive.
  fs.addFile("menus/MAIN.BBX", "kept");
  fs.addDirectory("menus/main.BBS");  // not a display file
  RunResult r = run(fs, {"menus/main"});
  EXPECT_EQ(r.status, 0) << r.console;
  std::vector<std::string> names = fs.listDirectory("menus");
  EXPECT_EQ(names, (std::vector<std::string>{"MAIN.BBS", "MAIN.BBX", "MAIN.MNU", "main.BBS"}));
  EXPECT_NE(fs.contentsOf("menus/MAIN.BBS"), "old");

  // One that cannot be removed stops the run before anything is written.
  FakeFileSystem readOnly;
  readOnly.addFile("MAIN.MNU", worked());
  readOnly.addFile("MAIN.BBS", "old");
  // MAIN.BBS itself may be replaced here, so the check of the old file passes and it is the loop
  // over the twins that stops the run. The message names main.bbs for that reason.
  readOnly.addFile("main.bbs", "stale", /*readOnly=*/true);
  RunResult stopped = run(readOnly, {"main"});
  EXPECT_EQ(stopped.status, 5);
  EXPECT_EQ(stopped.console.substr(stopped.console.find("plexbar: ")),
            "plexbar: main.bbs: Permission denied\nRuntime error 005 at 0001:0025.\n");
  EXPECT_EQ(readOnly.contentsOf("MAIN.BBS"), "old");
}

TEST(Run, AFailureOnceTheDisplayFileIsInPlaceIsAWarning) {
  FakeFileSystem fs;
  fs.addFile("MAIN.MNU", worked());
  fs.addFile("MAIN.BBS", "old");
  // The directory flush follows the rename, so a failure here can no longer keep the old file. It
  // comes back as a warning in the replace status and not as its code, which leaves the run's
  // status at 0.
  fs.faults.push_back({FileOp::Flush, "MAIN.BBS", 101});
  RunResult r = run(fs, {"main"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console.substr(r.console.find("plexbar: ")),
            "plexbar: MAIN.BBS: warning: the new file is in place, but its directory could not be "
            "flushed: "
            "No space left on device\n");
  EXPECT_NE(fs.contentsOf("MAIN.BBS"), "old");
}

TEST(Run, EveryFailedWriteStepKeepsTheOldFile) {
  // open, write, close, rename of the new display file
  for (FileOp op : {FileOp::Open, FileOp::Write, FileOp::Close, FileOp::Rename}) {
    FakeFileSystem fs;
    fs.addFile("MAIN.MNU", worked());
    fs.addFile("MAIN.BBS", "old");
    fs.faults.push_back({op, "MAIN.BBS", 101});
    RunResult r = run(fs, {"main"});
    // The planted code comes out unchanged as the exit status, since 101 fits in the low byte that
    // statusOf returns.
    EXPECT_EQ(r.status, 101) << fileOpName(op);
    EXPECT_NE(r.console.find("Runtime error 101 at 0001:"), std::string::npos);
    EXPECT_EQ(fs.contentsOf("MAIN.BBS"), "old");
    // The menu and the old display file are all that is left, whichever step failed; anything the
    // run had created for the new file must be gone.
    EXPECT_EQ(fs.entries.size(), 2u);
  }
}

TEST(Run, RefusesOverlongNamesAndAnswersHelpAndVersion) {
  FakeFileSystem fs;
  // The limit counts the extension: 252 letters and ".MNU" make 256 bytes, one more than the 255
  // allowed.
  RunResult longName = run(fs, {std::string(252, 'a')});
  EXPECT_EQ(longName.status, 1);
  // The refusal is the entire console, because makeMenu checks the length before it prints the
  // banner or reads the configuration.
  EXPECT_EQ(longName.console, "plexbar: the menu name is longer than 255 bytes\n");
  EXPECT_EQ(run(fs, {std::string(251, 'a')}).status, 2);  // 255 with .MNU: accepted, then not found
  // Only the name is the host's to limit; a path is the system's.
  FakeFileSystem deep;
  // The whole path has 250 + 1 + 255 = 506 bytes, but the part after the last slash has exactly
  // 255, so the run must accept it.
  std::string folder(250, 'm');
  deep.addFile(folder + "/" + std::string(251, 'M') + ".MNU", worked());
  RunResult deepRun = run(deep, {folder + "/" + std::string(251, 'm')});
  EXPECT_EQ(deepRun.status, 0) << deepRun.console;
  EXPECT_TRUE(deep.contentsOf(folder + "/" + std::string(251, 'M') + ".BBS").has_value());

  RunResult help = run(fs, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.console.rfind("usage: plexbar [--] MENU...\n", 0), 0u);
  RunResult version = run(fs, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.console, "plexbar (Plexbar) 4.0\n");
  // This covers the runs above on the same `fs`, the 251-letter one included: looking for a
  // configuration and a menu that do not exist leaves no entry in the log.
  EXPECT_TRUE(fs.log.empty());
}

// NO_ANSI and NO_RIP each announce the kind that is left, so both lines appear although nothing
// remains to make. The second word is in small letters to show that keywords are taken in either
// case. makeMenu returns after loading the menu and before looking at the old display file.
TEST(Run, BothOutputsSwitchedOffTouchNoFile) {
  FakeFileSystem fs;
  fs.addFile("MAIN.MNU", worked());
  fs.addFile("MAIN.BBS", "old");
  fs.addFile("plexbars.cfg", "NO_ANSI\r\nno_rip\r\n");
  RunResult r = run(fs, {"main"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console,
            "Plexbar 4.0 processing MAIN.BBS\n"
            "reading plexbars.cfg\n"
            "processing only RIP menus\n"
            "processing only ANSI/AVATAR menus\n"
            "I just do nothing\n");
  EXPECT_EQ(fs.contentsOf("MAIN.BBS"), "old");
  EXPECT_EQ(fs.entries.size(), 3u);
  // The unchanged contents could also come from writing the same bytes again; the log rules out
  // that the run wrote, removed or renamed anything.
  for (const auto& [op, path] : fs.log)
    EXPECT_TRUE(op != FileOp::Write && op != FileOp::Remove && op != FileOp::Rename)
        << fileOpName(op) << " " << path;
}

namespace {

// The console of a run of `args` on a fresh copy of `fs`, and the display
// file it wrote.
struct Single {
  int status;
  std::string console;
  // Empty when the run left no display file, which differs from a file without bytes.
  std::optional<std::string> display;
};

// Copies `files` before the run, so the caller's file system stays as it was and the next run
// starts from the same state. `display` is the path to look up afterwards, not something the run
// is told.
Single single(const FakeFileSystem& files, const std::string& menu, const std::string& display) {
  FakeFileSystem fs = files;
  RunResult r = run(fs, {menu});
  return {r.status, r.console, fs.contentsOf(display)};
}

TEST(SeveralMenus, EachAsAloneWithTheConfigurationReadOnce) {
  FakeFileSystem fs;
  fs.addFile("MAIN.MNU", worked());
  fs.addFile("files.mnu", worked());
  // Each line leaves a trace: a warning for the value over 10, the TWIT lines, and an icon that is
  // not found. Reading the configuration twice, or losing its icon lines for the second menu,
  // would change the console.
  fs.addFile("plexbars.cfg", "RIP_HEADERFONT 42\r\nNO_TWIT\r\nICONFILE 120 NONE\r\n");
  Single main = single(fs, "main", "MAIN.BBS");
  Single files = single(fs, "files", "FILES.BBS");
  ASSERT_EQ(main.status, 0);
  const std::string configurationLines =
      "reading plexbars.cfg\n"
      "plexbar: plexbars.cfg line 1: warning: RIP_HEADERFONT must be 0 to 10; 10 is used\n"
      "No Menu for Twit \n"
      "TWIT\n";
  // Makes sure that the configuration's lines come straight after the banner, as one block. The
  // erase further down relies on finding that block.
  ASSERT_EQ(files.console.substr(0, files.console.find('\n') + 1 + configurationLines.size()),
            "Plexbar 4.0 processing FILES.BBS\n" + configurationLines);

  FakeFileSystem both = fs;
  RunResult r = run(both, {"main", "files"});
  EXPECT_EQ(r.status, 0);
  // The second menu's lines are its own, without the configuration's again.
  std::string filesAlone = files.console;
  filesAlone.erase(filesAlone.find(configurationLines), configurationLines.size());
  // The first menu's lines must all come before the second's, also where the second is made while
  // the first is still being flushed and its lines are held back.
  EXPECT_EQ(r.console, main.console + filesAlone);
  EXPECT_EQ(both.contentsOf("MAIN.BBS"), main.display);
  EXPECT_EQ(both.contentsOf("FILES.BBS"), files.display);
  int configurationReads = 0;
  for (const auto& [op, path] : both.log)
    configurationReads += op == FileOp::Open && path == "plexbars.cfg";
  // Once, its icon lines kept for each menu's RIP part, which lists them.
  EXPECT_EQ(configurationReads, 1);
  // Checks that the icon line appears at all. If both the single runs and the joint run lost it,
  // the comparisons above would still agree.
  EXPECT_NE(main.console.find("iconfile NONE.ICN not found\n"), std::string::npos) << main.console;
}

// What the caller holds already (the studio's page: the configuration's text
// and the menu it parsed) gives the command line's bytes, lines and status,
// and is not read again.
TEST(HeldInputs, TheRunOfOneMenuAsOnTheCommandLine) {
  // A menu other than worked(), so that in the last case the held menu and the one on disk would
  // give different display files.
  const std::string messages = readSourceFile("testdata/golden/message_m/MSG.MNU");
  struct Case {
    const char* what;
    std::optional<std::string> configuration;  // nullopt: no plexbars.cfg
    std::string menuPath;                      // where the held menu was read
  } cases[] = {
      {"icons kept, refused and missing", readSourceFile("testdata/golden/message_m/plexbars.cfg"),
       "MSG.MNU"},
      {"lines not understood, text menus alone", "NHEADER $4E\nNOSUCHWORD 1\r\nNO_RIP\n",
       "MSG.MNU"},
      {"nothing to write", "NO_ANSI\r\nNO_RIP\r\n", "MSG.MNU"},
      {"an empty file", "", "MSG.MNU"},
      {"no file", std::nullopt, "MSG.MNU"},
      // The name finds another file than the one held: that file is read.
      {"another menu file held", std::nullopt, "msg.mnu"},
  };
  CompiledMenu held;
  std::string problem;
  ASSERT_EQ(parseCompiledMenu(worked(), &held, &problem), MenuLoad::Loaded) << problem;
  for (const Case& c : cases) {
    FakeFileSystem files;
    files.addFile("MSG.MNU", messages);
    files.addFile("MAIL.ICN", "");
    files.addFile("MSG.BBS", "old");
    if (c.configuration) files.addFile("plexbars.cfg", *c.configuration);
    // Copied before either run, so that the command line's run and the held one start from the
    // same old MSG.BBS.
    FakeFileSystem onDisk = files;
    RunResult expected = run(onDisk, {"msg"});

    // In the last case the held menu says it came from msg.mnu, while the lookup finds MSG.MNU.
    // makeMenu compares the two paths exactly and must then load the file. It holds worked() here,
    // so using it by mistake would show in the display bytes.
    bool heldIsTheFile = c.menuPath == "MSG.MNU";
    CompiledMenu menu;
    ASSERT_EQ(parseCompiledMenu(heldIsTheFile ? messages : worked(), &menu, &problem),
              MenuLoad::Loaded);
    HeldInputs inputs;
    // Null means that no text is held, and the run then looks for plexbars.cfg itself. The pointer
    // goes into the case's own string, which outlives the call.
    inputs.configuration = c.configuration ? &*c.configuration : nullptr;
    inputs.menu = &menu;
    inputs.menuPath = c.menuPath;
    std::string console;
    FakeConsole captured{&console};
    MenuRun made = generateMenu("msg", files, captured, Build::Dos, inputs);
    EXPECT_EQ(made.status, expected.status) << c.what;
    EXPECT_EQ(console, expected.console) << c.what;
    EXPECT_EQ(files.contentsOf("MSG.BBS"), onDisk.contentsOf("MSG.BBS")) << c.what;
    // A status of 0 is not enough, since the run with both outputs off succeeds without a display
    // file. A case without a configuration compares as different from that text and so counts as
    // written.
    bool written = made.status == 0 && c.configuration != "NO_ANSI\r\nNO_RIP\r\n";
    EXPECT_EQ(made.displayName, written ? "MSG.BBS" : "") << c.what;
    if (written) {
      EXPECT_EQ(made.display, onDisk.contentsOf("MSG.BBS")) << c.what;
    }
    int configurationReads = 0, menuReads = 0;
    for (const auto& [op, path] : files.log) {
      configurationReads += op == FileOp::Open && path == "plexbars.cfg";
      menuReads += op == FileOp::Open && path == "MSG.MNU";
    }
    // Zero for both reasons: a held text is not read again, and where none is held there is no
    // file to open.
    EXPECT_EQ(configurationReads, 0) << c.what;
    EXPECT_EQ(menuReads, heldIsTheFile ? 0 : 1) << c.what;
  }
}

TEST(SeveralMenus, FailuresDoNotStopTheOthers) {
  // `status` is that of the first menu to fail, in the order given, and not the largest: short (1)
  // before nosuch (2) gives 1, and locked (101) before nosuch (2) gives 101.
  struct Case {
    std::vector<std::string> menus;
    int status;
    std::string summary;  // the last line on the console
  } cases[] = {
      {{"nosuch", "main"}, 2, "plexbar: 1 of 2 menus failed: NOSUCH.MNU\n"},
      {{"short", "nosuch", "main"}, 1, "plexbar: 2 of 3 menus failed: SHORT.MNU, NOSUCH.MNU\n"},
      {{"main", "locked", "nosuch"}, 101, "plexbar: 2 of 3 menus failed: LOCKED.MNU, NOSUCH.MNU\n"},
      {{"nosuch"}, 2, "plexbar: NOSUCH.MNU: No such file or directory\n"},  // alone: no summary
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.addFile("MAIN.MNU", worked());
    fs.addFile("SHORT.MNU", std::string(7, '\0'));
    fs.addFile("LOCKED.MNU", worked());
    // Planted in each case, but met only by the one that names locked, where it fails the write
    // after the menu was made.
    fs.faults.push_back({FileOp::Write, "LOCKED.BBS", 101});
    RunResult r = run(fs, c.menus);
    EXPECT_EQ(r.status, c.status) << c.menus[0];
    EXPECT_EQ(r.console.substr(r.console.size() - c.summary.size()), c.summary) << r.console;
    bool mainNamed = std::find(c.menus.begin(), c.menus.end(), "main") != c.menus.end();
    EXPECT_EQ(fs.contentsOf("MAIN.BBS").has_value(), mainNamed) << c.menus[0];
    EXPECT_FALSE(fs.contentsOf("LOCKED.BBS").has_value());
  }
}

// takeConfiguration marks the configuration as read in its last step. The failure leaves that
// unset, which stopsSaid takes as the sign to end the whole run: no banner for the second menu and
// no summary of failed menus.
TEST(SeveralMenus, AnUnreadableConfigurationStopsThemAll) {
  FakeFileSystem fs;
  fs.addFile("MAIN.MNU", worked());
  fs.addFile("FILES.MNU", worked());
  fs.addFile("plexbars.cfg", "NO_RIP\r\n");
  fs.faults.push_back({FileOp::Read, "plexbars.cfg", 5});
  RunResult r = run(fs, {"main", "files"});
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.console,
            "Plexbar 4.0 processing MAIN.BBS\n"
            "reading plexbars.cfg\n"
            "plexbar: plexbars.cfg: Permission denied\n"
            "Runtime error 005 at 0003:0011.\n");
  EXPECT_FALSE(fs.contentsOf("MAIN.BBS").has_value());
  EXPECT_FALSE(fs.contentsOf("FILES.BBS").has_value());
}

// The last two rows show that names after "--" are menus even when they look like options: -rf is
// made, and --help is looked for as --HELP.MNU. Without "--", --help is obeyed even after a menu
// name, and that menu is not made.
TEST(CommandLine, OptionsAndNames) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string console;  // its start
  } cases[] = {
      {{}, 2, "usage: plexbar [--] MENU...\n"},
      {{"--bogus"},
       2,
       "plexbar: unknown option '--bogus'\nTry 'plexbar --help' for more information.\n"},
      {{"--HELP"}, 2, "plexbar: unknown option '--HELP'\n"},
      {{"-"}, 2, "plexbar: unknown option '-'\n"},
      {{"main", "-x"}, 2, "plexbar: unknown option '-x'\n"},
      {{"-h"}, 0, "usage: plexbar [--] MENU...\n"},
      {{"main", "--help"}, 0, "usage: plexbar [--] MENU...\n"},
      {{"-V"}, 0, "plexbar (Plexbar) 4.0\n"},
      {{"--version"}, 0, "plexbar (Plexbar) 4.0\n"},
      {{""}, 2, "plexbar: '' names no menu file\n"},
      {{"."}, 2, "plexbar: '.' names no menu file\n"},
      {{"/"}, 2, "plexbar: '/' names no menu file\n"},
      {{"menus/"}, 2, "plexbar: 'menus/' names no menu file\n"},
      {{"main", ".."}, 2, "plexbar: '..' names no menu file\n"},
      {{"--config"}, 2, "plexbar: --config needs a file name\n"},
      {{"--config=", "--check"}, 2, "plexbar: --config needs a file name\n"},
      {{"--config", "a.cfg", "main"}, 2, "plexbar: --config goes with --check\n"},
      {{"--check", "main", "files"}, 2, "plexbar: --check takes at most one menu\n"},
      {{"--check", "--config", "a.cfg", "--config=b.cfg"}, 2, "plexbar: --config given twice\n"},
      {{"--chek"}, 2, "plexbar: unknown option '--chek'; did you mean '--check'?\n"},
      {{"--check=yes"}, 2, "plexbar: --check takes no value\nTry 'plexbar --help'"},
      {{"--", "-rf"}, 0, "Plexbar 4.0 processing -RF.BBS\n"},
      {{"--", "--help"}, 2, "Plexbar 4.0 processing --HELP.BBS\n"},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.addFile("-RF.MNU", worked());
    RunResult r = run(fs, c.args);
    std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.status, c.status) << shown;
    EXPECT_EQ(r.console.substr(0, c.console.size()), c.console) << shown;
    // A wrong command line must be refused before any file is touched. Status 2 alone does not
    // mark those rows, since a missing menu gives it too; a run that got as far as a menu starts
    // with the banner.
    if (c.status == 2 && c.console.rfind("Plexbar", 0) != 0) {
      for (const auto& [op, path] : fs.log)
        ADD_FAILURE() << shown << ": " << fileOpName(op) << " " << path;
    }
  }
}

}  // namespace

// Values that would write what RIPscrip cannot draw are replaced by the
// nearest allowed one, with a warning, and the display file is the one the
// allowed value makes.
TEST(Run, RipValuesOutOfRangeAreDrawnAsTheNearestAllowed) {
  auto display = [](const std::string& configuration, std::string* console = nullptr) {
    FakeFileSystem fs;
    fs.addFile("MAIN.MNU", worked());
    fs.addFile("plexbars.cfg", "NO_ANSI\r\n" + configuration + "\r\n");
    RunResult r = run(fs, {"main"});
    if (console) *console = r.console;
    return fs.contentsOf("MAIN.BBS").value_or("");
  };
  // RIPscrip writes these numbers as pairs of base-36 digits, so 0U and 0V in the button rows are
  // 30 and 31, 0A is the 10 of the font and size rows, and 0F is the 15 of the text colour. The
  // row for -3 expects 53, as the row for 99 does.
  struct Case {
    const char* written;
    const char* allowed;
    const char* warning;
    const char* drawn;  // a command of the display file that shows the allowed value
  } cases[] = {
      // 30 to 31: the button keeps a width of one pixel.
      {"RIP_BUTTONSPERLINE 99", "RIP_BUTTONSPERLINE 53",
       "RIP_BUTTONSPERLINE must be 1 to 53; 53 is used", "|1U0U280V2N1Y00<>Files"},
      {"RIP_BUTTONSPERLINE -3", "RIP_BUTTONSPERLINE 53",
       "RIP_BUTTONSPERLINE must be 1 to 53; 53 is used", "|1U0U280V2N1Y00<>Files"},
      {"RIP_BUTTONFONT 42", "RIP_BUTTONFONT 10", "RIP_BUTTONFONT must be 0 to 10; 10 is used",
       "|Y0A000400"},
      {"RIP_BUTTFONTSIZE 99", "RIP_BUTTFONTSIZE 10", "RIP_BUTTFONTSIZE must be 1 to 10; 10 is used",
       "|Y02000A00"},
      {"N_RIP_BUTTONTEXT 16", "N_RIP_BUTTONTEXT 15", "N_RIP_BUTTONTEXT must be 0 to 15; 15 is used",
       "|1B00000202YU020F000B010900020E07000000"},
  };
  for (const Case& c : cases) {
    std::string console;
    std::string written = display(c.written, &console);
    EXPECT_EQ(written, display(c.allowed)) << c.written;
    EXPECT_NE(written.find(c.drawn), std::string::npos) << c.written;
    EXPECT_NE(
        console.find("plexbar: plexbars.cfg line 2: warning: " + std::string(c.warning) + "\n"),
        std::string::npos)
        << console;
  }
}

TEST(Run, PointsToTheCheckWhenLinesWereNotUnderstood) {
  const std::string banner = "Plexbar 4.0 processing MAIN.BBS\nreading plexbars.cfg\n";
  // The RIP part prints this listing, so expecting it in each case also shows that RIP stayed on.
  // In particular, NO_RIP after a blank is not understood and switches nothing off.
  const std::string listing = "101 Files             \n301 Goodbye           \n";
  struct Case {
    std::string configuration;
    std::string console;  // between "reading plexbars.cfg" and the SYSOP listing
  } cases[] = {
      // Clean: exactly the console of before.
      {"; colours\r\nNHEADER "
       "$1E\r\nDELIM1,'|'\r\nNOTIME\r\nTWIT_EXPERT\r\nNO_TWIT_WELCOME\r\nICONFILE 120 NONE\r\n",
       "TWIT users get level EXPERT\nNo Menu for Twit \nWELCOME\niconfile NONE.ICN not found\n"},
      // A warned value alone needs no hint.
      {"RIP_BUTTONFONT 42\r\n",
       "plexbar: plexbars.cfg line 1: warning: RIP_BUTTONFONT must be 0 to 10; 10 is used\n"},
      {"NHEADR 14\r\n", "plexbar: plexbars.cfg: 1 line was not understood; run plexbar --check\n"},
      // DO_RIPP did what DO_RIP does: understood, though the check marks it.
      {" NO_RIP\r\nDO_RIPP\r\nASSTSYSOP_EXPERT\r\nRIPKEY\r\n",
       "ASSTSYSOP users get level EXPERT\nASSTSYSOP users get level EXPERT\n"
       "plexbar: plexbars.cfg: 3 lines were not understood; run plexbar --check\n"},
      {"DO_RIP" + std::string(300, 'A') + "\r\n", ""},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.addFile("MAIN.MNU", worked());
    fs.addFile("plexbars.cfg", c.configuration);
    RunResult r = run(fs, {"main"});
    EXPECT_EQ(r.status, 0);
    // The entire console is compared, so a hint too many fails as well as one missing. The case
    // with four lines counts three, all but DO_RIPP, and gets one hint for them together.
    EXPECT_EQ(r.console, banner + c.console + listing) << c.configuration;
  }
}

TEST(Run, AnOldNameThatARunBesideRemovedFirstIsNoError) {
  FakeFileSystem fs;
  fs.addFile("MAIN.MNU", worked());
  // The run still sees main.bbs as a twin when it lists the directory; only the removal reports
  // code 2, file not found, which putInPlace lets pass.
  fs.addFile("main.bbs", "old");
  // Another run removed main.bbs between this run's look and its removal.
  fs.faults.push_back({FileOp::Remove, "main.bbs", 2});
  RunResult r = run(fs, {"main"});
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_TRUE(fs.contentsOf("MAIN.BBS").has_value());
  // Any other failure to remove it still stops the run.
  FakeFileSystem denied;
  denied.addFile("MAIN.MNU", worked());
  denied.addFile("main.bbs", "old");
  denied.faults.push_back({FileOp::Remove, "main.bbs", 5});
  // Old names are removed after the replace, so the new MAIN.BBS is already in place when this run
  // stops with code 5.
  EXPECT_EQ(run(denied, {"main"}).status, 5);
}

TEST(Run, SpecialFilesAreRefused) {
  struct {
    const char* special;
    int status;
    const char* message;
  } cases[] = {
      {"MAIN.BBS", 1, "plexbar: MAIN.BBS: not a regular file; it is left as it is\n"},
      {"main.bbs", 1, "plexbar: main.bbs: not a regular file; it is left as it is\n"},
      {"MAIN.MNU", 1, "plexbar: MAIN.MNU: not a regular file\n"},
  };
  for (auto c : cases) {
    FakeFileSystem fs;
    fs.addFile("MAIN.MNU", worked());
    // Added after the menu, so that in the last row the special file takes the menu's own name.
    fs.addSpecial(c.special);
    RunResult r = run(fs, {"main"});
    EXPECT_EQ(r.status, c.status) << c.special;
    EXPECT_NE(r.console.find(c.message), std::string::npos) << r.console;
    EXPECT_TRUE(fs.stat(c.special).special);
    // A special MAIN.BBS is itself the entry of that name; in the other rows no display file may
    // have been created.
    if (std::string(c.special) != "MAIN.BBS") {
      EXPECT_FALSE(fs.contentsOf("MAIN.BBS").has_value());
    }
  }
}

// A device or FIFO as plexbars.cfg stops the run as a file that cannot be
// opened does, in the words used for the menu; the check names it so too.
TEST(Run, ASpecialConfigurationIsNotARegularFile) {
  FakeFileSystem fs;
  fs.addFile("MAIN.MNU", worked());
  fs.addSpecial("plexbars.cfg");
  RunResult r = run(fs, {"main"});
  EXPECT_EQ(r.status, 5);
  // Cut before the run-time error message; what matters here is that the line before it gives the
  // cause in the menu's words.
  EXPECT_EQ(r.console.substr(0, r.console.find("Runtime error ")),
            "Plexbar 4.0 processing MAIN.BBS\nreading plexbars.cfg\nplexbar: plexbars.cfg: not a "
            "regular file\n");
  EXPECT_FALSE(fs.contentsOf("MAIN.BBS").has_value());

  // The check says the same words but ends with its own status 2 and without a run-time error
  // message.
  RunResult checked = run(fs, {"--check"});
  EXPECT_EQ(checked.console, "plexbar: plexbars.cfg: not a regular file\n");
  EXPECT_EQ(checked.status, 2);
}

// Screens that do not fit or hot keys that cannot be seen get one line on
// standard error after the run's own lines, which stay as they were.
TEST(Run, PointsToTheCheckForScreensThatDoNotFitOrHideHotKeys) {
  MenuDescription menu;
  menu.title = "Main";
  menu.options = {menuOption(101, -2, 0, 0, "Main menu"), menuOption(120, 2, 0, 0, "Read mail")};
  MenuDescription tall = menu;
  // Sixty more options make 62 in all, too many for one screen. Each has a one-character name of
  // its own, from 0x80 to 0xBB.
  for (int i = 0; i < 60; ++i)
    tall.options.push_back(
        menuOption(200 + i, 10, 0, 0, std::string(1, static_cast<char>(0x80 + i))));
  struct Case {
    std::string configuration;
    MenuDescription menu;
    // The hint repeats the argument as typed, so that its command can be run as it stands, while
    // the menu it speaks of is named in capitals: Main.mnu beside MAIN.MNU.
    std::string argument;
    std::string pointer;  // "" for none
  } cases[] = {
      {"NO_RIP\r\n", menu, "main", ""},
      {"NO_RIP\r\nNBACKGROUND 6\r\n", menu, "main",
       "plexbar: MAIN.MNU: hides the hot keys of 1 option; run plexbar --check main\n"},
      {"NO_RIP\r\n", tall, "Main.mnu",
       "plexbar: MAIN.MNU: does not fit the screen at 1 level; run plexbar --check Main.mnu\n"},
      {"NO_RIP\r\nNBACKGROUND 2\r\n", tall, "main",
       "plexbar: MAIN.MNU: does not fit the screen at 1 level and hides the hot keys of 1 option; "
       "run plexbar "
       "--check main\n"},
      // RIP: buttons below the screen, at SYSOP, who sees the 60 more.
      {"NO_ANSI\r\n", tall, "main",
       "plexbar: MAIN.MNU: does not fit the screen at 1 level; run plexbar --check main\n"},
      // RIP: the underline of every hot key but 101's in the face's colour.
      {"NO_ANSI\r\nN_RIP_BUTTONCOL 14\r\n", menu, "main",
       "plexbar: MAIN.MNU: hides the hot keys of 1 option; run plexbar --check main\n"},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.addFile("MAIN.MNU", menuFileBytes(c.menu));
    fs.addFile("plexbars.cfg", c.configuration);
    RunResult r = run(fs, {c.argument});
    // The hint is advice: the status stays 0 and the display file is written in each case.
    EXPECT_EQ(r.status, 0);
    // The console of a run without the line, then the line.
    std::string without = r.console.substr(0, r.console.size() - c.pointer.size());
    EXPECT_EQ(r.console.substr(without.size()), c.pointer) << c.configuration;
    // For a case without a hint the comparison above looks at no text at all, so this is the line
    // that shows none was given. For the others it shows that the hint comes once, at the end.
    EXPECT_EQ(without.find("--check"), std::string::npos) << r.console;
    EXPECT_EQ(without.substr(0, without.find('\n')), "Plexbar 4.0 processing MAIN.BBS");
    EXPECT_TRUE(fs.contentsOf("MAIN.BBS").has_value());
  }
}

// stopsSaid turns a failed allocation into run-time error 203 and ends the run with it. The code
// fits in a byte, so it is also the exit status.
TEST(Run, AnAllocationThatFailsEndsWithRuntimeError203) {
  ExhaustedFileSystem fs;
  fs.addFile("MAIN.MNU", worked());
  fs.addFile("MAIN.BBS", "old");
  RunResult r = run(fs, {"main"});
  EXPECT_EQ(r.status, 203);
  EXPECT_EQ(r.console.substr(r.console.rfind("Runtime")), "Runtime error 203 at 0001:0030.\n");
  EXPECT_EQ(fs.contentsOf("MAIN.BBS"), "old");
}

TEST(Run, AConfigurationTooLargeToHoldIsReadALineAtATime) {
  // 32 MB on one line, then lines that count: the run holds no more than a
  // line of it. Asked for the file whole, this file system fails as memory
  // would.
  struct Huge : FakeFileSystem {
    const std::string tail = "\r\nNO_TWIT_GUESTS\r\nICONFILE 120 MAIL\r\n";
    const size_t filler = size_t{32} << 20;
    using FakeFileSystem::readFile;
    // Fails with 203 when asked for plexbars.cfg whole, or for another file without a limit. The
    // using declaration above keeps the base class's other overloads visible, which this one would
    // otherwise hide.
    IoStatus readFile(const std::string& path, std::string* contents, size_t maxBytes) override {
      // A menu is read no further than a menu file reaches.
      bool bounded = path != "plexbars.cfg" && maxBytes != static_cast<size_t>(-1);
      if (bounded) return FakeFileSystem::readFile(path, contents, maxBytes);
      return {203, FileOp::Read, 0, path};
    }
    // Sends the long line in pieces of one reused buffer, so the test does not hold 32 MB either.
    // A `take` that returns false ends the reading early, which counts as success. Other paths go
    // to the base class.
    IoStatus readPieces(const std::string& path,
                        const std::function<bool(const char*, size_t)>& take) override {
      if (path != "plexbars.cfg") return FakeFileSystem::readPieces(path, take);
      const std::string piece(kPieceBytes, 'x');
      for (size_t sent = 0; sent < filler; sent += piece.size())
        if (!take(piece.data(), piece.size())) return {};
      take(tail.data(), tail.size());
      return {};
    }
  } fs;
  // The entry has to exist for the name to be found; its contents are supplied by readPieces
  // above.
  fs.addFile("plexbars.cfg", "");
  fs.addFile("MAIN.MNU", worked());
  RunResult r = run(fs, {"main"});
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.console.find("reading plexbars.cfg\nNo Menu for Twit \nGUESTS\n"), std::string::npos)
      << r.console;
  EXPECT_NE(r.console.find("iconfile MAIL.ICN not found\n"), std::string::npos) << r.console;
  // Just the long line counts as not understood, as one line however many pieces it came in.
  EXPECT_NE(r.console.find("plexbar: plexbars.cfg: 1 line was not understood"), std::string::npos)
      << r.console;
  EXPECT_TRUE(fs.contentsOf("MAIN.BBS").has_value());

  // The check reads both files as the run does.
  RunResult checked = run(fs, {"--check", "main"});
  EXPECT_EQ(checked.status, 1);
  // The check shows the first 255 characters of the long line and then ends it; the line end in
  // the searched text rules out a longer quotation.
  EXPECT_NE(checked.console.find("line 1: " + std::string(255, 'x') + "\n"), std::string::npos);
  EXPECT_NE(
      checked.console.find(
          "line 2: NO_TWIT_GUESTS\n  no text menu for TWIT; the display file names GUESTS for "
          "them\nline 3: ICONFILE 120 MAIL\n  ! icon file MAIL.ICN not found"),
      std::string::npos)
      << checked.console.substr(checked.console.find("line 2"));
  // Shows that the check went on from the huge configuration to the menu and its screens.
  EXPECT_NE(checked.console.find("Checking MAIN.MNU on the callers' screens\n"), std::string::npos);
}

}  // namespace plexbar
