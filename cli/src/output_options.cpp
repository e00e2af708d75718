/*
 * Registers -o, -c and -f on a CLI11 command and later turns what was parsed into an OutputChoice.
 * addTo must run before parsing, since it stores the -o option whose count the other methods read.
 * checkUsage is run before chosen or beside, and -f travels into each choice as its leave to
 * replace a file.
 */
#include "output_options.hpp"

#include <CLI/CLI.hpp>

#include "input_batch.hpp"
#include "stdin_spool.hpp"

namespace tarvinel::cli {

void OutputOptions::addTo(CLI::App& command, const std::string& what, Inputs inputs) {
    const bool each = inputs == Inputs::EachWritten;
    outputOption_ =
        command
            .add_option("-o,--output", output_,
                        "write the " + what + " to FILE" + (each ? " (one INPUT only)" : "") + "; - is standard output")
            ->type_name("FILE");
    command.add_flag("-c,--stdout", stdout_,
                     each ? "write to standard output, every INPUT in turn" : "write to standard output");
    command.add_flag(
        "-f,--force", force_,
        each ? "replace an existing output, whether named by -o or made beside INPUT" : "replace an existing FILE");
}

void OutputOptions::checkUsage(const std::vector<std::string>& inputs) const {
    // Whether -o was given is read from the option's count, not from output_.
    if (outputOption_->count() > 0 && stdout_) throw UsageError("-o and -c cannot be used together");
    if (outputOption_->count() > 0 && inputs.size() > 1)
        throw UsageError("-o names one output, but " + std::to_string(inputs.size()) + " inputs are given");
}

// -o - counts as -c, so it too takes the standard-output path in chosen.
bool OutputOptions::toStandardOutput() const { return stdout_ || (named() && isStandardStream(output_)); }

bool OutputOptions::named() const { return outputOption_->count() > 0; }

OutputChoice OutputOptions::chosen(const Console& console, FailureSubject& subject) const {
    if (toStandardOutput()) return standardOutput(console, subject);
    Destination destination = Destination::file(output_);
    destination.mayReplace = force_;
    return {std::move(destination), output_, false};
}

OutputChoice OutputOptions::beside(const InputSource& input, const std::string& name, const std::string& shown) const {
    // The name is resolved in the input's already opened folder, through its descriptor, rather
    // than as a path.
    return outputInFolder(input.opened()->folderFd(), name, shown, force_);
}

OutputChoice forBatch(OutputChoice output, const BatchItem& item) {
    // Takes the choice by value and returns the copy with only folderFlushes changed.
    output.destination.folderFlushes = item.folderFlushes;
    return output;
}

}  // namespace tarvinel::cli
