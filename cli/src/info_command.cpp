#include "info_command.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>

#include <CLI/CLI.hpp>

#include "cli_common.hpp"
#include "failure_reasons.hpp"
#include "input_batch.hpp"
#include "stdin_spool.hpp"

namespace tarvinel::cli {

namespace {

// The count as a number, or the field as it stands when it is none.
std::string byteCountText(const EnvelopeInfo& envelope) {
    if (envelope.byteCount) return std::to_string(*envelope.byteCount);
    return envelope.byteCountText;
}

// The header's width character as it stands (a method 1.2 header or a
// damaged one may hold something other than a digit there).
std::string widthText(const EnvelopeInfo& envelope) {
    if (envelope.widthChar == '\0') return {};
    return std::string(1, envelope.widthChar);
}

std::string checksumText(ChecksumStatus status) {
    switch (status) {
        case ChecksumStatus::Ok: return "ok";
        case ChecksumStatus::Mismatch: return "mismatch";
        case ChecksumStatus::None: break;
    }
    return "none";
}

std::string statusText(const TextCheck& check) {
    if (!check.fault) return "ok";
    return "damaged: " + damageReason(*check.fault);
}

// What lenient decoding would recover, told without writing it anywhere:
// "recovered: 1820 of 5005 bytes" and a "problem:" line for each finding.
std::string recoveryText(const Source& input, ProgressSink& progress) {
    std::string problems;
    DecodeOptions options;
    options.mode = DecodeMode::Lenient;
    options.onFinding = [&problems](const Finding& finding) {
        problems += "problem: ";
        if (finding.line > 0) problems += "line " + std::to_string(finding.line) + ": ";
        problems += visible(finding.message) + "\n";
    };
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) throw CliFailure(std::strerror(errno), "/dev/null");
    try {
        const DecodeResult result = decodeFile(input, Destination::descriptor(nowhere), options, &progress);
        ::close(nowhere);
        return "recovered: " + std::to_string(result.bytesWritten) + " of " + std::to_string(result.byteCount) +
               " bytes\n" + problems;
    } catch (const Error& error) {
        ::close(nowhere);
        if (error.code() == ErrorCode::Cancelled) throw;
        return "recovered: nothing: " + visible(damageReason(error)) + "\n" + problems;
    }
}

}  // namespace

InfoCommand::InfoCommand(CLI::App& program)
    : command_(addCommand(program, "info", "show what a .trv text holds and check that it decodes")) {
    command_->add_flag("--lenient", lenient_,
                       "also tell what decode --lenient would recover: its bytes and each problem");
    command_->add_option("INPUT", inputs_, "texts to inspect, each in turn; - is standard input");
    command_->footer(
        "Prints what the text's envelope records (name, byte count, method, width),\n"
        "whether its checksum line matches, and whether the whole text decodes\n"
        "without fault. Nothing is written. A checksum that matches says the text\n"
        "came through without accidental damage, not who made it: whoever alters a\n"
        "text can recompute it, and it does not cover the name in the header. With\n"
        "several INPUTs, each report starts with a line 'file: INPUT'.\n"
        "\n"
        "Examples:\n"
        "  tarvinel-cli info report.trv\n"
        "  tarvinel-cli info report.trv >/dev/null || echo damaged\n"
        "\n"
        "Exit status:\n"
        "  0  the text is sound\n"
        "  1  a text is damaged or has no envelope, or it could not be read\n"
        "  2  wrong usage\n");
}

bool InfoCommand::selected() const { return command_->parsed(); }

void InfoCommand::addInputs(const std::vector<std::string>& inputs) {
    if (selected()) inputs_.insert(inputs_.end(), inputs.begin(), inputs.end());
}

int InfoCommand::runOne(const BatchItem& item, const Console& console) const {
    bool damaged = false;
    const int status = runReportingFailures(console.err, item.input, [&](FailureSubject& subject) {
        const InputSource input(item.input, console, InputSource::Use::Decode);
        subject = input.subject();
        ProgressBar bar(console.err, item.progressLabel("checking", input.displayName()), progressPolicyFor(console));
        // A recovery takes the header behind quote marks too.
        const EnvelopeInfo envelope =
            lenient_ ? readEnvelope(input.source(), DecodeMode::Lenient, &bar) : readEnvelope(input.source(), &bar);
        std::string fields = item.count > 1 ? "file: " + visible(input.displayName()) + "\n" : "";
        if (item.count > 1 && item.number > 1) fields = "\n" + fields;
        if (envelope.status != EnvelopeStatus::Found) {
            printToStandardOutput(console.out, fields);
            throw missingEnvelope(envelope);
        }

        fields += "name: " + visible(envelope.name) + "\n";
        fields += "bytes: " + visible(byteCountText(envelope)) + "\n";
        fields += "method: " + visible(envelope.footerMethod.value_or("unknown")) + "\n";
        if (envelope.method == Method::V20) fields += "width: " + visible(widthText(envelope)) + "\n";
        // Shown before the check, which may take a while.
        printToStandardOutput(console.out, fields);
        const TextCheck check = checkText(input.source(), &bar);
        printToStandardOutput(console.out, "checksum: " + checksumText(check.checksum) +
                                               "\nstatus: " + visible(statusText(check)) + "\n");
        if (lenient_) printToStandardOutput(console.out, recoveryText(input.source(), bar));
        damaged = check.fault.has_value();
    });
    // As `gzip -t`: scripts ask the exit status whether the text is sound.
    return status == kExitSuccess && damaged ? kExitFailure : status;
}

int InfoCommand::run(const Console& console) const {
    checkInputList(inputs_);
    return runBatch(inputs_, console, [&](const BatchItem& item) { return runOne(item, console); });
}

}  // namespace tarvinel::cli
