// The mode of a new output: its input's, less execution and the umask, so
// that the text of a private file is private, and so is what a private
// text decodes to. A replaced output keeps its own mode; an input with no
// mode of its own (standard input) gives what any new file gets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli_test_support.hpp"
#include "named_cases.hpp"

namespace tarvinel::cli::testing {
namespace {

mode_t modeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) ADD_FAILURE() << "no " << path;
    return st.st_mode & 07777;
}

// A text of "data" at mail.trv, with the mode given; "data" itself gone.
void makeText(mode_t mode) {
    writeFile("data", "the decoded bytes\n");
    ASSERT_EQ(runTool({"encode", "-o", "mail.trv", "data"}).status, 0);
    ASSERT_EQ(::chmod("mail.trv", mode), 0);
    ASSERT_EQ(::unlink("data"), 0);
}

struct ModeCase {
    std::string name;
    bool decode;
    mode_t input;
    mode_t umask;
};

std::vector<ModeCase> modeCases() {
    std::vector<ModeCase> cases;
    for (const bool decode : {false, true}) {
        for (const mode_t input : {0600, 0640, 0644, 0755}) {
            for (const mode_t umask : {022, 077}) {
                char name[48];
                std::snprintf(name, sizeof name, "%s_%04o_umask_%03o", decode ? "decode" : "encode", input, umask);
                cases.push_back({name, decode, input, umask});
            }
        }
    }
    return cases;
}

using test::PrintTo;

class NewOutputModeTest : public CliTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(NewOutputModeTest, IsTheInputsLessExecutionAndTheUmask) {
    const ModeCase& c = GetParam();
    std::string output;
    if (c.decode) {
        makeText(c.input);
        const test::UmaskGuard umask(c.umask);
        const CliRun run = runTool({"decode", "mail.trv"});
        ASSERT_EQ(run.status, 0) << run.err;
        output = "data";
    } else {
        writeFile("key", "a private key\n", c.input);
        const test::UmaskGuard umask(c.umask);
        const CliRun run = runTool({"encode", "key"});
        ASSERT_EQ(run.status, 0) << run.err;
        output = "key.trv";
    }
    EXPECT_EQ(modeOf(output), c.input & 0666 & ~c.umask);
}

INSTANTIATE_TEST_SUITE_P(Modes, NewOutputModeTest, ::testing::ValuesIn(modeCases()), test::byName);

using OutputModeTest = CliTest;

TEST_F(OutputModeTest, AReplacedOutputKeepsItsOwnMode) {
    const test::UmaskGuard umask(022);
    writeFile("key", "a private key\n", 0600);
    writeFile("key.trv", "an older text\n", 0664);
    ASSERT_EQ(runTool({"encode", "-f", "key"}).status, 0);
    EXPECT_EQ(modeOf("key.trv"), 0664u);

    makeText(0600);
    writeFile("data", "older bytes\n", 0644);
    ASSERT_EQ(runTool({"decode", "-f", "mail.trv"}).status, 0);
    EXPECT_EQ(readFile("data"), "the decoded bytes\n");
    EXPECT_EQ(modeOf("data"), 0644u);
}

// What comes through standard input has no mode: its copy's private one
// must not make the output private, nor anything else.
TEST_F(OutputModeTest, StandardInputGivesTheModeOfAnyNewFile) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        const test::UmaskGuard umask(mask);
        RunOptions options;
        options.standardInput = "bytes from a pipe\n";
        ASSERT_EQ(runTool({"encode", "--name", "piped", "-o", "piped.trv", "-"}, options).status, 0);
        EXPECT_EQ(modeOf("piped.trv"), 0666 & ~mask);
        options.standardInput = readFile("piped.trv");
        ASSERT_EQ(runTool({"decode", "-o", "piped", "-"}, options).status, 0);
        EXPECT_EQ(modeOf("piped"), 0666 & ~mask);
        ::unlink("piped.trv");
        ::unlink("piped");
    }
}

}  // namespace
}  // namespace tarvinel::cli::testing
