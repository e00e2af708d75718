/*
 * Implements the decode command: its options, its usage checks, and the three stages of a run.
 * gatherParts first takes the inputs whose texts are parts of a split file. The rest go through
 * runBatch to runOne, which collects mail parts and passes the remaining texts to decodeTexts,
 * decodeText and decodeOne. Finally, joinFile joins the gathered parts of each file. Statuses
 * combine through worseStatus, so the exit status is the worst of all inputs. Each failure becomes
 * one line through runReportingFailures while the other inputs go on.
 */
#include "decode_command.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <optional>

#include <CLI/CLI.hpp>

#include "cli_common.hpp"
#include "decode_advice.hpp"
#include "failure_reasons.hpp"
#include "findings_report.hpp"
#include "input_batch.hpp"
#include "interrupt_signals.hpp"
#include "mail_places.hpp"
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
    textOption_ = command_
                      ->add_option("--text", textNumber_,
                                   "decode only the Nth text of an input that holds several (info lists them); "
                                   "-o and -c take one text alone")
                      ->type_name("N")
                      ->check(CLI::PositiveNumber);
    command_->add_flag("--lenient", lenient_,
                       "recover what a damaged text still holds instead of refusing it, telling each "
                       "problem on standard error");
    output_.addTo(*command_, "file");
    command_->add_option("INPUT", inputs_,
                         "texts to decode, each to the name in its header beside it; - is standard "
                         "input, whose file goes to standard output");
    command_->footer(
        "The output holds exactly the bytes that were encoded. The text may sit inside a\n"
        "longer one. An input that starts as a mail (header lines, or an mbox's From\n"
        "line) is read as mail: each part decoded by its transfer encoding\n"
        "(quoted-printable, base64), texts found in every message's text parts and\n"
        "attachments. An input that holds several texts gives each\n"
        "its file, in order; a text that repeats an earlier one (a reply quoting it) is\n"
        "told and skipped. The parts of a file that encode split, given in any\n"
        "order, as files or inside mails, are joined into the file once every part\n"
        "is there; a missing part is named and nothing is written (--lenient writes\n"
        "zeros in its place). No existing file is replaced without -f, and\n"
        "decoded data is not written to a terminal without it. A checksum line after\n"
        "the footer is checked and a mismatch fails; it finds accidental damage only:\n"
        "whoever alters a text can recompute it, and it does not cover the name in the\n"
        "header.\n"
        "\n"
        "Examples:\n"
        "  tarvinel-cli decode report.trv             write the file named in its header\n"
        "  tarvinel-cli decode *.trv                  every text in the folder\n"
        "  tarvinel-cli decode saved.eml              every text of a saved mail\n"
        "  tarvinel-cli decode -o report.pdf note.txt the text inside a longer one\n"
        "  tarvinel-cli decode --lenient -c cut.trv   what a damaged text still holds\n"
        "  tarvinel-cli decode video.mp4.*.trv        the file the parts were split from\n"
        "\n"
        "Exit status:\n"
        "  0  every file was written\n"
        "  1  a text is damaged, or a file could not be read or written; no file was\n"
        "     written for it (standard output may have had part of its data); the\n"
        "     other inputs went on\n"
        "  2  wrong usage; nothing was read\n"
        "  3  bytes were written from a damaged text (--lenient)\n");
}

// True only when decode was the command given on the command line.
bool DecodeCommand::selected() const { return command_->parsed(); }

void DecodeCommand::addInputs(const std::vector<std::string>& inputs) {
    // Inputs passed from elsewhere are ignored unless decode is the command in use.
    if (selected()) inputs_.insert(inputs_.end(), inputs.begin(), inputs.end());
}

void DecodeCommand::checkUsage() const {
    checkInputList(inputs_);
    output_.checkUsage(inputs_);
    if (methodOption_->count() > 0) {
        // The method is parsed here only to refuse -w with method 1.2. An unknown name throws
        // UsageError from methodFromName.
        const Method method = methodFromName(method_);
        if (method != Method::V20 && widthOption_->count() > 0) refuseWidthForMethod12();
    }
    // The results are discarded. These calls are made only for their throw on a bad value, so
    // usage fails before any input is read.
    if (widthOption_->count() > 0) widthFromText(width_);
    if (byteCountOption_->count() > 0) byteCountFromText(byteCount_);
    // What a pipe's header names has no folder to go to; the pipe may
    // never end, so it is refused before it is read.
    if (output_.named() || output_.toStandardOutput()) return;
    // Reached only without -o or -c. A pipe input would otherwise need a folder for the header's
    // name, so it is refused.
    for (const std::string& input : inputs_)
        if (InputSource::namesAPipe(input)) throw UsageError("decoding a pipe needs -o FILE or -c");
}

bool DecodeCommand::writesToStandardOutput() const {
    // The checks run in order. -c means standard output, -o means a file, and otherwise any "-"
    // input sends its file to standard output.
    if (output_.toStandardOutput()) return true;
    if (output_.named()) return false;
    for (const std::string& input : inputs_)
        if (isStandardStream(input)) return true;
    return false;
}

void DecodeCommand::refuseTerminal(const Console& console) const {
    // Checked once, before anything is read. -f lets decoded data reach a terminal.
    if (!console.dataIsTerminal || output_.force() || !writesToStandardOutput()) return;
    throw CliFailure("decoded data is not written to a terminal; redirect it, use -o FILE, or -f to force it");
}

// What the user gives; the codec takes the rest from the envelope.
DecodeOptions DecodeCommand::chooseOptions() const {
    DecodeOptions options;
    // Options left unset let the codec take the method, width and byte count from the envelope.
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
EnvelopeInfo DecodeCommand::readHeaderOf(const Source& text, ProgressSink& progress) const {
    const EnvelopeInfo envelope =
        lenient_ ? readEnvelope(text, DecodeMode::Lenient, &progress) : readHeader(text, &progress);
    if (envelope.status != EnvelopeStatus::Found) throw missingEnvelope(envelope);
    return envelope;
}

bool DecodeCommand::writesOneOutput(const InputSource& input) const {
    // One output means a named file, -c, or standard input, whose file goes to standard output.
    return output_.named() || output_.toStandardOutput() || input.fromStandardInput();
}

OutputChoice DecodeCommand::chooseOutput(const BatchItem& item, const InputSource& input, const EnvelopeInfo& envelope,
                                         const Console& console, FailureSubject& subject) const {
    // An explicit -o or -c wins first, then standard input goes to standard output, and otherwise
    // the header names the file.
    if (output_.named() || output_.toStandardOutput()) return output_.chosen(console, subject);
    if (input.fromStandardInput()) return standardOutput(console, subject);
    return outputNamedByHeader(item, input, envelope);
}

// The name in the header, in the folder INPUT was opened from.
OutputChoice DecodeCommand::outputNamedByHeader(const BatchItem& item, const InputSource& input,
                                                const EnvelopeInfo& envelope) const {
    const auto name = outputNameFromHeader(envelope.name);
    if (!name) throw CliFailure("the header names no usable file name; give -o FILE", input.displayName());
    // The shown name keeps the input's folder part, so the user sees "shared/report.bin" rather
    // than "report.bin". forBatch then adapts the choice to the batch item.
    return forBatch(output_.beside(input, *name, folderPart(item.input) + *name), item);
}

std::vector<std::string> DecodeCommand::adviceAfter(const Error& error, const Source& text,
                                                    const std::optional<EnvelopeInfo>& envelope) const {
    std::vector<std::string> advice;
    // Advice is given only for faults of the text in a strict decode. A lenient run has already
    // recovered what it could.
    if (topicOf(error.code()) != ErrorTopic::Text || lenient_) return advice;
    // There is at most one advice line. Byte-count advice comes first, and lenientAdvice, which
    // decodes the text a second time, runs only when there is none.
    const auto unused = envelope ? byteCountAdvice(error, *envelope, chooseOptions()) : std::nullopt;
    if (unused)
        advice.push_back(*unused);
    else if (const auto lenient = lenientAdvice(text, chooseOptions()))
        advice.push_back(*lenient);
    return advice;
}

namespace {

// Each mail that gave a part stays open until the join (its folder, the
// mail, its decoded copy): a file sent in hundreds of mails must not run
// out of descriptors where the system would allow them.
void allowEveryDescriptor() {
    rlimit limit{};
    // Nothing is raised if the limits cannot be read or the soft limit is already at the hard one.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

std::string severalTexts(std::size_t count) {
    return "holds " + std::to_string(count) + " texts; choose one with --text N (info lists them)";
}

}  // namespace

std::optional<TextSpan> DecodeCommand::chosenText(const InputSource& input, ProgressSink& progress) const {
    // Every text is located up front. If none is found, nullopt is returned, and the caller then
    // decodes the whole input, which reports why.
    const std::vector<TextPlace> places = findTexts(input.source(), mode(), &progress);
    if (places.empty()) return std::nullopt;
    if (textNumber_ == 0) {
        // Several texts with one output and no --text are refused rather than guessed at.
        if (places.size() > 1 && writesOneOutput(input))
            throw CliFailure(severalTexts(places.size()), input.displayName());
        return textSpanOf(places, 0);
    }
    // --text counts from 1, so --text 2 picks places[1]. For example, --text 3 on an input of two
    // texts fails with "holds 2 texts; there is no text 3".
    const auto chosen = static_cast<std::size_t>(textNumber_);
    if (chosen > places.size())
        throw CliFailure("holds " + std::to_string(places.size()) + (places.size() == 1 ? " text" : " texts") +
                             "; there is no text " + std::to_string(chosen),
                         input.displayName());
    return textSpanOf(places, chosen - 1);
}

bool DecodeCommand::decodeOne(const BatchItem& item, const InputSource& input, const Source& text,
                              std::optional<EnvelopeInfo>& envelope, const Console& console, FailureSubject& subject,
                              TextPosition& readUpTo) const {
    // One bar serves both the header read and the decode of this text.
    ProgressBar bar(console.err, item.progressLabel("decoding", input.displayName()), progressPolicyFor(console));
    envelope = readHeaderOf(text, bar);
    const OutputChoice output = forBatch(chooseOutput(item, input, *envelope, console, subject), item);
    // The output is refused if it is the input itself, before anything is written.
    input.refuseAsOutput(output.destination);

    FindingsReport findings(console.err, findingsIn(input));
    DecodeOptions options = chooseOptions();
    options.onFinding = [&findings](const Finding& finding) { findings.add(finding); };
    // -o takes one text: whether another follows is known once this one is
    // read, before its output is in place, so the text is read once.
    if (output_.named() && textNumber_ == 0 && !lenient_)
        options.beforeCommit = [&](const DecodeResult& result) {
            // The search starts where this text ended. If another text follows, the throw happens
            // before the output is committed, so nothing is written. The texts are counted only in
            // that case.
            if (findText(input.source(), result.readUpTo, mode(), &bar))
                throw CliFailure(severalTexts(findTexts(input.source(), mode()).size()), input.displayName());
        };
    // damaged and confirmed stay false if the decode throws before setting them.
    bool damaged = false;
    bool confirmed = false;
    try {
        writeRefusingExisting(output, [&] {
            const DecodeResult result = decodeFile(text, output.destination, options, &bar);
            damaged = result.damaged;
            confirmed = result.checksum == ChecksumStatus::Ok;
            readUpTo = result.readUpTo;
        });
    } catch (...) {
        findings.print();
        throw;
    }
    findings.print();
    // The damage was in transit only: the checksum confirms every byte.
    if (damaged && confirmed) {
        console.err << kProgramName << ": " << visible(input.displayName())
                    << ": checksum ok: the recovered bytes are exact\n";
        damaged = false;
    }
    // The wrote line is printed only when the name came from the text rather than from the user.
    if (output.namedByTheText) console.err << wroteLine(output.shownName, envelope->name) << '\n';
    return damaged;
}

int DecodeCommand::decodeText(const BatchItem& item, const InputSource& input, const TextSpan& span,
                              const Console& console, FailureSubject& subject, TextPosition& readUpTo) const {
    // An empty TextSpan stands for the whole input.
    const Source text = input.source().within(span);
    std::vector<std::string> advice;
    bool damaged = false;
    // reported starts as the subject runOne built, so errors name the input as the user gave it.
    // envelope stays empty if the header read failed, and then byteCountAdvice is skipped.
    const int status = runReportingFailures(console.err, item.input, [&](FailureSubject& reported) {
        reported = subject;
        std::optional<EnvelopeInfo> envelope;
        try {
            damaged = decodeOne(item, input, text, envelope, console, reported, readUpTo);
        } catch (const Error& error) {
            // Advice is computed while the error is in flight. It is printed only after
            // runReportingFailures has written the error line. A cancellation gets no advice.
            if (error.code() != ErrorCode::Cancelled) advice = adviceAfter(error, text, envelope);
            throw;
        }
    });
    const std::string shown = visible(input.displayName());
    for (const std::string& line : advice) console.err << kProgramName << ": " << shown << ": " << line << '\n';
    // Exit status 3 only when the run otherwise succeeded but wrote from a damaged text. A failure
    // keeps its own status.
    return status == kExitSuccess && damaged ? kExitRecovered : status;
}

int DecodeCommand::decodeTexts(const BatchItem& item, const InputSource& input, const Console& console,
                               FailureSubject& subject, const TakenTexts& taken) const {
    // A separate bar covers the search for texts, apart from each text's decode bar.
    ProgressBar search(console.err, item.progressLabel("reading", input.displayName()), progressPolicyFor(console));
    TextPosition readUpTo;
    // One output, or a chosen text: that text alone. Only -o of a strict
    // decode learns whether another text follows as it commits (see
    // decodeOne), so that the text is read once; the others look first.
    if (writesOneOutput(input) || textNumber_ > 0) {
        std::optional<TextSpan> span;
        if (output_.named() && textNumber_ == 0 && !lenient_) {
            // With -o in a strict decode, only the first text's header is located here.
            // decodeOne's beforeCommit checks for another text.
            if (const auto first = findText(input.source(), {}, mode(), &search)) span = TextSpan{first->header};
        } else {
            span = chosenText(input, search);
        }
        // None found: the whole input is decoded, which says why, with advice.
        return decodeText(item, input, span.value_or(TextSpan{}), console, subject, readUpTo);
    }

    // A lenient decode lists every place first. A strict one finds each next text from where the
    // previous one stopped, so the list stays empty.
    const std::vector<TextPlace> places =
        lenient_ ? findTexts(input.source(), mode(), &search) : std::vector<TextPlace>{};
    // The texts decoded, as a later one that repeats one is told by.
    RepeatedTexts earlier;
    const DecodeOptions options = chooseOptions();
    std::vector<std::string> earlierPlaces;
    // A reply may quote a part it attaches: a copy that --lenient finds.
    for (const GatheredPart& part : taken.parts)
        if (earlier.classify(part.headerName, digestOfText(part.text, options)).kind == RepeatedTexts::Kind::New)
            earlierPlaces.push_back(part.place);
    int status = kExitSuccess;
    std::optional<TextPlace> place = lenient_ ? (places.empty() ? std::nullopt : std::optional(places[0]))
                                              : findText(input.source(), {}, mode(), &search);
    // No text was found: the whole input is decoded so that the failure says why.
    if (!place) return decodeText(item, input, TextSpan{}, console, subject, readUpTo);  // says why, as above
    for (std::size_t index = 0; place; ++index) {
        const TextSpan span = lenient_ ? textSpanOf(places, index) : TextSpan{place->header};
        // Headers a mail part or a damaged part already claimed are passed over. They are joined
        // later or were already reported.
        const bool wasTaken =
            std::find(taken.headers.begin(), taken.headers.end(), place->header.offset) != taken.headers.end();
        const Source text = input.source().within(span);
        const EnvelopeInfo header =
            lenient_ ? readEnvelope(text, DecodeMode::Lenient, &search) : readHeader(text, &search);
        const bool found = header.status == EnvelopeStatus::Found;
        // A text that was taken, or has no readable header, is not classified, so it is never
        // compared or named as a repeat.
        const RepeatedTexts::Verdict verdict =
            wasTaken || !found ? RepeatedTexts::Verdict{} : earlier.classify(header.name, digestOfText(text, options));
        // The search position moves at least past this header, so the next findText cannot return
        // the same text again.
        readUpTo = place->afterHeader;
        if (wasTaken) {
            // Joined with its siblings, or told damaged.
        } else if (verdict.kind == RepeatedTexts::Kind::Repeat) {
            console.err << kProgramName << ": " << visible(input.displayName()) << ": " << placeOf(input, place->header)
                        << ": " << visible(header.name) << " again, as the text on " << earlierPlaces[verdict.earlier]
                        << " gives it; skipped\n";
        } else if (verdict.kind == RepeatedTexts::Kind::NameTaken) {
            // Even with -f, one output of this command never replaces
            // another.
            console.err << kProgramName << ": " << visible(input.displayName()) << ": " << placeOf(input, place->header)
                        << ": " << visible(header.name) << " was written from the text on "
                        << earlierPlaces[verdict.earlier]
                        << ", whose bytes differ; not replaced (decode it with --text " << index + 1 << " -o FILE)\n";
            // A name clash is a failure of this text, but the loop goes on with the next one.
            status = worseStatus(status, kExitFailure);
        } else {
            // stopped starts just past the header. After a failed decode, the search resumes from
            // there rather than from wherever the decode stopped.
            TextPosition stopped = place->afterHeader;
            const int one = decodeText(item, input, span, console, subject, stopped);
            status = worseStatus(status, one);
            if (one != kExitFailure) readUpTo = stopped;
            // Compared by its bytes, not by whether they could be written.
            if (found) earlierPlaces.push_back(placeOf(input, place->header));
        }
        // A signal stops the texts left as it stops the inputs left.
        if (console.interrupted != nullptr && console.interrupted()) break;
        // Lenient mode steps through its list. Strict mode searches again from readUpTo.
        if (lenient_)
            place = index + 1 < places.size() ? std::optional(places[index + 1]) : std::nullopt;
        else
            place = findText(input.source(), readUpTo, mode(), &search);
    }
    return status;
}

TakenTexts DecodeCommand::gatherMailParts(const std::shared_ptr<const InputSource>& input, const std::string& argument,
                                          const Console& console, std::vector<GatheredPart>& parts, int& status) const {
    // A chosen text is decoded as it stands, a part as its slice.
    if (!input->mail() || textNumber_ > 0) return {};
    const MailParts found = partsOfMail(input, argument, mode());
    if (found.parts.empty() && found.damaged.empty()) return {};
    // One output takes one text: a mail of parts and other texts is
    // refused as any input of several texts is.
    if (writesOneOutput(*input) && found.others > 0) return {};
    if (!found.parts.empty()) allowEveryDescriptor();
    const std::string shown = visible(input->displayName());
    TakenTexts taken;
    // A text told damaged is not decoded as it stands either: its part
    // lines say it is a part.
    for (const DamagedMailPart& damage : found.damaged) {
        console.err << kProgramName << ": " << shown << ": " << visible(damage.reason) << '\n';
        status = worseStatus(status, kExitFailure);
        // A damaged part's header is recorded as taken, so decodeTexts does not decode it as a
        // whole text.
        taken.headers.push_back(damage.header);
    }
    for (const GatheredPart& part : found.parts) {
        parts.push_back(part);
        // Each part is recorded by the offset where its text starts, which decodeTexts matches
        // against the header offsets it finds.
        taken.headers.push_back(part.text.text.start.offset);
    }
    taken.parts = found.parts;
    taken.othersLeft = found.others > 0;
    return taken;
}

int DecodeCommand::runOne(const BatchItem& item, const Console& console, std::vector<GatheredPart>& parts) const {
    int texts = kExitSuccess;
    const int status = runReportingFailures(console.err, item.input, [&](FailureSubject& subject) {
        // Kept while parts of it wait to be joined.
        const auto input = std::make_shared<const InputSource>(item.input, console, InputSource::Use::Decode);
        subject = input->subject();
        ProgressBar search(console.err, item.progressLabel("reading", input->displayName()),
                           progressPolicyFor(console));
        // A mail that holds no text is refused before any parts are gathered.
        refuseMailWithoutText(*input, mode(), search);
        const TakenTexts taken = gatherMailParts(input, item.input, console, parts, texts);
        // When every text went to parts or was told damaged, nothing is left to decode one by one.
        if (!taken.othersLeft) return;
        texts = worseStatus(texts, decodeTexts(item, *input, console, subject, taken));
    });
    // The worst of the body's failure and the statuses of its texts.
    return worseStatus(status, texts);
}

std::vector<GatheredPart> DecodeCommand::gatherParts(std::vector<std::string>& inputs, const Console& console,
                                                     int& status) const {
    std::vector<GatheredPart> parts;
    // A chosen text is decoded as it stands, a part as its slice.
    if (textNumber_ > 0) return {};
    std::vector<std::string> others;
    for (const std::string& input : inputs) {
        std::vector<GatheredPart> found;
        // A failure reading an input for parts is reported there, and that input is dropped. Only
        // inputs with no parts and no failure go on as others.
        const int one =
            runReportingFailures(console.err, input, [&](FailureSubject&) { found = partsOf(input, mode()); });
        if (one != kExitSuccess) status = worseStatus(status, one);
        if (found.empty() && one == kExitSuccess) others.push_back(input);
        parts.insert(parts.end(), found.begin(), found.end());
        if (console.interrupted != nullptr && console.interrupted()) break;
    }
    // inputs now holds only the inputs without parts. A failed one is not tried again.
    inputs = others;
    return parts;
}

int DecodeCommand::joinFile(const std::vector<GatheredPart>& group, const Console& console,
                            std::vector<std::string>& written) const {
    const GatheredPart& first = group.front();
    int status = kExitSuccess;
    bool damaged = false;
    const int failure = runReportingFailures(console.err, first.input, [&](FailureSubject& subject) {
        // A mail is read once: its parts keep it.
        std::unique_ptr<InputSource> opened;
        // Parts from a mail keep their open mail. A part given as a file is opened again here.
        if (!first.mail) opened = std::make_unique<InputSource>(first.input, console, InputSource::Use::Decode);
        const InputSource& input = first.mail ? *first.mail : *opened;
        subject = input.subject();
        const std::string wholeName = wholeNameOf(group);
        // Nothing of a file is written while a part of it is missing.
        if (!lenient_) {
            // In a strict run, a missing part prints one line per gap, then fails with nothing
            // written.
            const std::vector<std::string> missing = missingPartLines(group);
            for (const std::string& line : missing)
                console.err << kProgramName << ": " << visible(wholeName) << ": " << line << '\n';
            if (!missing.empty()) throw CliFailure("nothing written; give every part, or --lenient", wholeName);
        }
        const auto name = outputNameFromHeader(wholeName);
        if (!name) throw CliFailure("the header names no usable file name; give -o FILE", input.displayName());
        const OutputChoice output = output_.named() || output_.toStandardOutput() ? output_.chosen(console, subject)
                                    : input.fromStandardInput()
                                        ? standardOutput(console, subject)
                                        : output_.beside(input, *name, folderPart(first.input) + *name);
        // One output of this command never replaces another.
        if (output.namedByTheText && std::find(written.begin(), written.end(), output.shownName) != written.end())
            throw CliFailure(visible(output.shownName) + " was written from other parts; not replaced",
                             input.displayName());
        std::vector<GivenPartFile> parts;
        for (const GatheredPart& part : group) parts.push_back({part.text, part.part});
        FindingsReport findings(console.err, findingsInParts(group, wholeName));
        DecodeOptions options = chooseOptions();
        options.onFinding = [&findings](const Finding& finding) { findings.add(finding); };
        ProgressBar bar(console.err, "joining " + input.displayName(), progressPolicyFor(console));
        try {
            writeRefusingExisting(output,
                                  [&] { damaged = joinPartFiles(parts, output.destination, options, &bar).damaged; });
        } catch (const Error& error) {
            findings.print();
            // A fault of one part is told where that part came from.
            if (const GatheredPart* part = partNamedBy(group, error)) subject.displayName = originOf(*part);
            throw;
        } catch (...) {
            findings.print();
            throw;
        }
        findings.print();
        written.push_back(output.shownName);
        // Parts actually given. For example, a lenient join of 10 parts with 2 missing reports
        // "from 8 of 10 parts".
        const std::int64_t given = first.part.count - missingPartCount(filePartsOf(group));
        if (output.namedByTheText)
            console.err << wroteLine(output.shownName, wholeName) << " from "
                        << (given == first.part.count ? "" : groupedNumber(given) + " of ")
                        << groupedNumber(first.part.count) << (first.part.count == 1 ? " part\n" : " parts\n");
    });
    status = worseStatus(status, failure);
    // Exit status 3 only when the join otherwise succeeded from damaged data.
    return status == kExitSuccess && damaged ? kExitRecovered : status;
}

int DecodeCommand::run(const Console& console) const {
    // Usage and the terminal check run before any input is read, so wrong usage exits 2 with
    // nothing read.
    checkUsage();
    refuseTerminal(console);
    std::vector<std::string> inputs = inputs_;
    int status = kExitSuccess;
    // Parts are gathered first, and inputs shrinks to those that still need decoding one by one.
    std::vector<GatheredPart> parts = gatherParts(inputs, console, status);
    if (!inputs.empty())
        status = worseStatus(
            status, runBatch(inputs, console, [&](const BatchItem& item) { return runOne(item, console, parts); }));
    std::vector<std::string> written;
    // Joins run after every input has been read, so parts given in any order, as files or in
    // mails, meet in one group.
    for (const std::vector<GatheredPart>& file : byFile(parts)) {
        if (console.interrupted != nullptr && console.interrupted()) {
            // An interrupt stops the joins left and is noted, so the process may end by the
            // signal.
            InterruptSignals::noteCancelled();
            break;
        }
        forgetOutputsInPlace();
        status = worseStatus(status, joinFile(file, console, written));
    }
    return status;
}

}  // namespace tarvinel::cli
