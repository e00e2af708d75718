#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <tarvinel/version.hpp>

#include "cli_test_support.hpp"

namespace tarvinel::cli::testing {
namespace {

const std::string kVersionLine = "tarvinel-cli " + std::string{kVersion} + "\n";

TEST_F(CliTest, HelpIsPrintedForTheProgramAndEveryCommand) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases{
        {{"--help"}, {"encode", "decode", "info", "--version"}},
        {{"-h"}, {"encode", "decode", "info"}},
        {{"encode", "--help"}, {"--method", "--width", "--name", "INPUT", "OUTPUT", "--version"}},
        {{"decode", "--help"}, {"--method", "--width", "--bytes", "--lenient", "--force", "OUTPUT"}},
        {{"info", "--help"}, {"INPUT", "--version"}},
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

TEST_F(CliTest, VersionIsPrintedForTheProgramAndEveryCommand) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--version"}, std::vector<std::string>{"encode", "--version"},
          std::vector<std::string>{"decode", "--version"},
          std::vector<std::string>{"info", "--version"}}) {
        SCOPED_TRACE(arguments.front());
        const CliRun run = runTool(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, kVersionLine);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(CliTest, ExitStatusTable) {
    writeFile("data.bin", sampleBytes(100));
    ASSERT_EQ(runTool({"encode", "data.bin", "good.trv"}).status, 0);
    writeFile("plain.txt", "no envelope\r\n");

    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    const std::vector<Case> cases{
        // Success.
        {{"encode", "data.bin", "out.trv"}, 0},
        {{"decode", "good.trv", "out.bin"}, 0},
        {{"info", "good.trv"}, 0},
        // Failures of the run.
        {{"encode", "missing.bin"}, 1},
        {{"decode", "missing.trv", "out.bin"}, 1},
        {{"decode", "plain.txt", "out.bin"}, 1},
        {{"decode", "good.trv"}, 1},  // data.bin exists
        {{"info", "missing.trv"}, 1},
        {{"info", "plain.txt"}, 1},
        // Wrong usage.
        {{}, 2},
        {{"compress", "data.bin"}, 2},
        {{"encode"}, 2},
        {{"encode", "data.bin", "a.trv", "b.trv"}, 2},
        {{"encode", "-m", "3.0", "data.bin"}, 2},
        {{"encode", "-w", "four", "data.bin"}, 2},
        {{"encode", "--bogus", "data.bin"}, 2},
        {{"encode", "-"}, 2},
        {{"decode", "-n", "abc", "good.trv"}, 2},
        {{"decode", "--bytes=-5", "good.trv"}, 2},
        {{"decode", "-m", "2", "good.trv"}, 2},
        {{"info"}, 2},
        {{"info", "a.trv", "b.trv"}, 2},
    };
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

TEST_F(CliTest, AFailedWriteToStandardOutputIsNamed) {
    writeFile("data.bin", sampleBytes(1000));
    ASSERT_EQ(runTool({"encode", "data.bin", "data.trv"}).status, 0);
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    RunOptions toFullDevice;
    toFullDevice.dataFd = full;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"encode", "data.bin", "-"},
          std::vector<std::string>{"decode", "data.trv", "-"}}) {
        SCOPED_TRACE(arguments.front());
        const CliRun run = runTool(arguments, toFullDevice);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "tarvinel-cli: standard output: Disk full\n");
    }
    ::close(full);
}

TEST_F(CliTest, UsageErrorsWriteNothing) {
    writeFile("data.bin", sampleBytes(10));
    const CliRun run = runTool({"encode", "-m", "3.0", "data.bin"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"data.bin"});
}

TEST_F(CliTest, ProgressIsDrawnOnlyOnATerminal) {
    const std::string original = sampleBytes(300000);
    writeFile("data.bin", original);

    RunOptions terminal;
    terminal.errIsTerminal = true;
    terminal.progressMinBytes = 0;
    const CliRun drawn = runTool({"encode", "data.bin", "drawn.trv"}, terminal);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_NE(drawn.err.find("encoding data.bin ["), std::string::npos) << drawn.err;
    EXPECT_TRUE(drawn.err.ends_with("100%\n")) << drawn.err;

    RunOptions notTerminal = terminal;
    notTerminal.errIsTerminal = false;
    const CliRun quiet = runTool({"encode", "data.bin", "quiet.trv"}, notTerminal);
    ASSERT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(readFile("drawn.trv"), readFile("quiet.trv"));

    const CliRun decoded = runTool({"decode", "drawn.trv", "-"}, terminal);
    ASSERT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.data, original) << "the bar never mixes with the data";
    EXPECT_NE(decoded.err.find("decoding drawn.trv ["), std::string::npos);
}

TEST_F(CliTest, AFailureAfterTheBarStartsOnItsOwnLine) {
    writeFile("data.bin", sampleBytes(300000));
    ASSERT_EQ(runTool({"encode", "data.bin", "data.trv"}).status, 0);
    auto lines = splitLines(readFile("data.trv"));
    lines[lines.size() - 3][0] = ' ';
    writeFile("data.trv", joinLines(lines));

    RunOptions terminal;
    terminal.errIsTerminal = true;
    terminal.progressMinBytes = 0;
    const CliRun run = runTool({"decode", "data.trv", "back.bin"}, terminal);
    EXPECT_EQ(run.status, 1);
    const auto lastLineStart = run.err.rfind('\n', run.err.size() - 2);
    ASSERT_NE(lastLineStart, std::string::npos) << run.err;
    EXPECT_EQ(run.err.substr(lastLineStart + 1).rfind("tarvinel-cli: data.trv: Line ", 0), 0u)
        << run.err;
}

TEST_F(CliTest, AnInterruptedRunWritesNothing) {
    const std::string original = sampleBytes(5000);
    writeFile("data.bin", original);
    ASSERT_EQ(runTool({"encode", "data.bin", "data.trv"}).status, 0);
    const std::string text = readFile("data.trv");
    writeFile("old.out", "the old content");

    RunOptions interrupted;
    interrupted.interrupted = [] { return true; };
    const std::vector<std::vector<std::string>> runs{
        {"encode", "data.bin", "old.out"}, {"encode", "data.bin", "new.out"},
        {"decode", "data.trv", "old.out"}, {"decode", "data.trv", "new.out"},
        {"decode", "data.trv", "-"},
    };
    for (const auto& arguments : runs) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const CliRun run = runTool(arguments, interrupted);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "tarvinel-cli: Cancelled\n");
        EXPECT_EQ(run.data, "");
        EXPECT_EQ(folderEntries(), (std::vector<std::string>{"data.bin", "data.trv", "old.out"}));
        EXPECT_EQ(readFile("old.out"), "the old content");
        EXPECT_EQ(readFile("data.bin"), original);
        EXPECT_EQ(readFile("data.trv"), text);
    }
}

}  // namespace
}  // namespace tarvinel::cli::testing
