/*
 * Builds the whole report before printing any of it, so a file that cannot be read gives the
 * failure alone and no half report; otherwise prints it in the form asked for and returns its
 * status.
 */
#include "check/check_run.h"

#include "check/check_report.h"
#include "check/report_json.h"
#include "check/report_text.h"
#include "platform/exit_status.h"

namespace plexbar {

int runCheck(FileSystem& fs, Console& console, const std::optional<std::string>& configFile,
             const std::optional<std::string>& menuName, CheckOutput output,
             const HeldInputs& held) {
  CheckReport report;
  CheckFailure failure;
  if (!buildCheckReport(fs, configFile, menuName, &report, &failure, held)) {
    // In both forms the message goes to the error stream.
    console.error("plexbar: " + failure.file + ": " + failure.cause);
    // A script reading the document learns why there is no report.
    if (output == CheckOutput::Json) console.writeBytes(checkFailureJson(failure));
    return kStatusCheckUnreadable;
  }
  if (output == CheckOutput::Json)
    console.writeBytes(checkReportJson(report));
  else
    printCheckReport(console, report);
  return report.status;
}

}  // namespace plexbar
