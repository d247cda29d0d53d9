#include "studio/configuration_file.h"
#include "studio/generate.h"
#include "studio/menu_list.h"
#include "studio/preview.h"

#include <gtest/gtest.h>

#include "check/check_run.h"
#include "driver/run.h"
#include "menu/menu_file.h"
#include "studio/dir_file_system.h"
#include "studio/preview_file_system.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"
#include "testsupport/menu_files.h"

namespace plexbar {

namespace {

std::string mainMenu() {
  MenuDescription menu;
  menu.type = 0;
  menu.title = "MAIN MENU";
  menu.options = {menuOption(101, Level::TWIT, 0, 0, "Message menu"),
                  menuOption(301, Level::TWIT, 0, 0, "Goodbye")};
  return menuFileBytes(menu);
}

const std::string kConfig = "NHEADER $3F\r\nNLBACK $1F\r\n";

// The sysop's directory "bbs" and a file beside it that is not the studio's.
struct Files {
  FakeFileSystem fake;
  DirFileSystem dir{fake, "bbs"};
  Files() {
    fake.addFile("bbs/MAIN.MNU", mainMenu());
    fake.addFile("bbs/plexbars.cfg", kConfig);
    fake.addFile("secret", "not the studio's");
  }
  bool wrote() const {
    for (const auto& [op, path] : fake.log)
      if (op == FileOp::Write || op == FileOp::Rename || op == FileOp::Remove) return true;
    return false;
  }
};

}  // namespace

TEST(DirFileSystem, OnlyTheEntriesOfTheDirectory) {
  Files f;
  std::string bytes;
  EXPECT_TRUE(f.dir.readFile("plexbars.cfg", &bytes).ok());
  EXPECT_EQ(bytes, kConfig);
  for (const char* name :
       {"../secret", "/secret", "bbs/../secret", "..", ".", "a\\b", "c:secret", ""}) {
    EXPECT_FALSE(f.dir.readFile(name, &bytes).ok()) << name;
    EXPECT_FALSE(f.dir.replaceFile(name, "x").ok()) << name;
    EXPECT_FALSE(f.dir.removeFile(name).ok()) << name;
    if (*name) {
      EXPECT_FALSE(f.dir.stat(name).exists) << name;
    }
  }
  EXPECT_TRUE(f.dir.listDirectory("..").empty());
  EXPECT_EQ(f.fake.contentsOf("secret"), "not the studio's");
  EXPECT_FALSE(f.dir.createDirectory("new").ok());
}

TEST(StudioModel, MenusAreFoundByTheirListedNamesOnly) {
  Files f;
  f.fake.addFile("bbs/chat.mnu", mainMenu());
  f.fake.addFile("bbs/BROKEN.MNU", "short");
  std::vector<MenuEntry> menus = listMenus(f.dir);
  ASSERT_EQ(menus.size(), 3u);
  EXPECT_EQ(menus[0].name, "BROKEN");
  EXPECT_FALSE(menus[0].problem.empty());
  EXPECT_EQ(menus[1].name, "MAIN");
  EXPECT_EQ(menus[1].title, "MAIN MENU");
  EXPECT_EQ(menus[1].type, "N");
  EXPECT_EQ(menus[2].file, "chat.mnu");
  EXPECT_TRUE(findMenu(f.dir, "chat").has_value());
  for (const char* name : {"../bbs/MAIN", "bbs/MAIN", "main", "MAIN.MNU", ""})
    EXPECT_FALSE(findMenu(f.dir, name)) << name;
}

// The preview is plexbar's run with the page's text for the configuration:
// the same display bytes and console lines as a run on that file, and
// nothing written. The menu is read once, when the studio finds it, and
// plexbars.cfg at most once, for the run and its check together.
TEST(StudioModel, PreviewIsTheRunInMemory) {
  Files f;
  f.fake.addFile("bbs/MAIL.ICN", "");
  auto reads = [&](const std::string& path) {
    int n = 0;
    for (const auto& [op, p] : f.fake.log) n += op == FileOp::Open && p == path;
    return n;
  };
  const std::string edited =
      "NHEADER $4E\nNLBACK $1F\nNOSUCHWORD 1\nICONFILE 101 MAIL\nICONFILE 301 NONE\nRIPKEY 'Q'\n";
  Preview preview = makePreview(f.dir, *findMenu(f.dir, "MAIN"), edited);
  EXPECT_FALSE(f.wrote());
  EXPECT_EQ(f.fake.contentsOf("bbs/plexbars.cfg"), kConfig);
  EXPECT_EQ(reads("bbs/MAIN.MNU"), 1);
  EXPECT_EQ(reads("bbs/plexbars.cfg"), 0);

  FakeFileSystem saved;
  saved.addFile("MAIN.MNU", mainMenu());
  saved.addFile("MAIL.ICN", "");
  saved.addFile("plexbars.cfg", edited);
  std::string console;
  FakeConsole runConsole{&console};
  EXPECT_EQ(runPlexbar({"MAIN"}, saved, runConsole, Build::Dos), preview.status);
  EXPECT_EQ(preview.displayName, "MAIN.BBS");
  EXPECT_EQ(saved.contentsOf("MAIN.BBS"), preview.display);
  EXPECT_EQ(console, preview.console);
  EXPECT_NE(preview.console.find("iconfile NONE.ICN not found"), std::string::npos)
      << preview.console;
  // The check judges the lines as the run read them, as the check of the
  // file does.
  std::string checked;
  FakeConsole checkConsole{&checked};
  EXPECT_EQ(runCheck(saved, checkConsole, std::nullopt, "MAIN"), preview.checkStatus);
  EXPECT_EQ(checked, preview.check);
  EXPECT_NE(preview.check.find("line 3: NOSUCHWORD 1"), std::string::npos) << preview.check;
  EXPECT_NE(preview.check.find("icon file NONE.ICN not found"), std::string::npos) << preview.check;
  EXPECT_NE(preview.check.find("NORMAL: "), std::string::npos) << preview.check;
  EXPECT_EQ(preview.compiled.optionCount, 2);
  EXPECT_EQ(preview.settings.RIPKEY, "Q");

  // Without the page's text the file on disk is used, and a read-only
  // display file does not stop a preview.
  f.fake.log.clear();
  f.fake.addFile("bbs/MAIN.BBS", "old", /*readOnly=*/true);
  Preview fromDisk = makePreview(f.dir, *findMenu(f.dir, "MAIN"), std::nullopt);
  EXPECT_EQ(fromDisk.status, 0) << fromDisk.console;
  EXPECT_NE(fromDisk.display, preview.display);
  EXPECT_EQ(f.fake.contentsOf("bbs/MAIN.BBS"), "old");
  EXPECT_EQ(reads("bbs/MAIN.MNU"), 1);
  EXPECT_EQ(reads("bbs/plexbars.cfg"), 1);
  EXPECT_NE(fromDisk.check.find("line 1: NHEADER $3F"), std::string::npos) << fromDisk.check;
}

// A configuration typed in the page before there is one on disk is read as
// the file would be.
TEST(StudioModel, PreviewWithAConfigurationNotOnDiskYet) {
  FakeFileSystem fake;
  fake.addFile("bbs/MAIN.MNU", mainMenu());
  DirFileSystem dir(fake, "bbs");
  Preview withDefaults = makePreview(dir, *findMenu(dir, "MAIN"), std::nullopt);
  Preview typed = makePreview(dir, *findMenu(dir, "MAIN"), std::string("NHEADER $4E\n"));
  EXPECT_NE(typed.display, withDefaults.display);
  EXPECT_NE(typed.check.find("line 1: NHEADER $4E"), std::string::npos) << typed.check;
  EXPECT_EQ(fake.entries.size(), 1u);
}

TEST(StudioModel, SaveKeepsLineEndsAndRefusesAFileChangedOnDisk) {
  Files f;
  ConfigurationFile loaded = readConfigurationFile(f.dir);
  EXPECT_TRUE(loaded.exists);
  std::string message, version;
  // The browser's LF become the file's CR LF.
  ASSERT_EQ(
      saveConfiguration(f.dir, "NHEADER $4E\nNLBACK $1F\n", loaded.version, &message, &version),
      SaveOutcome::Saved)
      << message;
  EXPECT_EQ(f.fake.contentsOf("bbs/plexbars.cfg"), "NHEADER $4E\r\nNLBACK $1F\r\n");
  EXPECT_EQ(version, readConfigurationFile(f.dir).version);

  // Saved over by another editor since: refused, the other editor's file kept.
  f.fake.addFile("bbs/plexbars.cfg", "NHEADER $5E\r\n");
  EXPECT_EQ(saveConfiguration(f.dir, "NHEADER $6E\n", version, &message, &version),
            SaveOutcome::ChangedOnDisk);
  EXPECT_NE(message.find("changed on disk"), std::string::npos);
  EXPECT_EQ(f.fake.contentsOf("bbs/plexbars.cfg"), "NHEADER $5E\r\n");

  // A character code page 437 lacks, and a replace that fails: the old file stays.
  version = readConfigurationFile(f.dir).version;
  EXPECT_EQ(saveConfiguration(f.dir, "NHEADER \xE2\x82\xAC\n", version, &message, &version),
            SaveOutcome::Refused);
  EXPECT_NE(message.find("U+20AC"), std::string::npos) << message;
  f.fake.faults.push_back({FileOp::Rename, "plexbars.cfg", 5});
  EXPECT_EQ(saveConfiguration(f.dir, "NHEADER $7E\n", version, &message, &version),
            SaveOutcome::Refused);
  EXPECT_NE(message.find("old file is kept"), std::string::npos) << message;
  EXPECT_EQ(f.fake.contentsOf("bbs/plexbars.cfg"), "NHEADER $5E\r\n");
}

// A file larger than the studio reads is never saved over with the part it
// read.
TEST(StudioModel, AConfigurationTooLargeIsNotSavedOver) {
  Files f;
  std::string huge(kMaxConfigurationBytes + 1, ';');
  f.fake.addFile("bbs/plexbars.cfg", huge);
  ConfigurationFile loaded = readConfigurationFile(f.dir);
  EXPECT_TRUE(loaded.tooLarge);
  std::string message, version;
  EXPECT_EQ(saveConfiguration(f.dir, "NHEADER $4E\n", loaded.version, &message, &version),
            SaveOutcome::Refused);
  EXPECT_EQ(f.fake.contentsOf("bbs/plexbars.cfg"), huge);
}

TEST(StudioModel, SaveMakesAConfigurationWhereThereIsNone) {
  FakeFileSystem fake;
  fake.addFile("bbs/MAIN.MNU", mainMenu());
  DirFileSystem dir(fake, "bbs");
  ConfigurationFile none = readConfigurationFile(dir);
  EXPECT_FALSE(none.exists);
  std::string message, version;
  ASSERT_EQ(saveConfiguration(dir, "NHEADER $4E\n", none.version, &message, &version),
            SaveOutcome::Saved);
  EXPECT_EQ(fake.contentsOf("bbs/plexbars.cfg"), "NHEADER $4E\n");
}

TEST(StudioModel, GenerateWritesEveryMenuAsPlexbarDoes) {
  Files f;
  f.fake.addFile("bbs/CHAT.MNU", mainMenu());
  std::string console;
  CapturingConsole captured{&console};
  EXPECT_EQ(generateOnDisk(f.dir, {}, captured), 0) << console;
  EXPECT_TRUE(f.fake.contentsOf("bbs/MAIN.BBS").has_value());
  EXPECT_TRUE(f.fake.contentsOf("bbs/CHAT.BBS").has_value());
  EXPECT_NE(console.find("processing MAIN.BBS"), std::string::npos);
  FakeFileSystem empty;
  empty.addDirectory("none");
  DirFileSystem nothing(empty, "none");
  EXPECT_EQ(generateOnDisk(nothing, {}, captured), 2);
}

}  // namespace plexbar
