/*
 * Runs runCli in process: string streams stand in for the text and error streams, and a tmpfile
 * descriptor takes the data, unless RunOptions supplies its own streams or descriptors. After the
 * run, text, errors and data are gathered into a CliRun. CliTest moves the current folder into a
 * fresh temporary one for each test and back afterwards. encodeOk builds on runTool to make a text
 * and asserts that it succeeded.
 */
#include "cli_test_support.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "run_cli.hpp"

namespace tarvinel::cli::testing {

namespace fs = std::filesystem;

namespace {

std::string readDescriptor(int fd) {
    std::string bytes;
    ::lseek(fd, 0, SEEK_SET);
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        // Both the end of the file and a read error end the capture.
        if (got <= 0) break;
        bytes.append(block, static_cast<std::size_t>(got));
    }
    return bytes;
}

}  // namespace

std::string shown(const std::vector<std::string>& arguments) {
    std::string line;
    // {"decode", "-c"} gives "decode -c": no blank before the first argument.
    for (const auto& argument : arguments) line += (line.empty() ? "" : " ") + argument;
    return line;
}

CliRun runTool(const std::vector<std::string>& arguments, const RunOptions& options) {
    std::istringstream in(options.standardInput);
    std::ostringstream out;
    std::ostringstream err;
    // The tmpfile is made even when options.dataFd is set; it then stays empty and run.data is "".
    std::FILE* data = std::tmpfile();
    if (data == nullptr) throw std::runtime_error("tmpfile failed");
    const int dataFd = options.dataFd >= 0 ? options.dataFd : ::fileno(data);
    std::ostream& text = options.out != nullptr ? *options.out : out;
    // Console holds references to in, text and err, so these locals must outlive runCli, as they
    // do here.
    Console console{in, text, err, dataFd, options.errIsTerminal, options.progressMinBytes, options.interrupted};
    console.spoolLimit = options.spoolLimit;
    console.dataIsTerminal = options.dataIsTerminal;
    console.inFd = options.inFd;

    std::vector<const char*> argv{"tarvinel-cli"};
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    // argv ends with a null pointer as main() receives it; argc, passed below, does not count it.
    argv.push_back(nullptr);

    CliRun run;
    run.status = runCli(static_cast<int>(argv.size() - 1), argv.data(), console);
    run.out = out.str();
    run.err = err.str();
    run.data = readDescriptor(::fileno(data));
    std::fclose(data);
    return run;
}

void CliTest::SetUp() {
    previous_ = fs::current_path();
    // The previous folder is kept so that TearDown can return to it.
    fs::current_path(folder_.path());
}

void CliTest::TearDown() { fs::current_path(previous_); }

void CliTest::encodeOk(const std::string& input, const std::string& bytes, const std::vector<std::string>& extra,
                       const std::string& output) {
    writeFile(input, bytes);
    std::vector<std::string> arguments{"encode"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    // -f comes after the extra options, so encodeOk can always replace an existing output.
    arguments.insert(arguments.end(), {"-f", "-o", output, input});
    const CliRun run = runTool(arguments);
    // ASSERT in a void helper returns from the helper only; the calling test goes on unless it
    // checks for a fatal failure.
    ASSERT_EQ(run.status, 0) << run.err;
}

}  // namespace tarvinel::cli::testing
