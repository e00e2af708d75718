// The whole of tarvinel-cli as a process: its own streams, the interrupt
// signals, and how the process ends. main() is only this.
#pragma once

namespace tarvinel::cli {

// Runs the command line on standard input, output and error, and returns the
// exit status (or ends the process by a signal that cancelled the run).
int runProgram(int argc, const char* const* argv);

}  // namespace tarvinel::cli
