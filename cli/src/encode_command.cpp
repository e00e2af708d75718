#include "encode_command.hpp"

#include <sys/stat.h>

#include <CLI/CLI.hpp>

#include "cli_common.hpp"
#include "option_values.hpp"
#include "stdin_spool.hpp"

namespace tarvinel::cli {

EncodeCommand::EncodeCommand(CLI::App& program)
    : command_(addCommand(program, "encode", "turn a file into a mail-safe text (.trv)")) {
    command_->add_option(
        "-m,--method", method_,
        "2.0 (13 bytes in 16 characters of printable ASCII) or 1.2 (7 bytes in 8 "
        "characters, some above ASCII); default: 2.0")->type_name("METHOD");
    widthOption_ = command_->add_option(
        "-w,--width", width_, "groups of 16 characters per line, 1 to 5 (method 2.0; default: 4)")
        ->type_name("N");
    command_->add_flag("--checksum", checksum_,
                       "add a line with the SHA-256 of INPUT after the footer, which decode and "
                       "info check. It finds accidental damage only: whoever alters the text can "
                       "recompute it, and it does not cover the name in the header");
    nameOption_ = command_->add_option(
        "--name", name_,
        "file name recorded in the text (default: INPUT's file name; needed when INPUT is "
        "standard input, a pipe or a device)")->type_name("NAME");
    command_->add_flag("-f,--force", force_, "replace a file at the default OUTPUT");
    command_->add_option("INPUT", input_, "file to encode, or - for standard input")->required();
    outputOption_ = command_->add_option(
        "OUTPUT", output_,
        "text to write, or - for standard output (default: INPUT with the extension .trv; "
        "standard output when INPUT is -)");
    command_->footer(
        "The text holds only printable characters, so it survives mail, chat and\n"
        "copy-paste.\n"
        "\n"
        "Examples:\n"
        "  tarvinel-cli encode report.pdf            write report.trv\n"
        "  tarvinel-cli encode -w 5 photo.jpg -      the text to standard output\n"
        "  tar c docs | tarvinel-cli encode --name docs.tar - docs.trv\n"
        "\n"
        "Exit status:\n"
        "  0  the text was written\n"
        "  1  a file could not be read or written; no file was written (standard\n"
        "     output may have had part of the text)\n"
        "  2  wrong usage\n");
}

bool EncodeCommand::selected() const { return command_->parsed(); }

OutputChoice EncodeCommand::chooseOutput(const InputSource& input, const Console& console,
                                         FailureSubject& subject) const {
    if (outputOption_->count() > 0) return explicitOutput(output_, console, subject);
    if (input.fromStandardInput()) return explicitOutput(std::string{kStandardStream}, console, subject);
    // INPUT's name with .trv, in the folder INPUT was opened from; never
    // replacing anything there without -f.
    const std::string output = encodedNameFor(input_);
    const std::string folder = folderPart(output);
    return outputInFolder(input.opened()->folderFd(), output.substr(folder.size()), output, force_);
}

namespace {

// Standard input, a pipe (also `<(cmd)`) or a device: its name says nothing
// about the bytes. A folder or a missing file is left to fail as a file.
bool hasNoFileName(const std::string& input) {
    if (isStandardStream(input)) return true;
    struct stat info {};
    return ::stat(input.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

}  // namespace

EncodeOptions EncodeCommand::chooseOptions() const {
    EncodeOptions options;
    options.method = methodFromName(method_);
    if (widthOption_->count() > 0) {
        if (options.method != Method::V20) refuseWidthForMethod12();
        options.width = widthFromText(width_);
    }
    if (nameOption_->count() > 0) {
        options.name = recordedName(name_);
    } else if (hasNoFileName(input_)) {
        throw UsageError("encoding standard input, a pipe or a device needs --name NAME");
    } else {
        options.name = headerNameFor(input_);
    }
    options.checksum = checksum_;
    return options;
}

int EncodeCommand::run(const Console& console) const {
    return runReportingFailures(console.err, input_, [&](FailureSubject& subject) {
        const EncodeOptions options = chooseOptions();

        const InputSource input(input_, console);
        subject = input.subject();
        const OutputChoice output = chooseOutput(input, console, subject);
        input.refuseAsOutput(output.destination);
        ProgressBar bar(console.err, "encoding " + input.displayName(), progressPolicyFor(console));
        writeRefusingExisting(output, [&] { encodeFile(input.source(), output.destination, options, &bar); });
    });
}

}  // namespace tarvinel::cli
