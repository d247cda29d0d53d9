// Hostile and odd input: each is refused with a clear message, or gives a
// defined display file that passes every check the fuzz targets make. A
// refusal leaves the old display file as it was.
#include <algorithm>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "driver/run.h"
#include "menu/menu_loader.h"
#include "testsupport/display_checks.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"
#include "testsupport/menu_files.h"

namespace plexbar {

namespace {

struct Option {
  int command = 1;
  int level = -2;
  uint32_t keys = 0;
  int flags = 0;
  std::string text;
};

// A menu file whose options all have texts of their own. `offsetOverride`
// points every option at that offset instead.
std::string menuFile(int type, const std::string& title, const std::vector<Option>& options,
                     int offsetOverride = -1) {
  MenuDescription menu;
  menu.type = static_cast<uint16_t>(type);
  menu.title = title;
  for (const Option& o : options)
    menu.options.push_back(menuOption(o.command, o.level, o.keys, o.flags, o.text));
  if (offsetOverride >= 0) {
    std::vector<uint16_t> offsets;
    menu.stringArea = layOutStrings(menu, &offsets);
    for (OptionDescription& d : menu.options) d.offset = static_cast<uint16_t>(offsetOverride);
  }
  return menuFileBytes(menu);
}

std::vector<Option> numbered(int count, int level = -2) {
  std::vector<Option> options;
  for (int i = 0; i < count; ++i)
    options.push_back({100 + i, level, 0, 0, "Option " + std::to_string(i)});
  return options;
}

const std::string kOldDisplay = "old display file\r\n";

struct Outcome {
  int status;
  std::string console;
  std::string display;  // the new display file, or "" when none was written
  FakeFileSystem fs;
};

Outcome run(const std::string& menu, const std::optional<std::string>& configuration = std::nullopt,
            const std::string& argument = "main", const std::string& menuName = "MAIN.MNU") {
  Outcome o;
  o.fs.addFile(menuName, menu);
  o.fs.addFile("MAIN.BBS", kOldDisplay);
  if (configuration) o.fs.addFile("plexbars.cfg", *configuration);
  FakeConsole console{&o.console};
  o.status = runPlexbar({argument}, o.fs, console, Build::Dos);
  std::optional<std::string> display = o.fs.contentsOf("MAIN.BBS");
  if (display && *display != kOldDisplay) o.display = *display;
  return o;
}

// A defined result: written, and sound by every invariant of the fuzz checks.
void expectSoundDisplay(const Outcome& o, const std::string& configuration = "") {
  ASSERT_EQ(o.status, 0) << o.console;
  ASSERT_FALSE(o.display.empty());
  EXPECT_EQ(checkDisplayFile(o.display, configuration), "");
}

CompiledMenu parsed(const std::string& bytes) {
  CompiledMenu menu;
  std::string problem;
  EXPECT_EQ(parseCompiledMenu(bytes, &menu, &problem), MenuLoad::Loaded) << problem;
  return menu;
}

}  // namespace

TEST(HostileInput, RefusedMenuFilesLeaveTheOldDisplayFile) {
  // A header of type 0 listing three options.
  std::string header3 = std::string("\0\0\3\0", 4) + std::string(12, '\0');
  struct Case {
    const char* what;
    std::string menu;
    std::string message;
  };
  const Case cases[] = {
      {"0 bytes", "", "the file ends inside its 16-byte header (0 bytes)"},
      {"count far beyond the file", std::string("\0\0\xC8\0", 4) + std::string(12, '\0'),
       "the file ends inside option record 1 of 200"},
      {"cut inside a record", header3 + std::string(26 + 10, '\0'),
       "the file ends inside option record 2 of 3"},
      {"count 65535", std::string("\0\0\xFF\xFF", 4) + std::string(12, '\0'),
       "it lists 65535 options; a menu holds at most 255"},
      {"count 256", menuFile(0, "T", numbered(256)),
       "it lists 256 options; a menu holds at most 255"},
  };
  for (const Case& c : cases) {
    Outcome o = run(c.menu);
    EXPECT_EQ(o.status, 1) << c.what;
    EXPECT_NE(o.console.find("plexbar: MAIN.MNU: " + c.message + "\n"), std::string::npos)
        << c.what << o.console;
    EXPECT_EQ(o.fs.contentsOf("MAIN.BBS"), kOldDisplay) << c.what;
    EXPECT_EQ(o.fs.entries.size(), 2u) << c.what;
  }
}

TEST(HostileInput, TextPartPastTheLongestJumpIsRefused) {
  // 255 options, all shown at every level: the text sections take far more
  // than the 99999 bytes a five-digit jump reaches, with or without RIP.
  std::string menu = menuFile(0, "Everything", numbered(255));
  for (std::optional<std::string> configuration :
       {std::optional<std::string>(), std::optional<std::string>("NO_RIP")}) {
    Outcome o = run(menu, configuration);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.console.find("plexbar: MAIN.MNU: the text menus take "), std::string::npos)
        << o.console;
    EXPECT_NE(o.console.find(" bytes; the host's jumps reach at most 99999\n"), std::string::npos);
    EXPECT_EQ(o.fs.contentsOf("MAIN.BBS"), kOldDisplay);
    EXPECT_EQ(o.fs.entries.size(), configuration ? 3u : 2u);
  }
  // Without text menus there is no jump to reach: the RIP menus alone are written.
  expectSoundDisplay(run(menu, std::string("NO_ANSI")), "NO_ANSI");
}

TEST(HostileInput, TextOffsetsAndStringsPastTheEnd) {
  // Offsets beyond the file give texts of 18 blanks; a string that runs into
  // the end of the file ends there.
  std::string beyond = menuFile(0, "Beyond", numbered(3), 60000);
  CompiledMenu menu = parsed(beyond);
  EXPECT_EQ(menu.option(3).text, std::string(18, ' '));
  expectSoundDisplay(run(beyond));

  std::string unterminated = menuFile(0, "Cut", {{1, 0, 0, 0, "Last option"}});
  unterminated.pop_back();
  unterminated.pop_back();
  EXPECT_EQ(parsed(unterminated).option(1).text, "Last optio" + std::string(8, ' '));
  expectSoundDisplay(run(unterminated));

  // A title that runs into the end of the file, with no option texts at all.
  MenuDescription untitled;
  untitled.type = 2;
  untitled.stringArea = std::string(1, '\0') + "Title without end";
  std::string titleOnly = menuFileBytes(untitled);
  EXPECT_EQ(parsed(titleOnly).title, " Title without end");
  expectSoundDisplay(run(titleOnly));
}

TEST(HostileInput, LongTitlesAndRipSpecialCharacters) {
  // Titles of 255 bytes (one blank and 254 from the file, the rest dropped),
  // of every header type, made of plain letters or of characters RIPscrip
  // must escape. The title box shows 50 characters; the RIP title button is
  // cut at 255 bytes.
  for (const std::string& fill :
       {std::string(300, 'T'), std::string(300, '!'), std::string(300, '\\')}) {
    for (int type : {0, 1, 2, 3, 4, 7}) {
      std::string menu = menuFile(type, fill, numbered(8));
      EXPECT_EQ(parsed(menu).title.size(), 255u);
      SCOPED_TRACE("type " + std::to_string(type) + " title of " + fill.substr(0, 1));
      expectSoundDisplay(run(menu));
    }
  }
}

TEST(HostileInput, NulBytes) {
  // A NUL ends a text of the menu file: the rest is not part of it.
  std::string menu =
      menuFile(0, std::string("Ti\0tle", 6), {{1, 0, 0, 0, std::string("Ab\0cd", 5)}});
  CompiledMenu m = parsed(menu);
  EXPECT_EQ(m.title, " Ti");
  EXPECT_EQ(m.option(1).text, "Ab" + std::string(16, ' '));
  expectSoundDisplay(run(menu));

  // In the configuration a NUL is a byte like any other: a box character,
  // or part of an alternative menu's name, passed on as it is.
  std::string configuration("DELIM1 '\0'\r\nNO_TWIT_\0X\r\n", 23);
  Outcome o = run(menu, configuration);
  expectSoundDisplay(o, configuration);
  EXPECT_NE(o.display.find(std::string("\x10QT\x0FS\0X\r\n", 9)), std::string::npos);
  EXPECT_NE(o.display.find(std::string("\x01\x70 \0", 4)),
            std::string::npos);  // BODY, blank, DELIM1
}

TEST(HostileInput, ConfigurationLinesOf100Kilobytes) {
  const std::string menu = menuFile(0, "Main", numbered(5));
  // A line is taken up to 255 bytes: a keyword at its start still counts,
  // one past byte 255 does not, and the next line is read as usual.
  std::string configuration = "NO_RIP " + std::string(100 * 1024, 'x') + "\r\n" +
                              std::string(100 * 1024, ' ') + "NO_ANSI\r\n" + std::string(300, 'y') +
                              "TWIT_EXPERT\r\nSYSOP_REGULAR\r\n";
  Outcome o = run(menu, configuration);
  expectSoundDisplay(o, configuration);
  EXPECT_EQ(o.console,
            "Plexbar 4.0 processing MAIN.BBS\n"
            "reading plexbars.cfg\n"
            "processing only ANSI/AVATAR menus\n"
            "SYSOP users get level REGULAR\n"
            "plexbar: plexbars.cfg: 2 lines were not understood; run plexbar --check\n");

  // A 100 KB keyword token for an alternative menu: the name keeps 100 characters.
  std::string longName = "NO_TWIT_" + std::string(100 * 1024, 'W');
  Outcome named = run(menu, longName);
  expectSoundDisplay(named, longName);
  EXPECT_NE(named.display.find("\x0FS" + std::string(100, 'W') + "\r\n"), std::string::npos);
}

TEST(HostileInput, BinaryGarbageAsConfiguration) {
  // Random bytes, with and without line ends: whatever they set, the display
  // file comes out sound, or the run does nothing when both outputs are off.
  const std::string menu = menuFile(1, "Main", numbered(12));
  std::mt19937 random(20240601);
  for (int i = 0; i < 40; ++i) {
    std::string garbage(static_cast<size_t>(1 + random() % 65536), '\0');
    for (char& c : garbage) c = static_cast<char>(random() & 0xFF);
    Outcome o = run(menu, garbage);
    SCOPED_TRACE("garbage " + std::to_string(i));
    EXPECT_EQ(o.status, 0) << o.console;
    if (!o.display.empty()) {
      EXPECT_EQ(checkDisplayFile(o.display, garbage), "");
    }
  }
}

TEST(HostileInput, MenuNamesAreFileNamesOnly) {
  // Whatever the name holds, it names a file: no shell, no wildcard, and
  // only the menu file and its display file are touched.
  struct Case {
    std::string argument;
    std::string menuFile;
    std::string displayFile;
  };
  const Case cases[] = {
      {"a b", "A B.MNU", "A B.BBS"},
      {"$(touch x)`id`;|&<>", "$(TOUCH X)`ID`;|&<>.MNU", "$(TOUCH X)`ID`;|&<>.BBS"},
      {"...", "....MNU", "....BBS"},
      {"sub/../main", "SUB/../MAIN.MNU", "SUB/../MAIN.BBS"},
      {"-rf", "-RF.MNU", "-RF.BBS"},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.addFile(c.menuFile, menuFile(0, "Main", numbered(3)));
    std::string out;
    FakeConsole console{&out};
    EXPECT_EQ(runPlexbar({"--", c.argument}, fs, console, Build::Dos), 0) << c.argument << out;
    EXPECT_TRUE(fs.contentsOf(c.displayFile).has_value()) << c.argument;
    for (const auto& [op, path] : fs.log)
      EXPECT_TRUE(path == c.menuFile || path.rfind(c.displayFile, 0) == 0)
          << c.argument << ": " << path;
  }

  // Wildcards match nothing but themselves.
  for (std::string pattern : {"*", "?AIN", "MAI[N]"}) {
    Outcome o = run(menuFile(0, "Main", numbered(3)), std::nullopt, pattern);
    EXPECT_EQ(o.status, 2) << pattern;
    EXPECT_EQ(o.fs.contentsOf("MAIN.BBS"), kOldDisplay) << pattern;
  }
}

TEST(HostileInput, LongestLinesTheFormatProduces) {
  auto longestLine = [](const std::string& display) {
    size_t longest = 0, start = 0;
    for (size_t end; (end = display.find("\r\n", start)) != std::string::npos; start = end + 2)
      longest = std::max(longest, end - start);
    return longest;
  };
  // A REGULAR row of 20 cells whose every colour takes four bytes: 242.
  std::vector<Option> twenty = numbered(20, 10);
  std::string colours =
      "NLBACK 1\r\nNOPTBACK 2\r\nNHIGHSHADOW 4\r\nNLOWSHADOW 5\r\nNFOREGROUND 6\r\nNBACKGROUND "
      "0\r\n";
  Outcome row = run(menuFile(0, "T", twenty), colours + "NO_RIP\r\n");
  expectSoundDisplay(row, colours + "NO_RIP\r\n");
  EXPECT_EQ(longestLine(row.display), 242u);

  // A RIP header line of type 3 with a 255-byte title of characters that
  // need escaping, cut at 255 bytes in its button: 475 (the four commands
  // that follow a text start with '|' alone).
  Outcome header = run(menuFile(3, std::string(300, '!'), twenty));
  expectSoundDisplay(header);
  EXPECT_EQ(longestLine(header.display), 475u);

  // 254 options without a command, each leaving only its level code on the
  // line, then an icon button with a new style, its name and text escaped:
  // 254 x 3 + 3 + 40 + 11 + 74 = 890, the bound.
  std::vector<Option> options;
  for (int i = 0; i < 254; ++i) options.push_back({0, 10, 0, 0, "Z" + std::to_string(i)});
  options.push_back({100, 10, 0, 0, std::string(18, '!')});
  std::string icon = "ICONFILE 100 !!!!!!!!\r\n";
  Outcome o;
  o.fs.addFile("MAIN.MNU", menuFile(0, "T", options));
  o.fs.addFile("plexbars.cfg", icon);
  o.fs.addFile("!!!!!!!!.ICN", "");
  FakeConsole console{&o.console};
  ASSERT_EQ(runPlexbar({"main"}, o.fs, console, Build::Dos), 0) << o.console;
  std::string display = *o.fs.contentsOf("MAIN.BBS");
  EXPECT_EQ(checkDisplayFile(display, icon), "");
  EXPECT_EQ(longestLine(display), kMaxDisplayLine);
}

}  // namespace plexbar
