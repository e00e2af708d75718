// Drives tarvinel-cli in process: streams in memory, data output captured
// through a real descriptor, every test in a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "test_data.hpp"
#include "test_files.hpp"

namespace tarvinel::cli::testing {

struct CliRun {
    int status = -1;
    std::string out;   // text stream (help, version, info)
    std::string err;   // error lines and progress
    std::string data;  // what went to the data descriptor (OUTPUT "-")
};

struct RunOptions {
    std::string standardInput;
    bool errIsTerminal = false;
    std::int64_t progressMinBytes = std::int64_t{16} << 20;
    int dataFd = -1;              // when set, data goes here instead of being captured
    std::ostream* out = nullptr;  // when set, text goes here instead of being captured
    bool (*interrupted)() = nullptr;
    std::int64_t spoolLimit = 0;  // 0: the program's own
    bool dataIsTerminal = false;
    int inFd = -1;  // when set, standard input is read from here
};

CliRun runTool(const std::vector<std::string>& arguments, const RunOptions& options = {});

// A command line as a trace shows it: the arguments joined by blanks.
std::string shown(const std::vector<std::string>& arguments);

// The helpers every test program shares.
using test::crlfLines;
using test::folderEntries;
using test::joinLines;
using test::randomBytes;
using test::readFile;
using test::writeFile;

// Each test runs in its own empty temporary folder as the current folder,
// so that relative paths and default output names stay inside it.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `bytes` to `input` and encodes it with extra arguments into
    // `output`, replacing it; the run must succeed.
    void encodeOk(const std::string& input, const std::string& bytes, const std::vector<std::string>& extra,
                  const std::string& output);

private:
    std::filesystem::path previous_;
    test::TempFolder folder_;
};

}  // namespace tarvinel::cli::testing
