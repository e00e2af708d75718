#include <unistd.h>

#include <iostream>

#include "interrupt_signals.hpp"
#include "run_cli.hpp"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    tarvinel::cli::InterruptSignals signals;
    tarvinel::cli::Console console{std::cin, std::cout, std::cerr, STDOUT_FILENO,
                                   ::isatty(STDERR_FILENO) == 1};
    console.interrupted = &tarvinel::cli::InterruptSignals::caught;
    const int status = tarvinel::cli::runCli(argc, argv, console);
    std::cout.flush();
    std::cerr.flush();
    signals.raiseCaught();
    return status;
}
