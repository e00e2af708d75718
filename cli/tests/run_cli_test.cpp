/*
 * Runs the tool through runTool and checks its command-line contract: help and version text, the
 * exit-status table (0 success, 1 a failed run, 2 wrong usage), exact usage-error messages, write
 * errors on a full device, a progress bar drawn only on a terminal, cancellation, and refusal of a
 * forced kernel path. RunOptions lets a test supply standard input, the data descriptor and text
 * stream, whether standard error is a terminal, an interrupt check and the progress threshold.
 * Several tests compare folderEntries(".") with the expected names to show that a refused or
 * failed run left no file behind.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <tarvinel/version.hpp>

#include "cli_test_support.hpp"
#include "kernel_choice.hpp"

namespace tarvinel::cli::testing {
namespace {

// The whole of standard output for every --version form, built from kVersion so it follows the
// library's version.
const std::string kVersionText =
    "tarvinel-cli " + std::string{kVersion} + "\nLicense: MIT <https://opensource.org/licenses/MIT>\n";

// Each help run must exit 0, write nothing to standard error or the data stream, and mention every
// listed word; mentions are matched as substrings, so the wording around them may change.
TEST_F(CliTest, HelpIsPrintedForTheProgramAndEveryCommand) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases{
        {{"--help"}, {"encode", "decode", "info", "--version"}},
        {{"-h"}, {"encode", "decode", "info"}},
        {{"encode", "--help"}, {"--method", "--width", "--name", "INPUT", "--output", "--stdout", "--version"}},
        {{"decode", "--help"}, {"--method", "--width", "--bytes", "--lenient", "--force", "--output", "--stdout"}},
        {{"info", "--help"}, {"INPUT", "--lenient", "--version"}},
    };
    for (const auto& [arguments, mentions] : cases) {
        SCOPED_TRACE(arguments.front() + " " + arguments.back());
        const CliRun run = runTool(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.data, "");
        for (const auto& mention : mentions) {
            EXPECT_NE(run.out.find(mention), std::string::npos) << mention << " in\n" << run.out;
        }
    }
}

// The checksum line finds accidental damage and nothing more; the help of
// every command that writes or reads it says so, and none makes a match
// sound like proof of who made the text.
TEST_F(CliTest, TheHelpSaysWhatTheChecksumProvesAndNoMore) {
    // Help lines are stripped of leading spaces and joined by single spaces, so a phrase wrapped
    // across indented lines still matches. Every phrase of the first list must appear; the second
    // list holds stems, such as "verif" for verify and verification, none of which may appear.
    for (const char* command : {"encode", "decode", "info"}) {
        SCOPED_TRACE(command);
        const CliRun run = runTool({command, "--help"});
        ASSERT_EQ(run.status, 0);
        std::string help;  // lines joined, so that a phrase may cross a line end
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            const auto start = line.find_first_not_of(' ');
            help += (help.empty() ? "" : " ") + (start == std::string::npos ? "" : line.substr(start));
        }
        for (const char* said :
             {"accidental damage", "alters", "can recompute it", "does not cover the name in the header"})
            EXPECT_NE(help.find(said), std::string::npos) << said << " in\n" << run.out;
        for (const char* claim : {"authentic", "verif", "tamper", "proves"})
            EXPECT_EQ(help.find(claim), std::string::npos) << claim << " in\n" << run.out;
    }
}

// Each command accepts --version and prints the same exact text as the program.
TEST_F(CliTest, VersionIsPrintedForTheProgramAndEveryCommand) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--version"}, std::vector<std::string>{"encode", "--version"},
          std::vector<std::string>{"decode", "--version"}, std::vector<std::string>{"info", "--version"}}) {
        SCOPED_TRACE(arguments.front());
        const CliRun run = runTool(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, kVersionText);
        EXPECT_EQ(run.err, "");
    }
}

// The table shares one setup: a 100-byte data.bin, its encoding good.trv and a file with no
// envelope. Decoding good.trv without -o fails because the output it would write, data.bin,
// already exists.
TEST_F(CliTest, ExitStatusTable) {
    writeFile("data.bin", randomBytes(100));
    ASSERT_EQ(runTool({"encode", "-o", "good.trv", "data.bin"}).status, 0);
    writeFile("plain.txt", "no envelope\r\n");

    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    const std::vector<Case> cases{
        // Success.
        {{"encode", "-o", "out.trv", "data.bin"}, 0},
        {{"decode", "-o", "out.bin", "good.trv"}, 0},
        {{"info", "good.trv"}, 0},
        // Failures of the run.
        {{"encode", "missing.bin"}, 1},
        {{"decode", "-o", "out.bin", "missing.trv"}, 1},
        {{"decode", "-o", "out.bin", "plain.txt"}, 1},
        {{"decode", "good.trv"}, 1},  // data.bin exists
        {{"info", "missing.trv"}, 1},
        {{"info", "plain.txt"}, 1},
        // Wrong usage.
        {{}, 2},
        {{"compress", "data.bin"}, 2},
        {{"encode"}, 2},
        {{"encode", "-o", "a.trv", "data.bin", "good.trv"}, 2},
        {{"encode", "-m", "3.0", "data.bin"}, 2},
        {{"encode", "-w", "four", "data.bin"}, 2},
        {{"encode", "--bogus", "data.bin"}, 2},
        {{"encode", "-"}, 2},
        {{"decode", "-n", "abc", "good.trv"}, 2},
        {{"decode", "--bytes=-5", "good.trv"}, 2},
        {{"decode", "-m", "2", "good.trv"}, 2},
        {{"info"}, 2},
        {{"info", "-", "-"}, 2},
    };
    // A success must leave standard error empty; any failure must start with the program prefix
    // and write no data; a status-1 failure must be exactly one line, while status 2 also adds the
    // help hint seen in the usage test below.
    for (const auto& [arguments, status] : cases) {
        std::string shown;
        for (const auto& argument : arguments) shown += argument + " ";
        SCOPED_TRACE(shown);
        const CliRun run = runTool(arguments);
        EXPECT_EQ(run.status, status) << run.err;
        if (status == 0) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_EQ(run.err.rfind("tarvinel-cli: ", 0), 0u) << run.err;
            EXPECT_EQ(run.data, "");
        }
        if (status == 1) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        }
    }
}

// Data goes to a descriptor on /dev/full and text to an ofstream on it, so every write fails with
// no space left; each command, help and version included, must report that as a status-1 write
// error and leave only the two inputs.
TEST_F(CliTest, EveryWriteToStandardOutputIsChecked) {
    writeFile("data.bin", randomBytes(1000));
    ASSERT_EQ(runTool({"encode", "-o", "data.trv", "data.bin"}).status, 0);
    // One descriptor on /dev/full serves every run and is closed after the loop.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"encode", "-c", "data.bin"}, std::vector<std::string>{"decode", "-c", "data.trv"},
          std::vector<std::string>{"info", "data.trv"}, std::vector<std::string>{"--help"},
          std::vector<std::string>{"decode", "--help"}, std::vector<std::string>{"--version"}}) {
        SCOPED_TRACE(shown(arguments));
        std::ofstream fullText("/dev/full");
        RunOptions toFullDevice;
        toFullDevice.dataFd = full;
        toFullDevice.out = &fullText;
        const CliRun run = runTool(arguments, toFullDevice);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "tarvinel-cli: write error: No space left on device\n");
        EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"data.bin", "data.trv"}));
    }
    ::close(full);
}

// A fifo named pipe lets cases exercise pipe inputs. Each usage error must print its fault and the
// help hint as exactly those two lines, exit 2, write nothing to either output and leave the
// folder as it was in before.
TEST_F(CliTest, UsageErrorsNameTheFaultAndPointToHelp) {
    writeFile("data.bin", randomBytes(10));
    ASSERT_EQ(runTool({"encode", "-o", "good.trv", "data.bin"}).status, 0);
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    const std::vector<std::string> before = folderEntries(".");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases{
        {{}, "missing command (encode, decode or info)"},
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"-x", "data.bin"}, "invalid option -- 'x'"},
        {{"frob"}, "unknown command 'frob'"},
        {{"encdoe", "data.bin"}, "unknown command 'encdoe'; did you mean 'encode'?"},
        {{"inf", "good.trv"}, "unknown command 'inf'; did you mean 'info'?"},
        {{"encode", "--bogus", "data.bin"}, "unrecognized option '--bogus'"},
        {{"decode", "--bogus=1", "good.trv"}, "unrecognized option '--bogus'"},
        {{"info", "-q", "good.trv"}, "invalid option -- 'q'"},
        {{"encode"}, "missing operand INPUT"},
        {{"info"}, "missing operand INPUT"},
        {{"encode", "-o", "a.trv", "data.bin", "good.trv"}, "-o names one output, but 2 inputs are given"},
        {{"decode", "-o", "a.bin", "good.trv", "good.trv", "good.trv"}, "-o names one output, but 3 inputs are given"},
        {{"encode", "-c", "-o", "a.trv", "data.bin"}, "-o and -c cannot be used together"},
        {{"encode", "--name", "x", "data.bin", "good.trv"}, "--name names one input, but 2 inputs are given"},
        {{"decode", "-", "good.trv", "-"}, "standard input (-) is named more than once"},
        {{"info", "-", "-"}, "standard input (-) is named more than once"},
        {{"encode", "data.bin", "data.bin"}, "data.bin is named more than once"},
        {{"encode", "data.bin", "data.dat"}, "data.bin and data.dat would both be encoded to data.trv"},
        {{"encode", "--"}, "missing operand INPUT"},
        {{"decode", "pipe"}, "decoding a pipe needs -o FILE or -c"},
        {{"decode", "good.trv", "pipe"}, "decoding a pipe needs -o FILE or -c"},
        {{"encode", "data.bin", "pipe"}, "encoding standard input, a pipe or a device needs --name NAME"},
        {{"encode", "-w"}, "option '--width' requires an argument"},
        {{"encode", "-m", "3.0", "data.bin"}, "unknown method '3.0' (use 2.0 or 1.2)"},
        {{"decode", "-m", "2", "good.trv"}, "unknown method '2' (use 2.0 or 1.2)"},
        {{"encode", "-w", "0", "data.bin"}, "invalid width '0' (use 1 to 5)"},
        {{"encode", "-w", "9", "data.bin"}, "invalid width '9' (use 1 to 5)"},
        {{"encode", "-w", "four", "data.bin"}, "invalid width 'four' (use 1 to 5)"},
        {{"decode", "-w", "6", "good.trv"}, "invalid width '6' (use 1 to 5)"},
        {{"decode", "-w", "0", "--lenient", "good.trv"}, "invalid width '0' (use 1 to 5)"},
        {{"encode", "-m", "1.2", "-w", "3", "data.bin"},
         "--width is for method 2.0 only; method 1.2 lines have no width"},
        {{"decode", "-m", "1.2", "-w", "3", "good.trv"},
         "--width is for method 2.0 only; method 1.2 lines have no width"},
        {{"decode", "-n", "abc", "good.trv"}, "invalid byte count 'abc' (use 0 to 2147483647)"},
        {{"decode", "--bytes=-5", "good.trv"}, "invalid byte count '-5' (use 0 to 2147483647)"},
        {{"decode", "-n", "2147483648", "good.trv"}, "invalid byte count '2147483648' (use 0 to 2147483647)"},
        {{"decode", "-n", "$10", "good.trv"}, "invalid byte count '$10' (use 0 to 2147483647)"},
        {{"encode", "--name", "", "data.bin"}, "invalid name '' for --name: it names no file"},
        {{"encode", "--name", ".", "data.bin"}, "invalid name '.' for --name: it names no file"},
        {{"encode", "--name", "..", "data.bin"}, "invalid name '..' for --name: it names no file"},
        {{"encode", "--name", "dir/", "data.bin"}, "invalid name 'dir/' for --name: it names no file"},
        {{"encode", "--name", "a/..", "data.bin"}, "invalid name 'a/..' for --name: it names no file"},
        {{"encode", "-"}, "encoding standard input, a pipe or a device needs --name NAME"},
        {{"encode", "-o", "out.trv", "pipe"}, "encoding standard input, a pipe or a device needs --name NAME"},
        {{"encode", "-o", "out.trv", "/dev/zero"}, "encoding standard input, a pipe or a device needs --name NAME"},
    };
    // The folder is compared with the snapshot taken after the fifo was made, so any file a
    // refused run creates is caught.
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(shown(arguments));
        const CliRun run = runTool(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "tarvinel-cli: " + message + "\nTry 'tarvinel-cli --help' for more information.\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.data, "");
        EXPECT_EQ(folderEntries("."), before);
    }
}

// The program help must begin with its five usage lines exactly. Command help lines are matched at
// a line start by putting "\n" before both the help and the pattern, so the first line can match
// too; no line may exceed 79 characters.
TEST_F(CliTest, HelpFollowsTheGnuLayout) {
    const CliRun program = runTool({"--help"});
    EXPECT_EQ(program.out.rfind("Usage: tarvinel-cli encode [OPTION]... INPUT...\n"
                                "  or:  tarvinel-cli decode [OPTION]... INPUT...\n"
                                "  or:  tarvinel-cli info [OPTION]... INPUT...\n"
                                "  or:  tarvinel-cli page [OPTION]...\n"
                                "  or:  tarvinel-cli OPTION\n",
                                0),
              0u)
        << program.out;
    struct Case {
        std::string command;
        std::vector<std::string> lines;  // each the start of a line of the help
    };
    const std::vector<Case> cases{
        {"encode",
         {"Usage: tarvinel-cli encode [OPTION]... INPUT...", "  -m, --method=METHOD  ",
          "  -w, --width=N        groups of 16 characters per line, 1 to 5 (method 2.0;", "      --name=NAME      ",
          "  -h, --help           display this help and exit",
          "      --version        output version information and exit",
          "Examples:", "Exit status:", "  2  wrong usage"}},
        {"decode",
         {"Usage: tarvinel-cli decode [OPTION]... INPUT...", "  -n, --bytes=COUNT    ", "  -o, --output=FILE    ",
          "      --lenient        ", "  -f, --force          ",
          "Examples:", "  3  bytes were written from a damaged text"}},
        {"info", {"Usage: tarvinel-cli info [OPTION]... INPUT...", "  INPUT  ", "Exit status:"}},
        {"page",
         {"Usage: tarvinel-cli page [OPTION]...", "  -o, --output=FILE   ", "  -f, --force         ",
          "Exit status:", "  1  the page could not be written, or this program was built without it"}},
    };
    for (const auto& [command, lines] : cases) {
        SCOPED_TRACE(command);
        const CliRun run = runTool({command, "--help"});
        for (const std::string& line : lines) {
            EXPECT_NE(("\n" + run.out).find("\n" + line), std::string::npos) << line << " in\n" << run.out;
        }
        std::istringstream text(run.out);
        for (std::string line; std::getline(text, line);) EXPECT_LE(line.size(), 79u) << line;
    }
}

// An unknown method is refused before the input is used: status 2, a pointer to --help, nothing on
// standard output and data.bin still the only entry.
TEST_F(CliTest, UsageErrorsWriteNothing) {
    writeFile("data.bin", randomBytes(10));
    const CliRun run = runTool({"encode", "-m", "3.0", "data.bin"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folderEntries("."), std::vector<std::string>{"data.bin"});
}

// The two encodes differ only in errIsTerminal and must give identical files, so drawing the bar
// never changes the text. progressMinBytes 0 removes the wait before drawing. Decoding with -c and
// the bar on checks that the bar goes to standard error and the data stream holds only the decoded
// bytes.
TEST_F(CliTest, ProgressIsDrawnOnlyOnATerminal) {
    const std::string original = randomBytes(300000);
    writeFile("data.bin", original);

    RunOptions terminal;
    terminal.errIsTerminal = true;
    terminal.progressMinBytes = 0;
    const CliRun drawn = runTool({"encode", "-o", "drawn.trv", "data.bin"}, terminal);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_NE(drawn.err.find("encoding data.bin ["), std::string::npos) << drawn.err;
    EXPECT_TRUE(drawn.err.ends_with("100%\n")) << drawn.err;

    RunOptions notTerminal = terminal;
    notTerminal.errIsTerminal = false;
    const CliRun quiet = runTool({"encode", "-o", "quiet.trv", "data.bin"}, notTerminal);
    ASSERT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(readFile("drawn.trv"), readFile("quiet.trv"));

    const CliRun decoded = runTool({"decode", "-c", "drawn.trv"}, terminal);
    ASSERT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.data, original) << "the bar never mixes with the data";
    EXPECT_NE(decoded.err.find("decoding drawn.trv ["), std::string::npos);
}

// A space replaces the first character of the third line from the end, so decoding fails late,
// after the bar has drawn. The last line of standard error, found by searching from before its
// final newline, must begin with the error, so the bar's line was ended first.
TEST_F(CliTest, AFailureAfterTheBarStartsOnItsOwnLine) {
    writeFile("data.bin", randomBytes(300000));
    ASSERT_EQ(runTool({"encode", "-o", "data.trv", "data.bin"}).status, 0);
    auto lines = crlfLines(readFile("data.trv"));
    lines[lines.size() - 3][0] = ' ';
    writeFile("data.trv", joinLines(lines));

    RunOptions terminal;
    terminal.errIsTerminal = true;
    terminal.progressMinBytes = 0;
    const CliRun run = runTool({"decode", "-o", "back.bin", "data.trv"}, terminal);
    EXPECT_EQ(run.status, 1);
    const auto lastLineStart = run.err.rfind('\n', run.err.size() - 2);
    ASSERT_NE(lastLineStart, std::string::npos) << run.err;
    EXPECT_EQ(run.err.substr(lastLineStart + 1).rfind("tarvinel-cli: data.trv: Line ", 0), 0u) << run.err;
}

// The interrupt check answers true whenever asked, so every run is cancelled: status 1, a single
// "Cancelled" line, no data, no new file, and old.out, data.bin and data.trv keep their content
// even under -f.
TEST_F(CliTest, AnInterruptedRunWritesNothing) {
    const std::string original = randomBytes(5000);
    writeFile("data.bin", original);
    ASSERT_EQ(runTool({"encode", "-o", "data.trv", "data.bin"}).status, 0);
    const std::string text = readFile("data.trv");
    writeFile("old.out", "the old content");

    RunOptions interrupted;
    interrupted.interrupted = [] { return true; };
    const std::vector<std::vector<std::string>> runs{
        {"encode", "-f", "-o", "old.out", "data.bin"},
        {"encode", "-o", "new.out", "data.bin"},
        {"decode", "-f", "-o", "old.out", "data.trv"},
        {"decode", "-o", "new.out", "data.trv"},
        {"decode", "-c", "data.trv"},
    };
    for (const auto& arguments : runs) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const CliRun run = runTool(arguments, interrupted);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "tarvinel-cli: Cancelled\n");
        EXPECT_EQ(run.data, "");
        EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"data.bin", "data.trv", "old.out"}));
        EXPECT_EQ(readFile("old.out"), "the old content");
        EXPECT_EQ(readFile("data.bin"), original);
        EXPECT_EQ(readFile("data.trv"), text);
    }
}

// A kernel path forced through TARVINEL_KERNELS that this processor cannot
// run, or one that does not exist, is refused before anything is read or
// written: one line naming it, exit 2. The processor is pretended to lack
// AVX-512 or AVX2, since the one the tests run on may have both.
TEST_F(CliTest, AForcedKernelPathThisProcessorCannotRunIsRefused) {
    using test::PretendedProcessor;
    using Lacking = PretendedProcessor::Lacking;
    // One forced setting: nullopt leaves TARVINEL_KERNELS unset and an empty string sets it empty,
    // and both are accepted. An empty err means every command must succeed.
    struct Case {
        const char* name;
        std::optional<std::string> forced;
        Lacking lacking;
        std::string err;  // empty: the run goes on
    };
    // In the last case the rejected value is echoed with its control bytes written as \x escapes
    // rather than sent raw to the terminal.
    const Case cases[] = {
        {"unset", std::nullopt, Lacking::Avx2AndAvx512, ""},
        {"empty", "", Lacking::Avx2AndAvx512, ""},
        {"avx2 without AVX-512", "avx2", Lacking::Avx512, ""},
        {"avx512 without AVX-512", "avx512", Lacking::Avx512,
         "tarvinel-cli: TARVINEL_KERNELS=avx512: this processor cannot run that kernel path\n"},
        {"avx2 without AVX2", "avx2", Lacking::Avx2AndAvx512,
         "tarvinel-cli: TARVINEL_KERNELS=avx2: this processor cannot run that kernel path\n"},
        {"unknown", "neon", Lacking::Avx512,
         "tarvinel-cli: TARVINEL_KERNELS=neon: no such kernel path (scalar, avx2 or avx512)\n"},
        {"escape sequence", "\x1b]0;x\x07", Lacking::Avx512,
         "tarvinel-cli: TARVINEL_KERNELS=\\x1b]0;x\\x07: no such kernel path (scalar, avx2 or avx512)\n"},
    };
    // The input and its text are made once, before any processor or kernel setting applies, and
    // are checked unchanged after all cases.
    const std::string original = randomBytes(5000);
    writeFile("data.bin", original);
    ASSERT_EQ(runTool({"encode", "-o", "data.trv", "data.bin"}).status, 0);
    const std::string text = readFile("data.trv");
    // PretendedProcessor and ForcedKernels are built per case and destroyed at the end of its
    // iteration, so each case sets its own processor and variable.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PretendedProcessor processor(c.lacking);
        const test::ForcedKernels forced(c.forced);
        const std::vector<std::vector<std::string>> runs{
            {"encode", "-o", "out.trv", "data.bin"}, {"decode", "-c", "data.trv"}, {"info", "data.trv"}};
        // After a successful run out.trv is removed so later refused runs see only the two inputs;
        // a refused run must exit 2 with nothing on standard output or the data stream and no new
        // file.
        for (const auto& arguments : runs) {
            SCOPED_TRACE(arguments.front());
            const CliRun run = runTool(arguments);
            EXPECT_EQ(run.err, c.err);
            if (c.err.empty()) {
                EXPECT_EQ(run.status, 0);
                ::unlink("out.trv");
                continue;
            }
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.data, "");
            EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"data.bin", "data.trv"}));
        }
    }
    // After every case, both inputs are still byte for byte what they were.
    EXPECT_EQ(readFile("data.bin"), original);
    EXPECT_EQ(readFile("data.trv"), text);
}

}  // namespace
}  // namespace tarvinel::cli::testing
