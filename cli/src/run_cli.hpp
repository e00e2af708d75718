// Entry point of tarvinel-cli, kept apart from main() so that the commands can
// be driven in process with streams and descriptors of the caller's choice.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace tarvinel::cli {

// Where a run reads and writes. main() wires the process's own streams; tests
// wire string streams and a file or pipe for the data.
struct Console {
    std::istream& in;   // read when an INPUT is "-" and inFd < 0
    std::ostream& out;  // help, version and the report of `info`
    std::ostream& err;  // error lines and the progress bar
    int dataFd = 1;     // receives the data written to standard output
    bool errIsTerminal = false;
    // A bar is drawn only for runs this long (bytes) or slower than half a
    // second, so that quick runs leave the terminal clean.
    std::int64_t progressMinBytes = std::int64_t{16} << 20;
    // Polled between blocks: true stops the run ("Cancelled"), leaving no
    // output behind. main() wires the interrupt signals.
    bool (*interrupted)() = nullptr;
    // When >= 0, an INPUT "-" is read from this descriptor instead of `in`, so
    // that a wait for data can be interrupted.
    int inFd = -1;
    // Most bytes kept of standard input or a pipe; 0: the longest text an
    // encoder writes.
    std::int64_t spoolLimit = 0;
    // dataFd is a terminal: decoded data goes there only with -f.
    bool dataIsTerminal = false;
};

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
// decode --lenient wrote bytes recovered from a damaged text.
inline constexpr int kExitRecovered = 3;

// Parses argv (argv[0] is the program) and runs the chosen command on each
// of its inputs. Returns the worst of their statuses (kExitFailure over
// kExitRecovered over kExitSuccess), or kExitUsage before any is read.
int runCli(int argc, const char* const* argv, const Console& console);

}  // namespace tarvinel::cli
