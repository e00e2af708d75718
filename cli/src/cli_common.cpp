/*
 * Shared command-line machinery for the commands. It turns what a command body throws into one
 * "tarvinel-cli: NAME: REASON" line plus an exit status, writes standard output with a checked
 * flush, sets up CLI11 flags and subcommands, and maps option text onto codec types.
 * runReportingFailures is the hub: it builds a FailureSubject from the input argument, lets the
 * body refine it, and uses it to name the file in codec errors. standardOutput and outputInFolder
 * build the OutputChoice values that writeRefusingExisting later checks when the codec reports
 * OutputExists.
 */
#include "cli_common.hpp"

#include <cerrno>
#include <cstring>
#include <ostream>

#include <CLI/CLI.hpp>

#include <tarvinel/version.hpp>

#include "failure_reasons.hpp"
#include "interrupt_signals.hpp"

namespace tarvinel::cli {

CliFailure::CliFailure(const std::string& message, std::string path)
    : std::runtime_error(message), path_(std::move(path)) {}

bool isStandardStream(std::string_view path) { return path == kStandardStream; }

std::string visible(std::string_view text) { return visibleText(text); }

namespace {

// An empty path means a failed write to a descriptor, named by descriptorName ("write error" after
// standardOutput). A path equal to the input is shown under its display name, for example
// "standard input" for "-". Any other path is shown as given.
std::string nameForPath(const std::string& path, const FailureSubject& subject) {
    if (path.empty()) return subject.descriptorName;
    if (path == subject.path) return subject.displayName;
    return path;
}

std::string joinLine(const std::string& name, const std::string& message) {
    std::string line{kProgramName};
    line += ": ";
    // Both the name and the message pass through visible, so terminal control text from a file
    // name or header never reaches err raw.
    if (!name.empty()) line += visible(name) + ": ";
    return line + visible(message);
}

// "tarvinel-cli: NAME: REASON" (or without NAME) for an error of the codec:
// a file's failure names that file, a fault of the text names the input.
std::string failureLine(const Error& error, const FailureSubject& subject) {
    switch (topicOf(error.code())) {
        case ErrorTopic::File: return joinLine(nameForPath(error.path(), subject), failureReason(error));
        case ErrorTopic::Text: return joinLine(subject.displayName, failureReason(error));
        // Run errors concern no file, so they fall through to the line without a name.
        case ErrorTopic::Run: break;
    }
    return joinLine({}, failureReason(error));
}

}  // namespace

void reportUsageError(std::ostream& err, std::string_view message) {
    err << kProgramName << ": " << visible(message) << '\n'
        << "Try '" << kProgramName << " --help' for more information.\n";
}

void reportEnvironmentProblem(std::ostream& err, const Error& problem) {
    err << joinLine({}, failureReason(problem)) << '\n';
}

void printToStandardOutput(std::ostream& out, std::string_view text) {
    // errno is cleared first so that a value left by an earlier call is not reported as this
    // write's reason.
    errno = 0;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // The flush makes the write happen now, so a failure is caught here rather than at exit, when
    // nothing would report it.
    out.flush();
    if (out) return;
    // The stream keeps no errno of its own; the failed write(2) just set it.
    throw CliFailure(std::strerror(errno != 0 ? errno : EIO), std::string{kWriteError});
}

FailureSubject subjectForArgument(const std::string& inputArgument) {
    // For "-", the codec's path is empty and the user sees "standard input".
    if (isStandardStream(inputArgument)) return {{}, std::string{kStandardInputName}, {}};
    return {inputArgument, inputArgument, {}};
}

int runReportingFailures(std::ostream& err, const std::string& inputArgument,
                         const std::function<void(FailureSubject&)>& body) {
    FailureSubject subject = subjectForArgument(inputArgument);
    // The handlers are tried in order. UsageError and CliFailure are runtime_errors, so they must
    // precede the std::exception handler, or they would lose their exit status and path.
    try {
        body(subject);
        return kExitSuccess;
    } catch (const UsageError& error) {
        reportUsageError(err, error.what());
        return kExitUsage;
    } catch (const CliFailure& error) {
        // The CliFailure's own path is the name. With an empty path the line carries the message
        // alone.
        err << joinLine(error.path(), error.what()) << '\n';
    } catch (const Error& error) {
        // Stopped before its output was in place: the process may end by
        // the signal that asked for it.
        if (error.code() == ErrorCode::Cancelled) InterruptSignals::noteCancelled();
        err << failureLine(error, subject) << '\n';
    } catch (const std::exception& error) {
        err << joinLine({}, error.what()) << '\n';
    }
    // Every handler except UsageError ends here with exit status 1.
    return kExitFailure;
}

void addProgramFlags(CLI::App& app) {
    app.set_help_flag("-h,--help", "display this help and exit");
    app.set_version_flag("--version",
                         std::string{kProgramName} + " " + std::string{kVersion} +
                             "\nLicense: MIT <https://opensource.org/licenses/MIT>",
                         "output version information and exit");
}

CLI::App* addCommand(CLI::App& program, const std::string& name, const std::string& summary) {
    CLI::App* command = program.add_subcommand(name, summary);
    // The subcommand keeps arguments it does not take instead of failing the parse, so they can be
    // reported as wrong usage later.
    command->allow_extras();
    addProgramFlags(*command);
    return command;
}

ProgressBar::Policy progressPolicyFor(const Console& console) {
    ProgressBar::Policy policy;
    // The bar is enabled only when standard error is a terminal. It shares the console's
    // interrupted callback to learn when to stop.
    policy.enabled = console.errIsTerminal;
    policy.minBytes = console.progressMinBytes;
    policy.stopRequested = console.interrupted;
    return policy;
}

Method methodFromName(std::string_view name) {
    if (name == "2.0") return Method::V20;
    if (name == "1.2") return Method::V12;
    throw UsageError("unknown method '" + std::string{name} + "' (use 2.0 or 1.2)");
}

OutputChoice standardOutput(const Console& console, FailureSubject& subject) {
    // From here on, a failed write without a path is reported as "write error", as standard output
    // failures are named.
    subject.descriptorName = kWriteError;
    return {Destination::descriptor(console.dataFd), "standard output", false};
}

OutputChoice outputInFolder(int folderFd, const std::string& name, const std::string& shown, bool mayReplace) {
    Destination destination = Destination::inFolder(folderFd, name, mayReplace);
    // shownAs lets codec errors name the file as the user knows it, with its folder part, rather
    // than by its bare name.
    destination.shownAs = shown;
    return {std::move(destination), shown, true};
}

void writeRefusingExisting(const OutputChoice& output, const std::function<void()>& write) {
    try {
        write();
    } catch (const Error& error) {
        // Rethrows unchanged unless the output already exists and the choice may not replace it.
        // With -f (mayReplace) the OutputExists error passes through as it stands.
        if (error.code() != ErrorCode::OutputExists || output.destination.mayReplace) throw;
        throw CliFailure(output.shownName + " exists; use -f to replace it");
    }
}

}  // namespace tarvinel::cli
