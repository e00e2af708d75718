#include "decode_command.hpp"

#include <optional>

#include <CLI/CLI.hpp>

#include "cli_common.hpp"
#include "decode_advice.hpp"
#include "findings_report.hpp"
#include "input_batch.hpp"
#include "option_values.hpp"
#include "stdin_spool.hpp"

namespace tarvinel::cli {

DecodeCommand::DecodeCommand(CLI::App& program)
    : command_(addCommand(program, "decode", "turn .trv texts back into the files they encode")) {
    methodOption_ =
        command_
            ->add_option("-m,--method", method_,
                         "2.0 or 1.2 (default: the method named by the footer, else the one the header's form "
                         "tells)")
            ->type_name("METHOD");
    widthOption_ =
        command_
            ->add_option("-w,--width", width_, "groups per line of a method 2.0 text, 1 to 5 (default: the header's)")
            ->type_name("N");
    byteCountOption_ = command_->add_option("-n,--bytes", byteCount_, "bytes to write (default: the header's count)")
                           ->type_name("COUNT");
    command_->add_flag("--lenient", lenient_,
                       "recover what a damaged text still holds instead of refusing it, telling each "
                       "problem on standard error");
    output_.addTo(*command_, "file");
    command_->add_option("INPUT", inputs_,
                         "texts to decode, each to the name in its header beside it; - is standard "
                         "input, whose file goes to standard output");
    command_->footer(
        "The output holds exactly the bytes that were encoded. The text may sit inside a\n"
        "longer one, such as a saved mail. No existing file is replaced without -f, and\n"
        "decoded data is not written to a terminal without it. A checksum line after\n"
        "the footer is checked and a mismatch fails; it finds accidental damage only:\n"
        "whoever alters a text can recompute it, and it does not cover the name in the\n"
        "header.\n"
        "\n"
        "Examples:\n"
        "  tarvinel-cli decode report.trv             write the file named in its header\n"
        "  tarvinel-cli decode *.trv                  every text in the folder\n"
        "  tarvinel-cli decode -o report.pdf mail.txt the text inside a saved mail\n"
        "  tarvinel-cli decode --lenient -c cut.trv   what a damaged text still holds\n"
        "\n"
        "Exit status:\n"
        "  0  every file was written\n"
        "  1  a text is damaged, or a file could not be read or written; no file was\n"
        "     written for it (standard output may have had part of its data); the\n"
        "     other inputs went on\n"
        "  2  wrong usage; nothing was read\n"
        "  3  bytes were written from a damaged text (--lenient)\n");
}

bool DecodeCommand::selected() const { return command_->parsed(); }

void DecodeCommand::addInputs(const std::vector<std::string>& inputs) {
    if (selected()) inputs_.insert(inputs_.end(), inputs.begin(), inputs.end());
}

void DecodeCommand::checkUsage() const {
    checkInputList(inputs_);
    output_.checkUsage(inputs_);
    if (methodOption_->count() > 0) {
        const Method method = methodFromName(method_);
        if (method != Method::V20 && widthOption_->count() > 0) refuseWidthForMethod12();
    }
    if (widthOption_->count() > 0) widthFromText(width_);
    if (byteCountOption_->count() > 0) byteCountFromText(byteCount_);
    // What a pipe's header names has no folder to go to; the pipe may
    // never end, so it is refused before it is read.
    if (output_.named() || output_.toStandardOutput()) return;
    for (const std::string& input : inputs_)
        if (InputSource::namesAPipe(input)) throw UsageError("decoding a pipe needs -o FILE or -c");
}

bool DecodeCommand::writesToStandardOutput() const {
    if (output_.toStandardOutput()) return true;
    if (output_.named()) return false;
    for (const std::string& input : inputs_)
        if (isStandardStream(input)) return true;
    return false;
}

void DecodeCommand::refuseTerminal(const Console& console) const {
    if (!console.dataIsTerminal || output_.force() || !writesToStandardOutput()) return;
    throw CliFailure("decoded data is not written to a terminal; redirect it, use -o FILE, or -f to force it");
}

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
    const EnvelopeInfo envelope =
        lenient_ ? readEnvelope(input.source(), DecodeMode::Lenient, &progress) : readHeader(input.source(), &progress);
    if (envelope.status != EnvelopeStatus::Found) throw missingEnvelope(envelope);
    return envelope;
}

OutputChoice DecodeCommand::chooseOutput(const BatchItem& item, const InputSource& input, const EnvelopeInfo& envelope,
                                         const Console& console, FailureSubject& subject) const {
    if (output_.named() || output_.toStandardOutput()) return output_.chosen(console, subject);
    if (input.fromStandardInput()) return standardOutput(console, subject);
    return outputNamedByHeader(item, input, envelope);
}

// The name in the header, in the folder INPUT was opened from.
OutputChoice DecodeCommand::outputNamedByHeader(const BatchItem& item, const InputSource& input,
                                                const EnvelopeInfo& envelope) const {
    const auto name = outputNameFromHeader(envelope.name);
    if (!name) throw CliFailure("the header names no usable file name; give -o FILE", input.displayName());
    return forBatch(output_.beside(input, *name, folderPart(item.input) + *name), item);
}

std::vector<std::string> DecodeCommand::adviceAfter(const Error& error, const InputSource& input,
                                                    const std::optional<EnvelopeInfo>& envelope) const {
    std::vector<std::string> advice;
    if (topicOf(error.code()) != ErrorTopic::Text || lenient_) return advice;
    const auto unused = envelope ? byteCountAdvice(error, *envelope, chooseOptions()) : std::nullopt;
    if (unused)
        advice.push_back(*unused);
    else if (const auto lenient = lenientAdvice(input.source(), chooseOptions()))
        advice.push_back(*lenient);
    return advice;
}

bool DecodeCommand::decodeOne(const BatchItem& item, const InputSource& input, std::optional<EnvelopeInfo>& envelope,
                              const Console& console, FailureSubject& subject) const {
    ProgressBar bar(console.err, item.progressLabel("decoding", input.displayName()), progressPolicyFor(console));
    envelope = readHeaderOf(input, bar);
    const OutputChoice output = forBatch(chooseOutput(item, input, *envelope, console, subject), item);
    input.refuseAsOutput(output.destination);

    FindingsReport findings(console.err, input.displayName());
    DecodeOptions options = chooseOptions();
    options.onFinding = [&findings](const Finding& finding) { findings.add(finding); };
    bool damaged = false;
    try {
        writeRefusingExisting(output,
                              [&] { damaged = decodeFile(input.source(), output.destination, options, &bar).damaged; });
    } catch (...) {
        findings.print();
        throw;
    }
    findings.print();
    if (output.namedByTheText) console.err << wroteLine(output.shownName, envelope->name) << '\n';
    return damaged;
}

int DecodeCommand::runOne(const BatchItem& item, const Console& console) const {
    bool damaged = false;
    std::vector<std::string> advice;
    std::string shown = visible(item.input);
    const int status = runReportingFailures(console.err, item.input, [&](FailureSubject& subject) {
        const InputSource input(item.input, console, InputSource::Use::Decode);
        subject = input.subject();
        shown = visible(input.displayName());
        std::optional<EnvelopeInfo> envelope;
        try {
            damaged = decodeOne(item, input, envelope, console, subject);
        } catch (const Error& error) {
            if (error.code() != ErrorCode::Cancelled) advice = adviceAfter(error, input, envelope);
            throw;
        }
    });
    for (const std::string& line : advice) console.err << kProgramName << ": " << shown << ": " << line << '\n';
    return status == kExitSuccess && damaged ? kExitRecovered : status;
}

int DecodeCommand::run(const Console& console) const {
    checkUsage();
    refuseTerminal(console);
    return runBatch(inputs_, console, [&](const BatchItem& item) { return runOne(item, console); });
}

}  // namespace tarvinel::cli
