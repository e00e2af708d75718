#include "decode_command.hpp"

#include <CLI/CLI.hpp>

#include "cli_common.hpp"
#include "option_values.hpp"
#include "findings_report.hpp"
#include "stdin_spool.hpp"

namespace tarvinel::cli {

namespace {

UsageError pipeNeedsOutput() { return UsageError("decoding a pipe needs OUTPUT"); }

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

// What the user gives; the codec takes the rest from the envelope.
DecodeOptions DecodeCommand::chooseOptions() const {
    DecodeOptions options;
    if (methodOption_->count() > 0) options.method = methodFromName(method_);
    if (widthOption_->count() > 0) options.width = widthFromText(width_);
    if (byteCountOption_->count() > 0) options.byteCount = byteCountFromText(byteCount_);
    options.mode = lenient_ ? DecodeMode::Lenient : DecodeMode::Strict;
    return options;
}

// The header names the default output, and a text without one is refused
// before anything is written. Only the header is read here: the decode
// reads the whole text once, footer included. The quoted header lenient
// decoding may take is found only by reading the whole envelope.
EnvelopeInfo DecodeCommand::readHeaderOf(const InputSource& input, ProgressSink& progress) const {
    const EnvelopeInfo envelope = lenient_ ? readEnvelope(input.source(), DecodeMode::Lenient, &progress)
                                           : readHeader(input.source(), &progress);
    if (envelope.status != EnvelopeStatus::Found) throw missingEnvelope(envelope);
    return envelope;
}

OutputChoice DecodeCommand::chooseOutput(const InputSource& input, const EnvelopeInfo& envelope,
                                         const Console& console, FailureSubject& subject) const {
    if (outputOption_->count() > 0) return explicitOutput(output_, console, subject);
    if (input.fromStandardInput()) return explicitOutput(std::string{kStandardStream}, console, subject);
    // What a pipe's header names has no folder to go to.
    if (input.isPipe()) throw pipeNeedsOutput();
    return outputNamedByHeader(input, envelope);
}

// The name in the header, in the folder INPUT was opened from; never
// replacing anything there without -f.
OutputChoice DecodeCommand::outputNamedByHeader(const InputSource& input,
                                                const EnvelopeInfo& envelope) const {
    const auto name = outputNameFromHeader(envelope.name);
    if (!name) throw CliFailure("the header names no usable file name; give OUTPUT", input.displayName());
    return outputInFolder(input.opened()->folderFd(), *name, folderPart(input_) + *name, force_);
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
        const EnvelopeInfo envelope = readHeaderOf(input, bar);
        const OutputChoice output = chooseOutput(input, envelope, console, subject);
        input.refuseAsOutput(output.destination);

        FindingsReport findings(console.err, input.displayName());
        DecodeOptions options = chooseOptions();
        options.onFinding = [&findings](const Finding& finding) { findings.add(finding); };
        try {
            writeRefusingExisting(output, [&] {
                damaged = decodeFile(input.source(), output.destination, options, &bar).damaged;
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
