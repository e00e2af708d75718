/*
 * Holds findings until print, then writes each as one line on the error stream, asking the locator
 * where it sits. print empties the list, so a finding is printed once even when print is called
 * again.
 */
#include "findings_report.hpp"

#include <ostream>

#include "cli_common.hpp"

namespace tarvinel::cli {

FindingsReport::FindingsReport(std::ostream& err, std::string fileName)
    : FindingsReport(err, [fileName = std::move(fileName)](const Finding& finding) {
          // A finding with a line of zero or less gets an empty place, so print leaves out the
          // "line N: " part.
          return FindingPlace{fileName, finding.line > 0 ? "line " + std::to_string(finding.line) : ""};
      }) {}

FindingsReport::FindingsReport(std::ostream& err, FindingLocator locate) : err_(err), locate_(std::move(locate)) {}

void FindingsReport::add(const Finding& finding) { pending_.push_back(finding); }

void FindingsReport::print() {
    for (const Finding& finding : pending_) {
        const FindingPlace place = locate_(finding);
        err_ << kProgramName << ": " << visible(place.file) << ": ";
        if (!place.where.empty()) err_ << place.where << ": ";
        // The message may quote the text itself.
        err_ << visible(finding.message) << '\n';
    }
    pending_.clear();
    err_ << std::flush;
}

}  // namespace tarvinel::cli
