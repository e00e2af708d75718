#include "run_cli.hpp"

#include <ostream>

#include <CLI/CLI.hpp>

#include "cli_common.hpp"
#include "decode_command.hpp"
#include "encode_command.hpp"
#include "info_command.hpp"

namespace tarvinel::cli {

namespace {

void describeProgram(CLI::App& program) {
    addVersionFlag(program);
    program.require_subcommand(1);
    program.footer(
        "A file name of - stands for standard input or standard output. Data goes to standard\n"
        "output only; messages and progress go to standard error.\n"
        "Exit status: 0 success, 1 failure, 2 wrong usage.\n");
}

// Help and version end the run successfully; anything else is wrong usage.
int finishParse(const CLI::App& program, const CLI::ParseError& error, const Console& console) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
        program.exit(error, console.out, console.err);
        return kExitSuccess;
    }
    console.err << kProgramName << ": " << visible(error.what()) << '\n'
                << "Run '" << kProgramName << " --help' for more information.\n";
    return kExitUsage;
}

}  // namespace

int runCli(int argc, const char* const* argv, const Console& console) {
    CLI::App program{"Turns any file into a mail-safe text (.trv) and back.",
                     std::string{kProgramName}};
    describeProgram(program);
    const EncodeCommand encode(program);
    const DecodeCommand decode(program);
    const InfoCommand info(program);
    try {
        program.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return finishParse(program, error, console);
    }
    if (encode.selected()) return encode.run(console);
    if (decode.selected()) return decode.run(console);
    return info.run(console);
}

}  // namespace tarvinel::cli
