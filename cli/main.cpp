/*
 * Entry point: hands the arguments to runProgram and exits with its status.
 */
#include "program.hpp"

int main(int argc, char** argv) { return tarvinel::cli::runProgram(argc, argv); }
