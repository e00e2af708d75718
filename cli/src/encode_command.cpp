#include "encode_command.hpp"

#include <CLI/CLI.hpp>

#include "cli_common.hpp"
#include "stdin_spool.hpp"

namespace tarvinel::cli {

EncodeCommand::EncodeCommand(CLI::App& program)
    : command_(program.add_subcommand("encode", "Turn a file into a mail-safe text (.trv)")) {
    addVersionFlag(*command_);
    command_->add_option("-m,--method", method_, "Method: 2.0 (printable ASCII) or 1.2")
        ->check(CLI::IsMember({"2.0", "1.2"}))
        ->capture_default_str();
    command_->add_option("-w,--width", width_, "Groups of 16 characters per line, 1 to 5 (method 2.0)")
        ->capture_default_str();
    command_->add_flag("--checksum", checksum_,
                       "Add a line with the SHA-256 of INPUT after the footer; decode and info verify it");
    nameOption_ = command_->add_option(
        "--name", name_, "Name recorded in the text (default: INPUT's file name; needed for -)");
    command_->add_option("INPUT", input_, "File to encode, or - for standard input")->required();
    outputOption_ = command_->add_option(
        "OUTPUT", output_,
        "Text to write, or - for standard output (default: INPUT with the extension .trv; "
        "standard output when INPUT is -)");
}

bool EncodeCommand::selected() const { return command_->parsed(); }

std::string EncodeCommand::chooseOutput() const {
    if (outputOption_->count() > 0) return output_;
    if (isStandardStream(input_)) return std::string{kStandardStream};
    std::string output = encodedNameFor(input_);
    // Encoding "notes.trv" would otherwise replace the input by its own text;
    // so would a default output that is a link to the input.
    if (output == input_ || sameFile(output, input_)) {
        throw CliFailure("the default output is the input itself; give OUTPUT", input_);
    }
    return output;
}

int EncodeCommand::run(const Console& console) const {
    return runReportingFailures(console.err, input_, [&](FailureSubject& subject) {
        if (isStandardStream(input_) && nameOption_->count() == 0) {
            throw UsageError("encoding standard input needs --name NAME");
        }
        EncodeOptions options;
        options.method = methodFromName(method_);
        options.width = width_;
        options.checksum = checksum_;
        // The name of the file as the user gave it: a spooled pipe is read
        // under another path.
        options.name = headerNameFor(nameOption_->count() > 0 ? name_ : input_);
        const std::string output = chooseOutput();

        const InputSource input(input_, console.in);
        subject = input.subject();
        ProgressBar bar(console.err, "encoding " + input.displayName(), progressPolicyFor(console));
        encodeFile(input.path(), destinationFor(output, console, subject), options, &bar);
    });
}

}  // namespace tarvinel::cli
