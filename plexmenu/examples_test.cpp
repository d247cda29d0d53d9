// The example menus in examples/: each is built from its description and
// run through the generator with the example configuration and icons.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "config/levels.h"
#include "driver/run.h"
#include "menu/menu_loader.h"
#include "plexmenu/menu_json.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"
#include "testsupport/source_files.h"

namespace plexbar {

namespace {

std::string readExample(const std::string& name) {
  std::string bytes = readSourceFile("examples/" + name);
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

struct Example {
  const char* description;
  const char* menu;  // the argument given to plexbar
  uint16_t type;
};

// clang-format off
const Example kExamples[] = {
    {"main.json", "main", 0},
    {"message.json", "message", 1},
    {"files.json", "files", 2},
    {"chat.json", "chat", 3},
    {"settings.json", "settings", 4},
};
// clang-format on

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}

struct Generated {
  MenuDescription description;
  CompiledMenu menu;  // as plexbar loads it
  int status;
  std::string console;
  std::string display;
};

// Builds the example's menu file and runs plexbar on it beside the example
// configuration and icons.
Generated generate(const Example& e) {
  Generated g;
  JsonProblem problem;
  EXPECT_TRUE(menuFromJson(readExample(e.description), &g.description, &problem))
      << e.description << ":" << problem.line << ": " << problem.message;
  std::string mnu = menuFileBytes(g.description);
  std::string loadProblem;
  EXPECT_EQ(parseCompiledMenu(mnu, &g.menu, &loadProblem), MenuLoad::Loaded) << loadProblem;

  FakeFileSystem fs;
  fs.addFile(upper(e.menu) + ".MNU", mnu);
  for (const char* name : {"plexbars.cfg", "MAIL.ICN", "BYE.ICN"})
    fs.addFile(name, readExample(name));
  FakeConsole out{&g.console};
  g.status = runPlexbar({e.menu}, fs, out, Build::Dos);
  g.display = fs.contentsOf(upper(e.menu) + ".BBS").value_or("");
  return g;
}

// Shown to some caller: a text, and a level up to SYSOP.
bool shown(const MenuOption& o) { return !o.text.empty() && o.minPriv <= Level::SYSOP; }

std::string padded(std::string text) {
  text.resize(18, ' ');
  return text;
}

// The five digits of the jump that ends a dispatch line.
size_t jumpTarget(const std::string& line) {
  EXPECT_GE(line.size(), 7u);
  EXPECT_EQ(line.substr(line.size() - 7, 2), "\x0FV") << line;
  return std::stoul(line.substr(line.size() - 5));
}

}  // namespace

TEST(Examples, DescriptionsAreOneOfEachTypeAndAsDumped) {
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.description);
    std::string json = readExample(e.description);
    MenuDescription menu;
    JsonProblem problem;
    ASSERT_TRUE(menuFromJson(json, &menu, &problem)) << problem.line << ": " << problem.message;
    EXPECT_EQ(menu.type, e.type);
    EXPECT_EQ(menuToJson(menu), json);
  }
}

TEST(Examples, ConfigurationNamesIconsThatExist) {
  std::string config = readExample("plexbars.cfg");
  std::istringstream lines(config);
  int icons = 0;
  for (std::string line; std::getline(lines, line);) {
    ASSERT_EQ(line.back(), '\r') << "a DOS text file";
    if (line.rfind("ICONFILE ", 0) != 0) continue;
    std::istringstream words(line.substr(9));
    int number;
    std::string name;
    words >> number >> name;
    EXPECT_GE(number, 100);
    std::string icon = readExample(name);
    // A BGI image: width - 1 and height - 1, then four bit planes a row.
    ASSERT_GE(icon.size(), 4u);
    size_t width =
        (static_cast<unsigned char>(icon[0]) | static_cast<unsigned char>(icon[1]) << 8) + 1;
    size_t height =
        (static_cast<unsigned char>(icon[2]) | static_cast<unsigned char>(icon[3]) << 8) + 1;
    EXPECT_EQ(icon.size(), 4 + height * 4 * ((width + 7) / 8)) << name;
    ++icons;
  }
  EXPECT_GE(icons, 1);
}

TEST(Examples, TextMenus) {
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.description);
    Generated g = generate(e);
    ASSERT_EQ(g.status, 0) << g.console;
    const std::string& display = g.display;

    // The dispatch header: the RIP-key jump, then the help-level jumps with
    // the levels plexbars.cfg gives REGULAR (CLERK) and EXPERT (SYSOP).
    size_t novice = display.find('\x0B');
    ASSERT_NE(novice, std::string::npos);
    std::vector<std::string> lines;
    for (size_t at = 0; at < novice;) {
      size_t end = display.find("\r\n", at);
      ASSERT_LE(end + 2, novice) << "a dispatch line runs into the first section";
      lines.push_back(display.substr(at, end - at));
      at = end + 2;
    }
    ASSERT_EQ(lines.size(), 5u);
    const char* starts[] = {"\x17kIR ", "\x17HR", "\x10QC", "\x17HE", "\x10QS"};
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].substr(0, lines[i].size() - 7), starts[i]);
    size_t regular = jumpTarget(lines[1]), expert = jumpTarget(lines[3]);
    EXPECT_EQ(jumpTarget(lines[2]), regular);
    EXPECT_EQ(jumpTarget(lines[4]), expert);
    ASSERT_LT(novice, regular);
    ASSERT_LT(regular, expert);
    ASSERT_LT(expert, display.size());
    EXPECT_EQ(display[regular], '\x0B');
    EXPECT_EQ(display[expert], '\x0B');
    std::string noviceSection = display.substr(novice, regular - novice);

    // Every option a caller may see has its text in the NOVICE menu (the
    // hot key is coloured apart); options no one sees are nowhere.
    for (size_t i = 0; i < g.description.options.size(); ++i) {
      const MenuOption& o = g.menu.option(static_cast<int>(i + 1));
      SCOPED_TRACE(g.description.options[i].text);
      if (shown(o)) {
        EXPECT_NE(noviceSection.find(o.text.substr(1)), std::string::npos);
      } else {
        EXPECT_EQ(display.find(padded(g.description.options[i].text).substr(1)), std::string::npos);
      }
    }
  }
}

TEST(Examples, RipMenus) {
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.description);
    Generated g = generate(e);
    ASSERT_EQ(g.status, 0) << g.console;
    EXPECT_EQ(g.console.find("not found"), std::string::npos) << g.console;
    EXPECT_EQ(g.console.find("menunum wrong"), std::string::npos) << g.console;
    const std::string& display = g.display;
    size_t firstLineEnd = display.find("\r\n");
    ASSERT_NE(firstLineEnd, std::string::npos);
    size_t rip = jumpTarget(display.substr(0, firstLineEnd));
    ASSERT_LT(rip, display.size());
    EXPECT_EQ(display[rip], '\x0B');
    EXPECT_GT(rip, jumpTarget(display.substr(0, display.find("\r\n", display.find("\x17HE")))));
    std::string ripSection = display.substr(rip);

    // Every option a caller may see that has a command has its button, and
    // its line in the listing of the SYSOP options.
    int icons = 0;
    for (int i = 1; i <= g.menu.optionCount; ++i) {
      const MenuOption& o = g.menu.option(i);
      if (!shown(o)) continue;
      SCOPED_TRACE(o.text);
      if (o.command != 0) {
        EXPECT_NE(ripSection.find("<>" + o.text + "<>"), std::string::npos);
      }
      EXPECT_NE(g.console.find("\n" + std::to_string(o.command) + " " + o.text + "\n"),
                std::string::npos);
      if (o.command == 110 || o.command == 301) ++icons;
    }
    EXPECT_EQ(ripSection.find("MAIL<>") != std::string::npos ||
                  ripSection.find("BYE<>") != std::string::npos,
              icons > 0);
  }
}

}  // namespace plexbar
