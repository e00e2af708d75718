// Pieces every command shares: its failures, how a failure becomes the one
// error line, and the "-" convention for standard streams.
#pragma once

#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <tarvinel/codec.hpp>

#include "progress_bar.hpp"
#include "run_cli.hpp"

namespace CLI {
class App;
}

namespace tarvinel::cli {

inline constexpr std::string_view kProgramName = "tarvinel-cli";
inline constexpr std::string_view kStandardStream = "-";
inline constexpr std::string_view kStandardInputName = "standard input";
// Failures on standard output are named as the GNU tools name them.
inline constexpr std::string_view kWriteError = "write error";

// A failure found by the command line itself (not by the codec): exit 1.
// path, when set, names the file concerned in the error line.
class CliFailure : public std::runtime_error {
public:
    explicit CliFailure(const std::string& message, std::string path = {});
    const std::string& path() const noexcept { return path_; }

private:
    std::string path_;
};

// Arguments that parse but cannot be used together: exit 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool isStandardStream(std::string_view path);

// Text from a file or the command line made safe for a terminal (see
// visibleText): a crafted header or file name cannot send escape sequences
// or reorder what the user reads, and a huge one is cut.
std::string visible(std::string_view text);

// The file a command reads, as the codec sees it (path) and as the user
// named it (displayName). Errors about path are reported under displayName;
// file errors that name no path come from writing to a descriptor and are
// reported under descriptorName.
struct FailureSubject {
    std::string path;
    std::string displayName;
    std::string descriptorName;
};

// The subject before the input is open: the argument as the user wrote it.
FailureSubject subjectForArgument(const std::string& inputArgument);

// "tarvinel-cli: MESSAGE" and the pointer to --help, for wrong usage.
void reportUsageError(std::ostream& err, std::string_view message);

// "tarvinel-cli: MESSAGE" for a setting of the environment the run cannot
// follow (wrong usage too, but not one --help explains).
void reportEnvironmentProblem(std::ostream& err, const Error& problem);

// Writes text for standard output (help, version, the report of `info`) at
// once and turns a failed write into "tarvinel-cli: write error: REASON"
// (CliFailure), as the GNU tools check standard output when they close it.
void printToStandardOutput(std::ostream& out, std::string_view text);

// Runs body and turns what it throws into the one error line on err. body
// may refine the subject (once standard input is spooled) before it fails.
// Returns kExitSuccess, kExitFailure, or kExitUsage for a UsageError.
int runReportingFailures(std::ostream& err, const std::string& inputArgument,
                         const std::function<void(FailureSubject&)>& body);

// --help and --version, on the program and on every command.
void addProgramFlags(CLI::App& app);

// A command of the program, with its own --help and --version. Arguments it
// does not take are kept for refuseExtras, which names them as wrong usage.
CLI::App* addCommand(CLI::App& program, const std::string& name, const std::string& summary);

// Draws only on a terminal, at once for long inputs, else after a delay.
ProgressBar::Policy progressPolicyFor(const Console& console);

// "2.0" or "1.2"; anything else is a UsageError.
Method methodFromName(std::string_view name);

// Where a command writes, and the name the user knows it by.
struct OutputChoice {
    Destination destination;
    std::string shownName;
    // Named by the text or derived from INPUT, not given by the user.
    bool namedByTheText = false;
};

// Standard output: the console's data descriptor; the subject learns to
// call a failed write there a write error.
OutputChoice standardOutput(const Console& console, FailureSubject& subject);

// A default output: `name` in the open folder `folderFd` (INPUT's), never
// replacing anything there unless mayReplace. Errors name it `shown`, as the
// user knows it ("shared/report.bin"), not by its bare name.
OutputChoice outputInFolder(int folderFd, const std::string& name, const std::string& shown, bool mayReplace);

// Runs `write`; a default output that is taken (or taken while the run goes)
// fails as "NAME exists; use -f to replace it".
void writeRefusingExisting(const OutputChoice& output, const std::function<void()>& write);

}  // namespace tarvinel::cli
