#include "decode_command.hpp"

#include <limits>

#include <CLI/CLI.hpp>

#include "cli_common.hpp"
#include "envelope_defaults.hpp"
#include "stdin_spool.hpp"

namespace tarvinel::cli {

DecodeCommand::DecodeCommand(CLI::App& program)
    : command_(program.add_subcommand("decode", "Turn a .trv text back into the file it encodes")) {
    addVersionFlag(*command_);
    methodOption_ = command_->add_option("-m,--method", method_,
                                         "Method: 2.0 or 1.2 (default: named by the footer, "
                                         "else by the header's form)")
                        ->check(CLI::IsMember({"2.0", "1.2"}));
    widthOption_ = command_->add_option("-w,--width", width_,
                                        "Groups per line for method 2.0 (default: the header's)");
    byteCountOption_ = command_->add_option("-n,--bytes", byteCount_,
                                            "Bytes to write (default: the header's count)")
                           ->check(CLI::Range(0, std::numeric_limits<std::int32_t>::max()));
    command_->add_flag("--lenient", lenient_,
                       "Recover what a damaged text still holds instead of refusing it");
    command_->add_flag("-f,--force", force_, "Replace a file at the default OUTPUT");
    command_->add_option("INPUT", input_, "Text to decode, or - for standard input")->required();
    outputOption_ = command_->add_option(
        "OUTPUT", output_,
        "File to write (replaced), or - for standard output (default: the name in the header, "
        "in INPUT's folder; standard output when INPUT is -)");
}

bool DecodeCommand::selected() const { return command_->parsed(); }

Method DecodeCommand::chooseMethod(const InputSource& input, const EnvelopeInfo& envelope) const {
    if (methodOption_->count() > 0) return methodFromName(method_);
    if (const auto method = methodOf(envelope)) return *method;
    throw CliFailure("the text names no known method; choose one with -m", input.displayName());
}

std::int32_t DecodeCommand::chooseWidth(const InputSource& input,
                                        const EnvelopeInfo& envelope) const {
    if (widthOption_->count() > 0) return width_;
    if (const auto width = headerWidth(envelope)) return *width;
    throw CliFailure("the header holds no width from 1 to 5; give one with -w",
                     input.displayName());
}

DecodeOptions DecodeCommand::chooseOptions(const InputSource& input,
                                           const EnvelopeInfo& envelope) const {
    DecodeOptions options;
    options.method = chooseMethod(input, envelope);
    if (options.method == Method::V20) options.width = chooseWidth(input, envelope);
    options.byteCount =
        byteCountOption_->count() > 0 ? byteCount_ : LeerBytesCabecera(input.path());
    options.mode = lenient_ ? DecodeMode::Lenient : DecodeMode::Strict;
    return options;
}

std::string DecodeCommand::chooseOutput(const InputSource& input,
                                        const EnvelopeInfo& envelope) const {
    if (outputOption_->count() > 0) return output_;
    if (input.fromStandardInput()) return std::string{kStandardStream};
    const auto name = outputNameFromHeader(envelope.name);
    if (!name) throw CliFailure("the header names no usable file name; give OUTPUT", input.displayName());
    std::string output = folderPart(input_) + *name;
    // A header naming "-" names a file, not standard output.
    if (isStandardStream(output)) output = "./" + output;
    if (keepsExistingOutput(input) && pathExists(output)) throw outputExists(output);
    return output;
}

bool DecodeCommand::keepsExistingOutput(const InputSource& input) const {
    return outputOption_->count() == 0 && !input.fromStandardInput() && !force_;
}

int DecodeCommand::run(const Console& console) const {
    return runReportingFailures(console.err, input_, [&](FailureSubject& subject) {
        const InputSource input(input_, console.in);
        subject = input.subject();
        const EnvelopeInfo envelope = readEnvelope(input.path());
        if (!envelope.hasEnvelope) raiseMissingEnvelope(input.path());
        const DecodeOptions options = chooseOptions(input, envelope);
        const std::string output = chooseOutput(input, envelope);

        Destination destination = destinationFor(output, console, subject);
        destination.mayReplace = !keepsExistingOutput(input);
        ProgressBar bar(console.err, "decoding " + input.displayName(), progressPolicyFor(console));
        try {
            decodeFile(input.path(), destination, options, &bar);
        } catch (const EInOutError& error) {
            // The file appeared while the text was being decoded.
            if (error.code() == ErrorCode::OutputExists && !destination.mayReplace) throw outputExists(output);
            throw;
        }
    });
}

}  // namespace tarvinel::cli
