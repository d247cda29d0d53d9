// The studio's directory on the real disk: it reads nothing through another
// user's link, Save never overwrites a file changed after the comparison,
// and a Generate of several menus flushes their directory once.
#include "studio/dir_file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "studio/configuration_file.h"
#include "studio/generate.h"
#include "studio/menu_list.h"
#include "testsupport/fake_file_system.h"
#include "testsupport/programs.h"
#include "testsupport/stepped_file_system.h"

namespace plexbar {

namespace fs = std::filesystem;
using namespace test_programs;

namespace {

// A global, because the step function is given the name of the point and nothing else.
std::string configPath;
// Another editor saves the configuration once the studio's new file is
// written and named, just before its rename.
void anotherEditorSaves(const char* point) {
  // Acts at one point and ignores the others. It writes straight into the file, without going
  // through the file system under test.
  if (strcmp(point, "named") == 0) std::ofstream(configPath, std::ios::binary) << "NHEADER $5E\r\n";
}

}  // namespace

TEST(StudioSave, AFileChangedJustBeforeTheRenameIsKept) {
  Scratch s;
  spit(s.dir / "plexbars.cfg", "NHEADER $3F\r\n");
  configPath = (s.dir / "plexbars.cfg").string();
  SteppedFileSystem disk;
  DirFileSystem dir(disk, s.dir.string());
  std::string message, version;
  // Both ways of making the temporary file must notice the other editor's change.
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    spit(s.dir / "plexbars.cfg", "NHEADER $3F\r\n");
    disk.unnamedTemp = unnamed;
    ConfigurationFile loaded = readConfigurationFile(dir);
    // Set after the load, so the version handed to Save is that of the $3F bytes, while the disk
    // holds $5E by the time of the rename.
    disk.step = anotherEditorSaves;
    EXPECT_EQ(saveConfiguration(dir, "NHEADER $4E\n", loaded.version, &message, &version),
              SaveOutcome::ChangedOnDisk);
    EXPECT_NE(message.find("changed on disk"), std::string::npos) << message;
    EXPECT_EQ(readWholeFile(s.dir / "plexbars.cfg"), "NHEADER $5E\r\n");
    // The abandoned new file must be gone as well, not left beside the configuration.
    EXPECT_EQ(entries(s.dir), std::vector<std::string>{"plexbars.cfg"});

    // With no other editor the same Save goes through.
    disk.step = nullptr;
    // Loaded again because the file now holds $5E; the earlier version would make this Save fail
    // as changed too.
    loaded = readConfigurationFile(dir);
    EXPECT_EQ(saveConfiguration(dir, "NHEADER $4E\n", loaded.version, &message, &version),
              SaveOutcome::Saved)
        << message;
    // The text was given with a bare line feed and is stored with CR LF.
    EXPECT_EQ(readWholeFile(s.dir / "plexbars.cfg"), "NHEADER $4E\r\n");
  }
}

TEST(DirFileSystem, NothingIsReadThroughAnotherUsersLink) {
  if (geteuid() != 0) GTEST_SKIP() << "links of another user need root";
  // No such account has to exist: root may give a file to any numeric owner.
  constexpr uid_t kOtherUser = 54321;
  Scratch s;
  fs::create_directory(s.dir / "bbs");
  spit(s.dir / "shadow", "root's secret");
  ASSERT_EQ(chmod((s.dir / "shadow").c_str(), 0600), 0);
  spit(s.dir / "MINE.MNU", workedMenu());
  for (const char* name : {"plexbars.cfg", "MAIN.MNU", "ICON.ICN"}) {
    // The target is resolved from the link's own directory, so "../shadow" in bbs is the file
    // beside bbs.
    ASSERT_EQ(symlink("../shadow", (s.dir / "bbs" / name).c_str()), 0);
    // lchown changes the owner of the link itself; chown would follow it and give away the target.
    ASSERT_EQ(lchown((s.dir / "bbs" / name).c_str(), kOtherUser, kOtherUser), 0);
  }
  ASSERT_EQ(symlink("../MINE.MNU", (s.dir / "bbs/OWN.MNU").c_str()), 0);  // root's own link
  RealFileSystem disk;
  DirFileSystem dir(disk, (s.dir / "bbs").string());

  std::string bytes;
  for (const char* name : {"plexbars.cfg", "MAIN.MNU", "ICON.ICN"}) {
    IoStatus r = dir.readFile(name, &bytes);
    EXPECT_EQ(r.code, 5) << name;
    EXPECT_EQ(r.err, EPERM) << name;
    // `bytes` is shared by the three reads, so a leak from any of them would show here.
    EXPECT_EQ(bytes, "") << name;
  }
  ConfigurationFile shown = readConfigurationFile(dir);
  EXPECT_FALSE(shown.exists);
  EXPECT_EQ(shown.bytes, "");
  std::vector<MenuEntry> menus = listMenus(dir);
  // The configuration and the icon are not menus. The unreadable MAIN is still listed, with its
  // problem, and root's own link reads normally.
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0].name, "MAIN");
  EXPECT_EQ(menus[0].problem, "cannot be read");
  EXPECT_EQ(menus[1].name, "OWN");
  EXPECT_EQ(menus[1].problem, "");

  // Nor saved through it.
  std::string message, version;
  // The link makes the file look absent, yet Save must not take that as leave to create it.
  EXPECT_EQ(saveConfiguration(dir, "NHEADER $4E\n", shown.version, &message, &version),
            SaveOutcome::Refused);
  EXPECT_EQ(readWholeFile(s.dir / "shadow"), "root's secret");
}

TEST(DirFileSystem, SeveralMenusFlushTheirDirectoryOnce) {
  FakeFileSystem fake;
  fake.addFile("bbs/MAIN.MNU", workedMenu());
  fake.addFile("bbs/CHAT.MNU", workedMenu());
  DirFileSystem dir(fake, "bbs");
  // Makes the flush of the directory fail, so that the warnings can be checked along with the
  // count.
  fake.faults.push_back({FileOp::Flush, "bbs", 101});
  std::string console;
  CapturingConsole captured{&console};
  // The status is 0 although the flush fails: the menus were written, and the failure is just a
  // warning.
  EXPECT_EQ(generateOnDisk(dir, {}, captured).status, 0) << console;
  size_t flushes = 0;
  for (const auto& [op, path] : fake.log) flushes += op == FileOp::Flush ? 1 : 0;
  EXPECT_EQ(flushes, 1u);
  // The single failed flush is reported for both files, by bare name, without the "bbs/" the fake
  // file system knows them by.
  for (const char* name : {"CHAT.BBS", "MAIN.BBS"})
    EXPECT_NE(console.find(std::string("plexbar: ") + name +
                           ": warning: the new file is in place, but its directory could not be "
                           "flushed: "),
              std::string::npos)
        << console;
  EXPECT_TRUE(fake.contentsOf("bbs/MAIN.BBS").has_value());
  EXPECT_TRUE(fake.contentsOf("bbs/CHAT.BBS").has_value());
}

}  // namespace plexbar
