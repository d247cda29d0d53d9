#include "studio/caller_screens.h"
#include "studio/configuration_file.h"
#include "studio/generate.h"
#include "studio/menu_list.h"
#include "studio/page_check.h"
#include "studio/preview.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "check/check_run.h"
#include "check/report_text.h"
#include "driver/run.h"
#include "menu/menu_file.h"
#include "studio/dir_file_system.h"
#include "studio/preview_file_system.h"
#include "testsupport/fake_console.h"
#include "testsupport/fake_file_system.h"
#include "testsupport/menu_files.h"

namespace plexbar {

namespace {

// The preview's check as plexbar --check prints it.
std::string checkText(const Preview& preview) {
  if (!preview.checked) return "not checked: " + preview.checkFailure.cause;
  std::string text;
  FakeConsole console{&text};
  printCheckReport(console, preview.report);
  return text;
}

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
  ASSERT_TRUE(preview.checked);
  EXPECT_EQ(runCheck(saved, checkConsole, std::nullopt, "MAIN"), preview.report.status);
  const std::string previewChecked = checkText(preview);
  EXPECT_EQ(checked, previewChecked);
  EXPECT_NE(previewChecked.find("line 3: NOSUCHWORD 1"), std::string::npos) << previewChecked;
  EXPECT_NE(previewChecked.find("icon file NONE.ICN not found"), std::string::npos)
      << previewChecked;
  EXPECT_NE(previewChecked.find("NORMAL: "), std::string::npos) << previewChecked;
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
  EXPECT_NE(checkText(fromDisk).find("line 1: NHEADER $3F"), std::string::npos)
      << checkText(fromDisk);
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
  EXPECT_NE(checkText(typed).find("line 1: NHEADER $4E"), std::string::npos) << checkText(typed);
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
  GenerateResult result = generateOnDisk(f.dir, {}, captured);
  EXPECT_EQ(result.status, 0) << console;
  EXPECT_TRUE(f.fake.contentsOf("bbs/MAIN.BBS").has_value());
  EXPECT_TRUE(f.fake.contentsOf("bbs/CHAT.BBS").has_value());
  EXPECT_NE(console.find("processing MAIN.BBS"), std::string::npos);
  EXPECT_EQ(result.written, (std::vector<std::string>{"CHAT.BBS", "MAIN.BBS"}));
  EXPECT_EQ(result.summary, "wrote CHAT.BBS, MAIN.BBS (2 files)");
  EXPECT_EQ(result.severity, "good");
  FakeFileSystem empty;
  empty.addDirectory("none");
  DirFileSystem nothing(empty, "none");
  GenerateResult none = generateOnDisk(nothing, {}, captured, "none");
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.summary,
            "no compiled menu (.MNU) in none, so nothing to generate: put the BBS's compiled "
            "menus there; plexbars.cfg is checked all the same");
}

// What Generate tells: each file written, the check's warnings on them, the
// run's errors for a menu it could not write; the worst sets the colour.
TEST(StudioModel, GenerateNamesWhatItWroteAndWarnsOf) {
  Files f;
  MenuDescription same;
  same.title = "CHAT";
  same.options = {menuOption(101, Level::TWIT, 0, 0, "Read"),
                  menuOption(102, Level::TWIT, 0, 0, "reply")};
  f.fake.addFile("bbs/CHAT.MNU", menuFileBytes(same));
  std::string console;
  CapturingConsole captured{&console};
  GenerateResult warned = generateOnDisk(f.dir, {"CHAT", "MAIN"}, captured);
  EXPECT_EQ(warned.status, 0) << console;
  EXPECT_EQ(warned.summary,
            "wrote CHAT.BBS, MAIN.BBS (2 files); 1 warning: 1 finding on CHAT.MNU needs attention");
  EXPECT_EQ(warned.severity, "warning");

  std::string bytes = mainMenu();
  f.fake.addFile("bbs/BROKEN.MNU", bytes.substr(0, 20));
  GenerateResult failed = generateOnDisk(f.dir, {"BROKEN", "MAIN"}, captured);
  EXPECT_NE(failed.status, 0);
  EXPECT_EQ(failed.written, std::vector<std::string>{"MAIN.BBS"});
  ASSERT_EQ(failed.failures.size(), 2u) << console;
  EXPECT_EQ(failed.failures[0], "BROKEN.MNU: the file ends inside option record 1 of 2");
  EXPECT_EQ(failed.failures[1], "1 of 2 menus failed: BROKEN.MNU");
  EXPECT_EQ(failed.summary.rfind("wrote MAIN.BBS; plexbar ended with status ", 0), 0u)
      << failed.summary;
  EXPECT_EQ(failed.severity, "bad");
}

// A menu that cannot be read, or none at all, leaves the configuration
// checked, the page's text in place of the file, and a banner that says why
// there are no screens and what to do.
TEST(StudioModel, ThePageCheckOutlivesAMenuThatCannotBeRead) {
  Files f;
  std::string bytes = mainMenu();
  f.fake.addFile("bbs/CUT.MNU", bytes.substr(0, 20));
  const std::string typed = "NHEADR 1\nRIPKEY 'Q'\n";
  Preview preview = makePreview(f.dir, *findMenu(f.dir, "CUT"), typed);
  PageCheck cut = checkForPage(f.dir, typed, preview);
  nlohmann::json report = nlohmann::json::parse(cut.report);
  EXPECT_EQ(report["configuration"]["lines"][0]["text"], "NHEADR 1") << cut.report;
  EXPECT_TRUE(report["menu"].is_null());
  EXPECT_EQ(cut.ripKey, "Q");
  EXPECT_EQ(cut.menuProblem, "the file ends inside option record 1 of 2");
  Banner banner = bannerFor("bbs", &preview, cut);
  EXPECT_EQ(banner.cause, "CUT.MNU cannot be read: " + cut.menuProblem);

  Preview fine = makePreview(f.dir, *findMenu(f.dir, "MAIN"), std::nullopt);
  PageCheck whole = checkForPage(f.dir, std::nullopt, fine);
  EXPECT_TRUE(whole.menuProblem.empty());
  EXPECT_EQ(nlohmann::json::parse(whole.report)["menu"]["file"], "MAIN.MNU");
  EXPECT_TRUE(bannerFor("bbs", &fine, whole).cause.empty());
  // Both menus off: the run writes nothing, and says nothing is wrong.
  Preview off = makePreview(f.dir, *findMenu(f.dir, "MAIN"), std::string("NO_ANSI\nNO_RIP\n"));
  EXPECT_EQ(bannerFor("bbs", &off, whole).next, "take out NO_ANSI or NO_RIP in plexbars.cfg");

  // A run that fails says why in the run's own words.
  f.fake.addDirectory("bbs/MAIN.BBS");
  Preview failed = makePreview(f.dir, *findMenu(f.dir, "MAIN"), std::nullopt);
  ASSERT_NE(failed.status, 0) << failed.console;
  Banner stopped = bannerFor("bbs", &failed, whole);
  EXPECT_EQ(stopped.cause.rfind(
                "plexbar ended with status " + std::to_string(failed.status) + ": MAIN.BBS: ", 0),
            0u)
      << stopped.cause;

  PageCheck none = checkForPage(f.dir, std::nullopt);
  EXPECT_TRUE(nlohmann::json::parse(none.report)["menu"].is_null());
  EXPECT_EQ(bannerFor("bbs", nullptr, none).cause,
            "no compiled menu (.MNU) in bbs: there are no callers' screens to show");
}

// A file menu's RIP header names the host's area: the screen shows the
// samples plexview --rip shows, and says so.
TEST(StudioModel, RipScreensShowTheHostsSampleTexts) {
  Files f;
  MenuDescription files;
  files.type = 2;
  files.title = "FILES";
  files.options = {menuOption(101, Level::TWIT, 0, 0, "Download")};
  f.fake.addFile("bbs/FILES.MNU", menuFileBytes(files));
  Preview preview = makePreview(f.dir, *findMenu(f.dir, "FILES"), std::nullopt);
  PictureCache cache;
  CallerScreen screen;
  std::string err;
  // Drawn again from the cache, it says so all the same.
  for (int time = 0; time < 2; ++time) {
    ASSERT_TRUE(drawCallerScreen(f.dir, preview, Level::NORMAL, "NOVICE", "", true, false, cache,
                                 &screen, &err))
        << err;
    EXPECT_TRUE(screen.rip);
    EXPECT_NE(screen.outcome.find("; labels with sample host text: [A] 2, [N] Uploads"),
              std::string::npos)
        << screen.outcome;
  }
}

}  // namespace plexbar
