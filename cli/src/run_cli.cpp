/*
 * Parses the command line with CLI11 and runs the one command chosen. runCli builds the program
 * and its four commands, checks the command word, and splits the arguments at --. It then parses
 * the options and hands the operands to each command. Help and version end the run through
 * finishParse. Usage errors and a bad forced kernel path return kExitUsage before any command
 * runs.
 */
#include "run_cli.hpp"

#include <memory>
#include <ostream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "cli_common.hpp"
#include "decode_command.hpp"
#include "encode_command.hpp"
#include "help_formatter.hpp"
#include "info_command.hpp"
#include "page_command.hpp"
#include "usage_errors.hpp"

namespace tarvinel::cli {

namespace {

void describeProgram(CLI::App& program) {
    // Commands take the formatter their program has when they are added.
    program.formatter(std::make_shared<HelpFormatter>());
    addProgramFlags(program);
    // require_subcommand(1) makes exactly one command required, so CLI11 refuses a run that names
    // none or two.
    program.require_subcommand(1);
    program.footer(
        "Each INPUT is a run of its own: its output goes beside it, a failing one is\n"
        "reported and the others go on. A file name of - stands for standard input,\n"
        "and -- ends the options. No existing file is replaced unasked. Data goes\n"
        "to standard output only; messages and progress go to standard error.\n"
        "Run 'tarvinel-cli COMMAND --help' for the options of a command.\n"
        "\n"
        "Examples:\n"
        "  tarvinel-cli encode report.pdf     write report.trv\n"
        "  tarvinel-cli encode *.dat          one text beside each file\n"
        "  tarvinel-cli decode report.trv     write the file named in its header\n"
        "  tarvinel-cli info report.trv       check a text, writing nothing\n"
        "\n"
        "Environment:\n"
        "  TARVINEL_KERNELS  scalar, avx2 or avx512: the kernel path every run takes\n"
        "                    (for tests and benchmarks); a path this processor cannot\n"
        "                    run, or another value, is refused as wrong usage\n"
        "\n"
        "Exit status (the worst of the inputs'):\n"
        "  0  success\n"
        "  1  a file could not be read or written, or the text is damaged\n"
        "  2  wrong usage; nothing was read\n"
        "  3  bytes were written from a damaged text (lenient decode)\n");
}

std::vector<std::string> commandNames(const CLI::App& program) {
    std::vector<std::string> names;
    // An empty filter lists every registered command, parsed or not, so the names are known before
    // parsing.
    for (const CLI::App* command : program.get_subcommands({})) names.push_back(command->get_name());
    return names;
}

// Help and version are printed and end the run; anything else is wrong usage.
int finishParse(const CLI::App& program, const CLI::ParseError& error, const Console& console) {
    // CLI11 reports help and version as a ParseError whose exit code is Success; every other code
    // is wrong usage.
    if (error.get_exit_code() != static_cast<int>(CLI::ExitCodes::Success)) {
        reportUsageError(console.err, usageMessageFor(error));
        return kExitUsage;
    }
    return runReportingFailures(console.err, {}, [&](FailureSubject&) {
        std::ostringstream text;
        // The help or version text is gathered in a string first, so a failure to print it is
        // reported by runReportingFailures.
        program.exit(error, text, console.err);
        printToStandardOutput(console.out, text.str());
    });
}

}  // namespace

int runCli(int argc, const char* const* argv, const Console& console) {
    CLI::App program{"Turn any file into a mail-safe text (.trv) and back.", std::string{kProgramName}};
    describeProgram(program);
    EncodeCommand encode(program);
    DecodeCommand decode(program);
    InfoCommand info(program);
    PageCommand page(program);
    // A problem with the command word ends the run with the usage status before CLI11 parses
    // anything.
    if (const auto problem = commandWordProblem(argc, argv, commandNames(program))) {
        reportUsageError(console.err, *problem);
        return kExitUsage;
    }
    // Only the words before -- go to CLI11; the operands after it go straight to the commands, so
    // none of them is read as an option.
    const SplitArguments split = splitAtEndOfOptions(argc, argv, program);
    try {
        program.parse(static_cast<int>(split.options.size()), split.options.data());
        for (const CLI::App* command : program.get_subcommands()) refuseExtras(*command);
        encode.addInputs(split.operands);
        decode.addInputs(split.operands);
        info.addInputs(split.operands);
        page.addInputs(split.operands);
    } catch (const CLI::ParseError& error) {
        // A ParseError may stand for help or version, which finishParse prints, so it is not
        // treated as wrong usage here.
        return finishParse(program, error, console);
    } catch (const UsageError& error) {
        reportUsageError(console.err, error.what());
        return kExitUsage;
    }
    // A run on another kernel path than the one forced would test or
    // measure the wrong thing.
    if (const auto problem = forcedKernelPathProblem()) {
        reportEnvironmentProblem(console.err, *problem);
        return kExitUsage;
    }
    // Wrong usage and a refusal found before any input is read end the
    // run at once; each input reports its own failures.
    int status = kExitSuccess;
    const int refused = runReportingFailures(console.err, {}, [&](FailureSubject&) {
        // info needs no selected() check: with exactly one command required, it is the one left
        // when the other three are not selected.
        if (encode.selected())
            status = encode.run(console);
        else if (decode.selected())
            status = decode.run(console);
        else if (page.selected())
            status = page.run(console);
        else
            status = info.run(console);
    });
    // A failure thrown by the command outside its own reporting wins over status, which then still
    // holds kExitSuccess.
    return refused != kExitSuccess ? refused : status;
}

}  // namespace tarvinel::cli
