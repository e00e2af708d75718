#include <unistd.h>

#include <iostream>

#include "run_cli.hpp"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const tarvinel::cli::Console console{std::cin, std::cout, std::cerr, STDOUT_FILENO,
                                         ::isatty(STDERR_FILENO) == 1};
    const int status = tarvinel::cli::runCli(argc, argv, console);
    std::cout.flush();
    return status;
}
