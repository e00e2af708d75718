#include "findings_report.hpp"

#include <ostream>

#include "cli_common.hpp"

namespace tarvinel::cli {

FindingsReport::FindingsReport(std::ostream& err, std::string fileName) : err_(err), fileName_(std::move(fileName)) {}

void FindingsReport::add(const Finding& finding) { pending_.push_back(finding); }

void FindingsReport::print() {
    for (const Finding& finding : pending_) {
        err_ << kProgramName << ": " << visible(fileName_) << ": ";
        if (finding.line > 0) err_ << "line " << finding.line << ": ";
        // The message may quote the text itself.
        err_ << visible(finding.message) << '\n';
    }
    pending_.clear();
    err_ << std::flush;
}

}  // namespace tarvinel::cli
