#include "decode_command.hpp"

#include <CLI/CLI.hpp>

#include "cli_common.hpp"
#include "envelope_defaults.hpp"
#include "option_values.hpp"
#include "findings_report.hpp"
#include "stdin_spool.hpp"

namespace tarvinel::cli {

namespace {

UsageError pipeNeedsOutput() { return UsageError("decoding a pipe needs OUTPUT"); }

// The whole envelope, or none when even that cannot be read: the first
// decode's error is then the one to report.
EnvelopeInfo envelopeOrNone(const Source& source) {
    try {
        return readEnvelope(source);
    } catch (const EDataError&) {
        return {};
    }
}

}  // namespace

DecodeCommand::DecodeCommand(CLI::App& program)
    : command_(addCommand(program, "decode", "turn a .trv text back into the file it encodes")) {
    methodOption_ = command_->add_option(
        "-m,--method", method_,
        "2.0 or 1.2 (default: the method named by the footer, else the one the header's form "
        "tells)")->type_name("METHOD");
    widthOption_ = command_->add_option(
        "-w,--width", width_, "groups per line of a method 2.0 text, 1 to 5 (default: the header's)")
        ->type_name("N");
    byteCountOption_ = command_->add_option(
        "-n,--bytes", byteCount_, "bytes to write (default: the header's count)")->type_name("COUNT");
    command_->add_flag("--lenient", lenient_,
                       "recover what a damaged text still holds instead of refusing it, telling each "
                       "problem on standard error");
    command_->add_flag("-f,--force", force_, "replace a file at the default OUTPUT");
    command_->add_option("INPUT", input_, "text to decode, or - for standard input")->required();
    outputOption_ = command_->add_option(
        "OUTPUT", output_,
        "file to write (replaced), or - for standard output; default: standard output when "
        "INPUT is -, else the name in the header, in INPUT's folder, never replaced without -f");
    command_->footer(
        "The output holds exactly the bytes that were encoded. The text may sit inside a\n"
        "longer one, such as a saved mail. A checksum line after the footer is checked\n"
        "and a mismatch fails; it finds accidental damage only: whoever alters a text\n"
        "can recompute it, and it does not cover the name in the header.\n"
        "\n"
        "Examples:\n"
        "  tarvinel-cli decode report.trv             write the file named in its header\n"
        "  tarvinel-cli decode mail.txt report.pdf    the text inside a saved mail\n"
        "  tarvinel-cli decode --lenient cut.trv -    what a damaged text still holds\n"
        "\n"
        "Exit status:\n"
        "  0  the file was written\n"
        "  1  the text is damaged, or a file could not be read or written; no file\n"
        "     was written (standard output may have had part of the data)\n"
        "  2  wrong usage\n"
        "  3  bytes were written from a damaged text (--lenient)\n");
}

void DecodeCommand::checkUsage() const {
    if (methodOption_->count() > 0) {
        const Method method = methodFromName(method_);
        if (method != Method::V20 && widthOption_->count() > 0) refuseWidthForMethod12();
    }
    if (widthOption_->count() > 0) widthFromText(width_);
    if (byteCountOption_->count() > 0) byteCountFromText(byteCount_);
}

bool DecodeCommand::selected() const { return command_->parsed(); }

Method DecodeCommand::chooseMethod(const InputSource& input, const EnvelopeInfo& envelope) const {
    if (methodOption_->count() > 0) return methodFromName(method_);
    if (const auto method = methodOf(envelope)) return *method;
    throw CliFailure("the text names no known method; choose one with -m", input.displayName());
}

std::int32_t DecodeCommand::chooseWidth(const InputSource& input,
                                        const EnvelopeInfo& envelope) const {
    if (widthOption_->count() > 0) return widthFromText(width_);
    if (const auto width = headerWidth(envelope)) return *width;
    throw CliFailure("the header holds no width from 1 to 5; give one with -w",
                     input.displayName());
}

DecodeOptions DecodeCommand::chooseOptions(const InputSource& input,
                                           const EnvelopeInfo& envelope) const {
    DecodeOptions options;
    options.method = chooseMethod(input, envelope);
    if (options.method == Method::V20) options.width = chooseWidth(input, envelope);
    options.byteCount = byteCountOption_->count() > 0 ? byteCountFromText(byteCount_) : headerCount(input, envelope);
    options.mode = lenient_ ? DecodeMode::Lenient : DecodeMode::Strict;
    // A method taken from the header's form is confirmed by the footer.
    options.confirmMethod = !lenient_ && methodOption_->count() == 0 && !envelope.method;
    return options;
}

// A strict decode reads the text once: the header tells the method by its
// form, and the decode confirms it at the footer. Only a header of neither
// form needs the footer first. Lenient decoding looks for a quoted or joined
// footer, which only a reading of the whole envelope finds.
EnvelopeInfo DecodeCommand::readDefaults(const InputSource& input, ProgressSink& progress) const {
    if (lenient_) return readEnvelope(input.source(), DecodeMode::Lenient, &progress);
    EnvelopeInfo envelope = readHeader(input.source(), &progress);
    if (envelope.hasEnvelope && methodOption_->count() == 0 && envelope.form == HeaderForm::Unknown)
        envelope = readEnvelope(input.source(), &progress);
    return envelope;
}

DecodeResult DecodeCommand::decode(const InputSource& input, const Destination& destination, DecodeOptions options,
                                   ProgressSink& progress) const {
    try {
        return decodeFile(input.source(), destination, options, &progress);
    } catch (const EDataError&) {
        if (!options.confirmMethod) throw;
        // The text does not decode by the method of its header's form: when
        // its footer names the other one, that is the method to use. The
        // failed decode wrote nothing (the codec sees to that).
        const EnvelopeInfo whole = envelopeOrNone(input.source());
        const auto named = whole.method ? methodOf(whole) : std::nullopt;
        if (!named || *named == options.method) throw;
        options.method = *named;
        if (options.method == Method::V20) options.width = chooseWidth(input, whole);
        options.confirmMethod = false;
    }
    return decodeFile(input.source(), destination, options, &progress);
}

OutputChoice DecodeCommand::chooseOutput(const InputSource& input, const EnvelopeInfo& envelope,
                                         const Console& console, FailureSubject& subject) const {
    if (outputOption_->count() > 0) return explicitOutput(output_, console, subject);
    if (input.fromStandardInput()) return explicitOutput(std::string{kStandardStream}, console, subject);
    // What a pipe's header names has no folder to go to.
    if (input.isPipe()) throw pipeNeedsOutput();
    return outputNamedByHeader(input, envelope);
}

std::int32_t DecodeCommand::headerCount(const InputSource& input, const EnvelopeInfo& envelope) const {
    if (!lenient_) return StrToInt(envelope.byteCountField);
    // A quoted header is found by lenient reading alone.
    if (const auto count = headerByteCount(envelope)) return *count;
    return LeerBytesCabecera(input.source());
}

// The name in the header, in the folder INPUT was opened from; never
// replacing anything there without -f.
OutputChoice DecodeCommand::outputNamedByHeader(const InputSource& input,
                                                const EnvelopeInfo& envelope) const {
    const auto name = outputNameFromHeader(envelope.name);
    if (!name) throw CliFailure("the header names no usable file name; give OUTPUT", input.displayName());
    return {Destination::inFolder(input.opened()->folderFd(), *name, force_), folderPart(input_) + *name, true};
}

int DecodeCommand::run(const Console& console) const {
    bool damaged = false;
    const int status = runReportingFailures(console.err, input_, [&](FailureSubject& subject) {
        checkUsage();
        // Refused before the pipe is read: it may never end.
        if (outputOption_->count() == 0 && InputSource::namesAPipe(input_)) throw pipeNeedsOutput();
        const InputSource input(input_, console);
        subject = input.subject();
        ProgressBar bar(console.err, "decoding " + input.displayName(), progressPolicyFor(console));
        const EnvelopeInfo envelope = readDefaults(input, bar);
        if (!envelope.hasEnvelope) raiseMissingEnvelope(envelope);
        const DecodeOptions options = chooseOptions(input, envelope);
        const OutputChoice output = chooseOutput(input, envelope, console, subject);
        nameOutput(subject, output);
        input.refuseAsOutput(output.destination);

        FindingsReport findings(console.err, input.displayName());
        DecodeOptions recovering = options;
        recovering.onFinding = [&findings](const Finding& finding) { findings.add(finding); };
        try {
            writeRefusingExisting(output, [&] {
                damaged = decode(input, output.destination, recovering, bar).damaged;
            });
        } catch (...) {
            findings.print();
            throw;
        }
        findings.print();
        if (output.namedByTheText) console.err << kProgramName << ": wrote " << visible(output.shownName) << '\n';
    });
    return status == kExitSuccess && damaged ? kExitRecovered : status;
}

}  // namespace tarvinel::cli
