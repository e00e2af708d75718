/*
 * Runs the info command: for each input it finds every text and prints what each envelope records,
 * whether the checksum matches and whether the text decodes. With --lenient it also prints what a
 * lenient decode would recover, writing the bytes nowhere. Parts of split files are gathered in
 * parts_ across all inputs during the reports, and run prints one summary per file after the
 * batch. A damaged text turns a successful input's status into failure without stopping the other
 * texts.
 */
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
#include "mail_places.hpp"
#include "stdin_spool.hpp"

namespace tarvinel::cli {

namespace {

// The count as a number, or the field as it stands when it is none.
std::string byteCountText(const EnvelopeInfo& envelope) {
    // Without a parsed count, the field's raw text is shown, so a damaged field still appears as
    // it stands.
    if (envelope.byteCount) return std::to_string(*envelope.byteCount);
    return envelope.byteCountText;
}

// The header's width character as it stands (a method 1.2 header or a
// damaged one may hold something other than a digit there).
std::string widthText(const EnvelopeInfo& envelope) {
    // A missing width character gives an empty value rather than a NUL in the output.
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
    // The decode needs a real destination, so its bytes go to /dev/null; O_CLOEXEC keeps the
    // descriptor out of any program started by exec. The descriptor is closed by hand on both the
    // normal and the error path.
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) throw CliFailure(std::strerror(errno), "/dev/null");
    try {
        const DecodeResult result = decodeFile(input, Destination::descriptor(nowhere), options, &progress);
        ::close(nowhere);
        return "recovered: " + std::to_string(result.bytesWritten) + " of " + std::to_string(result.byteCount) +
               " bytes\n" + problems;
    } catch (const Error& error) {
        ::close(nowhere);
        // A cancellation is passed on so the batch stops. Any other error is reported as nothing
        // recovered, and the problems found before it are still listed.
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
        "several INPUTs, each report starts with a line 'file: INPUT'. An input that\n"
        "holds several texts (a mail, a thread of replies) reports each in turn,\n"
        "starting with a line 'text: N of COUNT, line L'; decode takes that N to\n"
        "choose the text. A part of a split file adds 'part: N of COUNT', and after\n"
        "the reports each file's missing parts are named.\n"
        "\n"
        "Examples:\n"
        "  tarvinel-cli info report.trv\n"
        "  tarvinel-cli info report.trv >/dev/null || echo damaged\n"
        "\n"
        "Exit status:\n"
        "  0  every text is sound\n"
        "  1  a text is damaged or has no envelope, or it could not be read\n"
        "  2  wrong usage\n");
}

bool InfoCommand::selected() const { return command_->parsed(); }

void InfoCommand::addInputs(const std::vector<std::string>& inputs) {
    // Ignored unless info is the command that was parsed, so inputs after "--" go only to the
    // chosen command.
    if (selected()) inputs_.insert(inputs_.end(), inputs.begin(), inputs.end());
}

// One text's report after `fields` (the lines that say which input and
// text it is); true when the text is damaged. A text alone in its input
// without an envelope fails the input; one of several is told damaged and
// the others are still reported.
bool InfoCommand::reportText(const Source& text, std::string fields, bool alone, const Console& console,
                             ProgressSink& progress) const {
    // A recovery takes the header behind quote marks too.
    const EnvelopeInfo envelope =
        lenient_ ? readEnvelope(text, DecodeMode::Lenient, &progress) : readEnvelope(text, &progress);
    // Any status other than Found, including a damaged header, leaves no envelope fields to show.
    if (envelope.status != EnvelopeStatus::Found) {
        if (alone) {
            // The heading is printed first so the failure message follows the right "file:" or
            // "text:" lines; the throw then fails the whole input.
            printToStandardOutput(console.out, fields);
            throw missingEnvelope(envelope);
        }
        // One of several texts: the envelope error is only worded as a reason, not thrown, and the
        // text counts as damaged.
        printToStandardOutput(console.out,
                              fields + "status: damaged: " + visible(damageReason(missingEnvelope(envelope))) + "\n");
        return true;
    }

    fields += "name: " + visible(envelope.name) + "\n";
    fields += "bytes: " + visible(byteCountText(envelope)) + "\n";
    fields += "method: " + visible(envelope.footerMethod.value_or("unknown")) + "\n";
    // Only a method 2.0 envelope gets a width line.
    if (envelope.method == Method::V20) fields += "width: " + visible(widthText(envelope)) + "\n";
    bool damagedPart = false;
    // partLine may set damagedPart, which makes the text count as damaged even when the check
    // finds no fault.
    fields += partLine(text, envelope, progress, damagedPart);
    // Shown before the check, which may take a while.
    printToStandardOutput(console.out, fields);
    const TextCheck check = checkText(text, &progress);
    printToStandardOutput(
        console.out, "checksum: " + checksumText(check.checksum) + "\nstatus: " + visible(statusText(check)) + "\n");
    // With --lenient the recovery runs after the check on the same text, on the same progress
    // sink.
    if (lenient_) printToStandardOutput(console.out, recoveryText(text, progress));
    return check.fault.has_value() || damagedPart;
}

std::string InfoCommand::partLine(const Source& text, const EnvelopeInfo& envelope, ProgressSink& progress,
                                  bool& damaged) const {
    std::optional<FilePart> part;
    try {
        part = readFilePart(text, &progress);
    } catch (const Error& error) {
        // A cancellation propagates; any other error while reading the part marks the text damaged
        // and becomes its part line instead of failing the input.
        if (error.code() == ErrorCode::Cancelled) throw;
        damaged = true;
        return "part: damaged: " + visible(damageReason(error)) + "\n";
    }
    if (!part) return {};
    // Kept for reportPartSets after the batch; parts_ is mutable because the reporting methods are
    // const.
    parts_.push_back({{}, text, *part, envelope.name});
    // The range is inclusive: offset 1000 and length 500 give "bytes 1,000–1,499"; a part with no
    // bytes says so.
    const std::string bytes = part->length == 0 ? "no bytes"
                                                : "bytes " + groupedNumber(part->offset) + "\u2013" +
                                                      groupedNumber(part->offset + part->length - 1);
    return "part: " + groupedNumber(part->number) + " of " + groupedNumber(part->count) + ", " + bytes + " of " +
           groupedNumber(part->wholeSize) + ", id " + part->id + "\n";
}

void InfoCommand::reportPartSets(const Console& console) const {
    for (const std::vector<GatheredPart>& file : byFile(parts_)) {
        const FilePart& first = file.front().part;
        // The first gathered part gives the count and id for the whole file: 5 parts with 2
        // missing print "3 of 5 given".
        const std::int64_t given = first.count - missingPartCount(filePartsOf(file));
        std::string report = "\nparts of " + visible(wholeNameOf(file)) + ", id " + first.id + ": " +
                             groupedNumber(given) + " of " + groupedNumber(first.count) + " given\n";
        for (const std::string& line : missingPartLines(file)) report += line + "\n";
        printToStandardOutput(console.out, report);
    }
}

int InfoCommand::runOne(const BatchItem& item, const Console& console) const {
    bool damaged = false;
    const int status = runReportingFailures(console.err, item.input, [&](FailureSubject& subject) {
        const InputSource input(item.input, console, InputSource::Use::Decode);
        subject = input.subject();
        ProgressBar bar(console.err, item.progressLabel("checking", input.displayName()), progressPolicyFor(console));
        // With several inputs each report is headed "file: NAME", and every one after the first is
        // set apart by a blank line.
        std::string heading = item.count > 1 ? "file: " + visible(input.displayName()) + "\n" : "";
        if (item.count > 1 && item.number > 1) heading = "\n" + heading;
        const DecodeMode mode = lenient_ ? DecodeMode::Lenient : DecodeMode::Strict;
        refuseMailWithoutText(input, mode, bar);
        const std::vector<TextPlace> places = findTexts(input.source(), mode, &bar);
        // One text, or none: the report it has always had, for the scripts
        // that read it.
        if (places.size() <= 1) {
            damaged = reportText(input.source(), heading, true, console, bar);
            return;
        }
        for (std::size_t i = 0; i < places.size(); ++i) {
            // Text numbers are 1-based; the first title carries the file heading, and each later
            // one a blank line before it.
            const std::string title = (i == 0 ? heading : "\n") + "text: " + std::to_string(i + 1) + " of " +
                                      std::to_string(places.size()) + ", " + placeOf(input, places[i].header) + "\n";
            // Each text is checked on its own span of the input, not the whole input, and alone is
            // false so a missing envelope does not fail the input.
            const bool bad = reportText(input.source().within(textSpanOf(places, i)), title, false, console, bar);
            // reportText has already run, so every text is reported even after one is found
            // damaged.
            damaged = damaged || bad;
        }
    });
    // As `gzip -t`: scripts ask the exit status whether the text is sound.
    return status == kExitSuccess && damaged ? kExitFailure : status;
}

int InfoCommand::run(const Console& console) const {
    // Usage errors in the input list are thrown before any input is opened.
    checkInputList(inputs_);
    const int status = runBatch(inputs_, console, [&](const BatchItem& item) { return runOne(item, console); });
    // The part summary runs under its own failure reporting; if it does not succeed, the batch
    // status becomes at least a failure.
    return runReportingFailures(console.err, {}, [&](FailureSubject&) { reportPartSets(console); }) == kExitSuccess
               ? status
               : worseStatus(status, kExitFailure);
}

}  // namespace tarvinel::cli
