/*
 * Builds the console from the standard streams and descriptors, runs the command line, and hands
 * its status to the signal handling, which ends the process.
 */
#include "program.hpp"

#include <unistd.h>

#include <iostream>

#include "interrupt_signals.hpp"
#include "run_cli.hpp"

namespace tarvinel::cli {

int runProgram(int argc, const char* const* argv) {
    std::ios::sync_with_stdio(false);
    InterruptSignals signals;
    Console console{std::cin, std::cout, std::cerr, STDOUT_FILENO, ::isatty(STDERR_FILENO) == 1};
    console.interrupted = &InterruptSignals::caught;
    console.inFd = STDIN_FILENO;
    console.dataIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    const int status = runCli(argc, argv, console);
    // Both streams are flushed before finish, which may end the process by a signal.
    std::cout.flush();
    std::cerr.flush();
    return signals.finish(status, std::cerr);
}

}  // namespace tarvinel::cli
