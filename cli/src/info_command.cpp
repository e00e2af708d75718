#include "info_command.hpp"

#include <optional>
#include <ostream>

#include <CLI/CLI.hpp>

#include "cli_common.hpp"
#include "failure_reasons.hpp"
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

}  // namespace

InfoCommand::InfoCommand(CLI::App& program)
    : command_(addCommand(program, "info", "show what a .trv text holds and check that it decodes")) {
    command_->add_option("INPUT", input_, "text to inspect, or - for standard input")->required();
    command_->footer(
        "Prints what the text's envelope records (name, byte count, method, width),\n"
        "whether its checksum line matches, and whether the whole text decodes\n"
        "without fault. Nothing is written. A checksum that matches says the text\n"
        "came through without accidental damage, not who made it: whoever alters a\n"
        "text can recompute it, and it does not cover the name in the header.\n"
        "\n"
        "Examples:\n"
        "  tarvinel-cli info report.trv\n"
        "  tarvinel-cli info report.trv >/dev/null || echo damaged\n"
        "\n"
        "Exit status:\n"
        "  0  the text is sound\n"
        "  1  the text is damaged or has no envelope, or it could not be read\n"
        "  2  wrong usage\n");
}

bool InfoCommand::selected() const { return command_->parsed(); }

int InfoCommand::run(const Console& console) const {
    bool damaged = false;
    const int status = runReportingFailures(console.err, input_, [&](FailureSubject& subject) {
        const InputSource input(input_, console);
        subject = input.subject();
        ProgressBar bar(console.err, "checking " + input.displayName(), progressPolicyFor(console));
        const EnvelopeInfo envelope = readEnvelope(input.source(), &bar);
        if (envelope.status != EnvelopeStatus::Found) throw missingEnvelope(envelope);

        std::string fields = "name: " + visible(envelope.name) + "\n";
        fields += "bytes: " + visible(byteCountText(envelope)) + "\n";
        fields += "method: " + visible(envelope.footerMethod.value_or("unknown")) + "\n";
        if (envelope.method == Method::V20) fields += "width: " + visible(widthText(envelope)) + "\n";
        // Shown before the check, which may take a while.
        printToStandardOutput(console.out, fields);
        const TextCheck check = checkText(input.source(), &bar);
        printToStandardOutput(console.out, "checksum: " + checksumText(check.checksum) +
                                               "\nstatus: " + visible(statusText(check)) + "\n");
        damaged = check.fault.has_value();
    });
    // As `gzip -t`: scripts ask the exit status whether the text is sound.
    return status == kExitSuccess && damaged ? kExitFailure : status;
}

}  // namespace tarvinel::cli
