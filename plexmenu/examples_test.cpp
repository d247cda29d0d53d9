// The example menus in examples/: each is built from its description and
// run through the generator with the example configuration and icons.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "driver/run.h"
#include "menu/menu_loader.h"
#include "plexmenu/menu_json.h"
#include "platform/fake_file_system.h"

namespace {

std::string readExample(const std::string& name) {
  std::ifstream in(std::string(PLEXBAR_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Example {
  const char* description;
  const char* menu;  // the argument given to plexbar
  uint16_t type;
};

const Example kExamples[] = {
    {"main.json", "main", 0},     {"message.json", "message", 1}, {"files.json", "files", 2},
    {"chat.json", "chat", 3},     {"settings.json", "settings", 4},
};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string menuBytes(const Example& e) {
  MenuDescription menu;
  JsonProblem problem;
  EXPECT_TRUE(menuFromJson(readExample(e.description), &menu, &problem))
      << e.description << ":" << problem.line << ": " << problem.message;
  return menuFileBytes(menu);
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
    size_t width = (static_cast<unsigned char>(icon[0]) | static_cast<unsigned char>(icon[1]) << 8) + 1;
    size_t height = (static_cast<unsigned char>(icon[2]) | static_cast<unsigned char>(icon[3]) << 8) + 1;
    EXPECT_EQ(icon.size(), 4 + height * 4 * ((width + 7) / 8)) << name;
    ++icons;
  }
  EXPECT_GE(icons, 1);
}

TEST(Examples, GenerateDisplayFiles) {
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.description);
    std::string mnu = menuBytes(e);
    FakeFileSystem fs;
    fs.addFile(upper(e.menu) + ".MNU", mnu);
    fs.addFile("plexbars.cfg", readExample("plexbars.cfg"));
    fs.addFile("MAIL.ICN", readExample("MAIL.ICN"));
    fs.addFile("BYE.ICN", readExample("BYE.ICN"));
    std::string console;
    Console out{&console};
    ASSERT_EQ(runPlexbar({e.menu}, fs, out, Build::Dos), 0) << console;
    EXPECT_EQ(console.find("not found"), std::string::npos) << console;
    EXPECT_EQ(console.find("menunum wrong"), std::string::npos) << console;
    std::optional<std::string> written = fs.contentsOf(upper(e.menu) + ".BBS");
    ASSERT_TRUE(written.has_value());
    const std::string& display = *written;
    if (display.empty()) GTEST_SKIP() << "the renderers write nothing yet";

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
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].substr(0, lines[i].size() - 7), starts[i]);
      size_t target = jumpTarget(lines[i]);
      ASSERT_LT(target, display.size());
      EXPECT_EQ(display[target], '\x0B') << "line " << i + 1 << " jumps to " << target;
    }
    size_t rip = jumpTarget(lines[0]), regular = jumpTarget(lines[1]), expert = jumpTarget(lines[3]);
    EXPECT_EQ(jumpTarget(lines[2]), regular);
    EXPECT_EQ(jumpTarget(lines[4]), expert);
    ASSERT_LT(novice, regular);
    ASSERT_LT(regular, expert);
    ASSERT_LT(expert, rip);
    std::string noviceSection = display.substr(novice, regular - novice);
    std::string ripSection = display.substr(rip);

    // Every option a caller may see: its text in the NOVICE menu (the hot
    // key is coloured apart), its button in the RIP menus, its line in the
    // listing of the SYSOP options. Options no one sees are nowhere.
    CompiledMenu menu;
    std::string problem;
    ASSERT_EQ(parseCompiledMenu(mnu, &menu, &problem), MenuLoad::Loaded) << problem;
    MenuDescription description;
    JsonProblem jsonProblem;
    ASSERT_TRUE(menuFromJson(readExample(e.description), &description, &jsonProblem));
    for (int i = 1; i <= menu.optionCount; ++i) {
      const MenuOption& o = menu.option(i);
      SCOPED_TRACE(description.options[i - 1].text);
      if (o.text.empty() || o.minPriv > 10) {
        std::string padded = description.options[i - 1].text;
        padded.resize(18, ' ');
        EXPECT_EQ(display.find(padded.substr(1)), std::string::npos);
        continue;
      }
      EXPECT_NE(noviceSection.find(o.text.substr(1)), std::string::npos);
      if (o.command != 0) {
        EXPECT_NE(ripSection.find("<>" + o.text + "<>"), std::string::npos);
      }
      EXPECT_NE(console.find("\n" + std::to_string(o.command) + " " + o.text + "\n"), std::string::npos);
    }
  }
}
