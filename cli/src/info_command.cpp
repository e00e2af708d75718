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

// "ok", or "damaged: " and why a strict decode of the whole text fails.
std::string decodeStatus(const std::string& path, const EnvelopeInfo& envelope,
                         ProgressSink& progress) {
    const auto method = methodOf(envelope);
    if (!method) return "damaged: no known method in the footer or the header";
    DecodeOptions options;
    options.method = *method;
    if (*method == Method::V20) {
        const auto width = headerWidth(envelope);
        if (!width) return "damaged: the header holds no width from 1 to 5";
        options.width = *width;
    }
    try {
        options.byteCount = LeerBytesCabecera(path);
        const DiscardedOutput nowhere;
        decodeFile(path, nowhere.destination(), options, &progress);
        return "ok";
    } catch (const EDataError& error) {
        return std::string{"damaged: "} + error.what();
    } catch (const EInOutError& error) {
        return std::string{"damaged: "} + error.what();
    } catch (const EConvertError& error) {
        return std::string{"damaged: "} + error.what();
    } catch (const ERangeError& error) {
        return std::string{"damaged: "} + error.what();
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
        out << "status: " << visible(decodeStatus(input.path(), envelope, bar)) << '\n' << std::flush;
    });
}

}  // namespace tarvinel::cli
