/*
 * Builds the check's JSON for the page and words the banner shown when there are no screens. One
 * checkForPage runs a check of the configuration alone; the other reuses what a preview already
 * found and falls back to the first when the menu itself was the trouble. bannerFor then reads
 * both the preview and that check, so the check has to be made first.
 */
#include "studio/page_check.h"

#include "check/check_report.h"
#include "check/report_json.h"
#include "config/config_reader.h"
#include "platform/path_lookup.h"
#include "studio/preview_file_system.h"

namespace plexbar {

PageCheck checkForPage(FileSystem& dir, const std::optional<std::string>& configuration) {
  PageCheck out;
  PreviewFileSystem memory(dir);
  HeldInputs held;
  // `held` points at the caller's text without copying it, so the text must outlive the check
  // below.
  if (configuration) held.configuration = &*configuration;
  Settings settings;
  OutputSwitches switches;
  std::string bytes;
  // These settings serve only to give the page its RIP key. With neither text nor a readable file
  // they keep their defaults.
  if (configuration)
    applyConfiguration(*configuration, settings, switches);
  else if (std::string path = findEntry(memory, kConfigurationName);
           !path.empty() && memory.readFile(path, &bytes).ok())
    applyConfiguration(bytes, settings, switches);
  out.ripKey = settings.RIPKEY;
  CheckReport report;
  CheckFailure failure;
  // A failed check still fills the report, with the failure as JSON, so the page gets a document
  // either way.
  out.report = buildCheckReport(memory, std::nullopt, std::nullopt, &report, &failure, held)
                   ? checkReportJson(report)
                   : checkFailureJson(failure);
  return out;
}

PageCheck checkForPage(FileSystem& dir, const std::optional<std::string>& configuration,
                       const Preview& preview) {
  // Only a failure that names the menu's own file leads to the configuration-only check; a failure
  // over another file is passed on as it is.
  if (!preview.checked && preview.checkFailure.file == preview.menu.file) {
    PageCheck out = checkForPage(dir, configuration);
    out.menuProblem = preview.checkFailure.cause;
    return out;
  }
  PageCheck out;
  out.report =
      preview.checked ? checkReportJson(preview.report) : checkFailureJson(preview.checkFailure);
  out.ripKey = preview.settings.RIPKEY;
  return out;
}

namespace {

// The run's own words on standard error, without the program's name: every
// such line starts with it.
std::string runErrors(const std::string& console) {
  const std::string program = "plexbar: ";
  std::string said;
  size_t at = 0;
  while (at < console.size()) {
    size_t end = console.find('\n', at);
    // A last line without a newline is still read; `at` then passes the end and stops the loop.
    // "wrote A\nplexbar: x\r\nplexbar: y" gives "x; y".
    if (end == std::string::npos) end = console.size();
    std::string line = console.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(program, 0) == 0)
      said += (said.empty() ? "" : "; ") + line.substr(program.size());
    at = end + 1;
  }
  return said;
}

}  // namespace

// The order of the cases matters: the null test guards the later uses of `preview`, and an
// unreadable menu is named before the general status message. A display file that was made means
// an empty banner, whatever the exit status.
Banner bannerFor(const std::string& dirName, const Preview* preview, const PageCheck& check) {
  if (!preview)
    return {"no compiled menu (.MNU) in " + dirName + ": there are no callers' screens to show",
            "put the BBS's compiled menus in " + dirName +
                ", or start plexview --serve on the directory that holds them; plexbars.cfg is "
                "checked all the same"};
  if (!check.menuProblem.empty())
    return {preview->menu.file + " cannot be read: " + check.menuProblem,
            "compile the menu again (or pick another one); a run refuses it as it is, so its "
            "callers keep their old display file. plexbars.cfg is still checked"};
  if (!preview->display.empty()) return {};
  if (preview->status == 0)
    return {"the run writes no display file: the text and the RIP menus are both off",
            "take out NO_ANSI or NO_RIP in plexbars.cfg"};
  std::string said = runErrors(preview->console);
  return {"plexbar ended with status " + std::to_string(preview->status) +
              (said.empty() ? std::string(" and wrote no display file") : ": " + said),
          "the run's lines are under Run, below plexbars.cfg; the check beside the lines "
          "tells what each line did"};
}

}  // namespace plexbar
