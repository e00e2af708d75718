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
std::string recoveredChecksum(const std::string& path, DecodeOptions options) {
    options.mode = DecodeMode::Lenient;
    try {
        const DiscardedOutput nowhere;
        return checksumText(decodeFile(path, nowhere.destination(), options).checksum);
    } catch (const std::exception&) {
        return "mismatch";
    }
}

// A strict decode of the whole text, and what the checksum line says.
Verdict decodeStatus(const std::string& path, const EnvelopeInfo& envelope, ProgressSink& progress) {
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
                       envelope.hasChecksum ? recoveredChecksum(path, options) : "none"};
    };
    try {
        options.byteCount = LeerBytesCabecera(path);
        const DiscardedOutput nowhere;
        const DecodeResult result = decodeFile(path, nowhere.destination(), options, &progress);
        return {"ok", checksumText(result.checksum)};
    } catch (const EChecksumMismatch& error) {
        return {std::string{"damaged: "} + error.what(), "mismatch"};
    } catch (const EDataError& error) {
        return damaged(error);
    } catch (const EInOutError& error) {
        return damaged(error);
    } catch (const EConvertError& error) {
        return damaged(error);
    } catch (const ERangeError& error) {
        return damaged(error);
    }
}

}  // namespace

InfoCommand::InfoCommand(CLI::App& program)
    : command_(program.add_subcommand(
          "info", "Show what a .trv text holds and whether it decodes without fault")) {
    addVersionFlag(*command_);
    command_->add_option("INPUT", input_, "Text to inspect, or - for standard input")->required();
}

bool InfoCommand::selected() const { return command_->parsed(); }

int InfoCommand::run(const Console& console) const {
    return runReportingFailures(console.err, input_, [&](FailureSubject& subject) {
        const InputSource input(input_, console.in);
        subject = input.subject();
        const EnvelopeInfo envelope = readEnvelope(input.path());
        if (!envelope.hasEnvelope) raiseMissingEnvelope(input.path());

        std::ostream& out = console.out;
        out << "name: " << visible(envelope.name) << '\n';
        out << "bytes: " << visible(byteCountText(envelope)) << '\n';
        out << "method: " << visible(envelope.method.value_or(std::string{kMetodoDesconocido})) << '\n';
        if (methodOf(envelope) == Method::V20) out << "width: " << visible(widthText(envelope)) << '\n';
        out << std::flush;
        ProgressBar bar(console.err, "checking " + input.displayName(), progressPolicyFor(console));
        const Verdict verdict = decodeStatus(input.path(), envelope, bar);
        out << "checksum: " << verdict.checksum << '\n';
        out << "status: " << visible(verdict.status) << '\n' << std::flush;
    });
}

}  // namespace tarvinel::cli
