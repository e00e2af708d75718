/*
 * The encode command: it declares its options and keeps their values as text, checks them all in
 * checkUsage before any input is read, then hands each input to runOne through runBatch. runOne
 * opens the input, builds its EncodeOptions and either writes one text to a chosen destination or,
 * with --split, plans and writes numbered parts beside the input. Destinations come from -o/-c,
 * standard output for standard input, or the input's name with .trv in its own folder.
 */
#include "encode_command.hpp"

#include <sys/stat.h>

#include <map>

#include <CLI/CLI.hpp>

#include "cli_common.hpp"
#include "failure_reasons.hpp"
#include "input_batch.hpp"
#include "option_values.hpp"
#include "stdin_spool.hpp"

namespace tarvinel::cli {

namespace {

// Standard input, a pipe (also `<(cmd)`) or a device: its name says nothing
// about the bytes. A folder or a missing file is left to fail as a file.
bool hasNoFileName(const std::string& input) {
    // Standard input counts as nameless before any stat, so it is never looked up as a path.
    if (isStandardStream(input)) return true;
    struct stat info {};
    // A failed stat (missing file) and a folder both give false, so such an input goes on and
    // fails later as a file would.
    return ::stat(input.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// Two inputs whose texts would have one name (x.tar.gz, x.tar.bz2): the
// second would replace the first's text, written by this very command.
void refuseSharedDefaultOutputs(const std::vector<std::string>& inputs) {
    // Keyed by the default output name, holding the first input that gave it; standard streams are
    // skipped because their text goes to standard output.
    std::map<std::string, std::string> firstInputOf;
    for (const std::string& input : inputs) {
        if (isStandardStream(input)) continue;
        // emplace leaves an existing entry untouched, so entry->second is still the first input
        // when isNew is false.
        const auto [entry, isNew] = firstInputOf.emplace(encodedNameFor(input), input);
        if (!isNew && entry->second != input)
            throw UsageError(entry->second + " and " + input + " would both be encoded to " + entry->first);
        // Reached only when the same input is named twice, which would also give both the same
        // output.
        if (!isNew) throw UsageError(input + " is named more than once");
    }
}

}  // namespace

// Options store raw text in the members; methodFromName, widthFromText and the other parsers turn
// them into values only in checkUsage and chooseOptions.
EncodeCommand::EncodeCommand(CLI::App& program)
    : command_(addCommand(program, "encode", "turn files into mail-safe texts (.trv)")) {
    command_
        ->add_option("-m,--method", method_,
                     "2.0 (13 bytes in 16 characters of printable ASCII) or 1.2 (7 bytes in 8 "
                     "characters, some above ASCII); default: 2.0")
        ->type_name("METHOD");
    // The option handles are kept so that count() can tell whether -w, --name or --split was given
    // at all, apart from their values.
    widthOption_ =
        command_
            ->add_option("-w,--width", width_,
                         "groups of 16 characters per line, 1 to 5 (method 2.0; default: 4); 5 makes lines of 80 "
                         "characters, longer than mail's 78, which a mail program may re-encode")
            ->type_name("N");
    command_->add_flag("--checksum", checksum_,
                       "add a line with the SHA-256 of INPUT after the footer, which decode and "
                       "info check. It finds accidental damage only: whoever alters the text can "
                       "recompute it, and it does not cover the name in the header");
    nameOption_ = command_
                      ->add_option("--name", name_,
                                   "file name recorded in the text (one INPUT only; default: INPUT's file name; needed "
                                   "when INPUT is standard input, a pipe or a device)")
                      ->type_name("NAME");
    splitOption_ = command_
                       ->add_option("--split", split_,
                                    "write the text in parts of at most SIZE bytes each (K: 1024, M: 1024*1024; "
                                    "e.g. 100K for a web mail, 4000 for a chat), INPUT.001.trv, INPUT.002.trv, "
                                    "... beside INPUT; decode given them all rebuilds INPUT")
                       ->type_name("SIZE");
    output_.addTo(*command_, "text");
    command_->add_option("INPUT", inputs_,
                         "files to encode, each to its name with the extension .trv beside it; - is "
                         "standard input, whose text goes to standard output");
    command_->footer(
        "The text holds only printable characters, so it survives mail, chat and\n"
        "copy-paste. No existing file is replaced without -f. An input longer than\n"
        "2,147,483,647 bytes is refused: the format holds no more. Mail carries lines\n"
        "of up to 78 characters as they stand; width 5 (lines of 80 characters) and a\n"
        "long name (the header is 45 characters, the name and the byte count's digits)\n"
        "go beyond, and a mail program may then re-encode the text, as quoted-printable\n"
        "for instance; decode undoes that when it reads the saved mail.\n"
        "\n"
        "Examples:\n"
        "  tarvinel-cli encode report.pdf            write report.trv\n"
        "  tarvinel-cli encode *.jpg                 one text beside each photo\n"
        "  tarvinel-cli encode -w 5 -c photo.jpg     the text to standard output\n"
        "  tar c docs | tarvinel-cli encode --name docs.tar -o docs.trv -\n"
        "  tarvinel-cli encode --split 100K video.mp4 video.mp4.001.trv, .002.trv, ...\n"
        "\n"
        "Exit status:\n"
        "  0  every text was written\n"
        "  1  a file could not be read or written; no file was written for it (standard\n"
        "     output may have had part of its text); the other inputs went on\n"
        "  2  wrong usage; nothing was read\n");
}

bool EncodeCommand::selected() const { return command_->parsed(); }

void EncodeCommand::addInputs(const std::vector<std::string>& inputs) {
    // Inputs after "--" belong to whichever command was parsed, so another command's run leaves
    // inputs_ untouched.
    if (selected()) inputs_.insert(inputs_.end(), inputs.begin(), inputs.end());
}

void EncodeCommand::checkUsage() const {
    checkInputList(inputs_);
    output_.checkUsage(inputs_);
    // Called only for its UsageError on an unknown method; the value is read again in
    // chooseOptions.
    methodFromName(method_);
    if (widthOption_->count() > 0) {
        // Any -w with method 1.2 is refused, even a valid width; the width text is still parsed to
        // catch a bad number.
        if (methodFromName(method_) != Method::V20) refuseWidthForMethod12();
        widthFromText(width_);
    }
    if (nameOption_->count() > 0) {
        // --name is recorded in one text, so two or more inputs would all carry the same name.
        if (inputs_.size() > 1)
            throw UsageError("--name names one input, but " + std::to_string(inputs_.size()) + " inputs are given");
        recordedName(name_);
    } else {
        for (const std::string& input : inputs_)
            if (hasNoFileName(input)) throw UsageError("encoding standard input, a pipe or a device needs --name NAME");
    }
    // Clashing default names matter only when each text goes beside its input; -o or -c gives one
    // output anyway.
    if (!output_.named() && !output_.toStandardOutput()) refuseSharedDefaultOutputs(inputs_);
    if (splitOption_->count() > 0) checkSplitUsage();
}

// Parts go beside a file of known size, each to a name of its own; a part
// bound that holds no data line is known to be too small before reading.
void EncodeCommand::checkSplitUsage() const {
    // SIZE is parsed first, so a malformed size is reported before any clash with -o or -c.
    const std::int64_t most = partSizeFromText(split_);
    if (output_.named() || output_.toStandardOutput())
        throw UsageError("--split writes its parts beside INPUT; it takes no -o or -c");
    for (const std::string& input : inputs_) {
        if (hasNoFileName(input))
            throw UsageError("--split needs a file; standard input, a pipe or a device has no parts");
        // The least part size is worked out per input, since each input's header name differs and
        // sets the header's length.
        const EncodeOptions options = chooseOptions(input);
        const std::int64_t least = smallestPartText(options, *options.name);
        // For example --split 100 with a least of 300 bytes is refused here, naming both numbers,
        // before any byte is read.
        if (most < least)
            throw UsageError("--split " + split_ + ": a part of " + groupedNumber(most) +
                             " bytes holds no data line; the least is " + groupedNumber(least) + " bytes");
    }
}

void EncodeCommand::writeParts(const BatchItem& item, const InputSource& input, const EncodeOptions& options,
                               const Console& console) const {
    ProgressBar reading(console.err, item.progressLabel("reading", input.displayName()), progressPolicyFor(console));
    // The plan is made in a pass of its own, with its own progress bar, before any part is
    // written.
    const PartPlan plan = planParts(input.source(), options, partSizeFromText(split_), &reading);
    // INPUT's whole name with the part's number and .trv, beside INPUT.
    const std::string folder = folderPart(item.input);
    // fileName is item.input with its folder cut off, so each part is named from INPUT's own name
    // and put back in the same folder.
    const std::string fileName = item.input.substr(folder.size());
    std::vector<Destination> outputs;
    // Every part's destination is chosen and checked against the input before encodeParts writes
    // any of them.
    for (std::int64_t number = 1; number <= plan.count; ++number) {
        const std::string name = partName(fileName, number, plan.count) + ".trv";
        const OutputChoice output = forBatch(output_.beside(input, name, folder + name), item);
        input.refuseAsOutput(output.destination);
        outputs.push_back(output.destination);
    }
    ProgressBar bar(console.err, item.progressLabel("encoding", input.displayName()), progressPolicyFor(console));
    try {
        encodeParts(input.source(), plan, options, outputs, &bar);
    } catch (const Error& error) {
        // With -f, or for any other error, the error goes on unchanged; only an existing part
        // without -f becomes the message below.
        if (error.code() != ErrorCode::OutputExists || output_.force()) throw;
        throw CliFailure(visible(error.path()) + " exists; use -f to replace it (no part was written)");
    }
    // With three parts this reports the first and last names and "(3 parts)"; a single part
    // reports its one name only.
    console.err << kProgramName << ": wrote " << visible(outputs.front().shownAs);
    if (plan.count > 1)
        console.err << " to " << visible(outputs.back().shownAs) << " (" << groupedNumber(plan.count) << " parts)";
    console.err << '\n';
}

EncodeOptions EncodeCommand::chooseOptions(const std::string& input) const {
    EncodeOptions options;
    options.method = methodFromName(method_);
    // Without -w, options.width keeps EncodeOptions' default.
    if (widthOption_->count() > 0) options.width = widthFromText(width_);
    // The recorded name is --name when given, or else one derived from the input's path by
    // headerNameFor.
    options.name = nameOption_->count() > 0 ? recordedName(name_) : headerNameFor(input);
    options.checksum = checksum_;
    return options;
}

OutputChoice EncodeCommand::chooseOutput(const BatchItem& item, const InputSource& input, const Console& console,
                                         FailureSubject& subject) const {
    // -o or -c wins over everything; standard input with neither goes to standard output; any
    // other input is written beside itself.
    if (output_.named() || output_.toStandardOutput()) return output_.chosen(console, subject);
    if (input.fromStandardInput()) return standardOutput(console, subject);
    // INPUT's name with .trv, in the folder INPUT was opened from.
    const std::string output = encodedNameFor(item.input);
    // The folder is split off the .trv name so output_.beside gets the bare name and the full path
    // separately.
    const std::string folder = folderPart(output);
    return forBatch(output_.beside(input, output.substr(folder.size()), output), item);
}

int EncodeCommand::runOne(const BatchItem& item, const Console& console) const {
    return runReportingFailures(console.err, item.input, [&](FailureSubject& subject) {
        const EncodeOptions options = chooseOptions(item.input);
        const InputSource input(item.input, console, InputSource::Use::Encode);
        // The subject is updated once the input opens, so a later failure is reported against the
        // opened input.
        subject = input.subject();
        if (splitOption_->count() > 0) return writeParts(item, input, options, console);
        const OutputChoice output = forBatch(chooseOutput(item, input, console, subject), item);
        // An output that would be the input itself is refused before anything is written.
        input.refuseAsOutput(output.destination);
        ProgressBar bar(console.err, item.progressLabel("encoding", input.displayName()), progressPolicyFor(console));
        writeRefusingExisting(output, [&] { encodeFile(input.source(), output.destination, options, &bar); });
    });
}

int EncodeCommand::run(const Console& console) const {
    // Usage errors throw here, so nothing is read when the command line is wrong.
    checkUsage();
    return runBatch(inputs_, console, [&](const BatchItem& item) { return runOne(item, console); });
}

}  // namespace tarvinel::cli
