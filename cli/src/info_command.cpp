#include "info_command.hpp"

#include <optional>
#include <ostream>

#include <CLI/CLI.hpp>

#include "cli_common.hpp"
#include "envelope_defaults.hpp"
#include "stdin_spool.hpp"

namespace tarvinel::cli {

namespace {

std::string byteCountText(const EnvelopeInfo& envelope) {
    if (const auto count = headerByteCount(envelope)) return std::to_string(*count);
    return envelope.byteCountField;
}

// The header's width character as it stands (a method 1.2 header or a
// damaged one may hold something other than a digit there).
std::string widthText(const EnvelopeInfo& envelope) {
    if (envelope.widthChar == '\0') return {};
    return std::string(1, envelope.widthChar);
}

struct Verdict {
    std::string status;   // "ok", or "damaged: " and why
    std::string checksum; // "ok", "mismatch" or "none"
};

std::string checksumText(ChecksumStatus status) {
    switch (status) {
        case ChecksumStatus::Ok: return "ok";
        case ChecksumStatus::Mismatch: return "mismatch";
        case ChecksumStatus::None: break;
    }
    return "none";
}

// The checksum of a text that a strict decode refuses: the bytes a lenient
// decode recovers may still be the very bytes encoded.
std::string recoveredChecksum(const Source& input, DecodeOptions options) {
    options.mode = DecodeMode::Lenient;
    try {
        const DiscardedOutput nowhere;
        return checksumText(decodeFile(input, nowhere.destination(), options).checksum);
    } catch (const std::exception&) {
        return "mismatch";
    }
}

// A strict decode of the whole text, and what the checksum line says.
Verdict decodeStatus(const Source& input, const EnvelopeInfo& envelope, ProgressSink& progress) {
    const std::string unchecked = envelope.hasChecksum ? "mismatch" : "none";
    const auto method = methodOf(envelope);
    if (!method) return {"damaged: no known method in the footer or the header", unchecked};
    DecodeOptions options;
    options.method = *method;
    if (*method == Method::V20) {
        const auto width = headerWidth(envelope);
        if (!width) return {"damaged: the header holds no width from 1 to 5", unchecked};
        options.width = *width;
    }
    const auto damaged = [&](const std::exception& error) {
        return Verdict{std::string{"damaged: "} + error.what(),
                       envelope.hasChecksum ? recoveredChecksum(input, options) : "none"};
    };
    try {
        options.byteCount = LeerBytesCabecera(input);
        const DiscardedOutput nowhere;
        const DecodeResult result = decodeFile(input, nowhere.destination(), options, &progress);
        return {"ok", checksumText(result.checksum)};
    } catch (const EChecksumMismatch& error) {
        return {std::string{"damaged: "} + error.what(), "mismatch"};
    } catch (const ECancelled&) {
        throw;
    } catch (const Error& error) {
        return damaged(error);
    }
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
        if (!envelope.hasEnvelope) raiseMissingEnvelope(envelope);

        std::string fields = "name: " + visible(envelope.name) + "\n";
        fields += "bytes: " + visible(byteCountText(envelope)) + "\n";
        fields += "method: " + visible(envelope.method.value_or("unknown")) + "\n";
        if (methodOf(envelope) == Method::V20) fields += "width: " + visible(widthText(envelope)) + "\n";
        // Shown before the check, which may take a while.
        printToStandardOutput(console.out, fields);
        const Verdict verdict = decodeStatus(input.source(), envelope, bar);
        printToStandardOutput(console.out,
                              "checksum: " + verdict.checksum + "\nstatus: " + visible(verdict.status) + "\n");
        damaged = verdict.status != "ok";
    });
    // As `gzip -t`: scripts ask the exit status whether the text is sound.
    return status == kExitSuccess && damaged ? kExitFailure : status;
}

}  // namespace tarvinel::cli
