// tarvinel-cli page: the offline page this program was built with, written
// as every output is. TARVINEL_BUILT_PAGE is the page the build made, when
// it made one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_test_support.hpp"
#include "named_cases.hpp"

namespace tarvinel::cli::testing {
namespace {

#ifdef TARVINEL_BUILT_PAGE

using PageCommandTest = CliTest;

// Reads the page the build produced, then checks that both outputs give exactly those bytes: -o
// writes a named file and -c sends it to the data stream, which the harness captures as run.data.
// The size floor rejects an empty or stub page before any comparison.
TEST_F(PageCommandTest, WritesThePageBuiltWithItByteForByte) {
    const std::string built = readFile(TARVINEL_BUILT_PAGE);
    ASSERT_GT(built.size(), 1000u);

    const CliRun named = runTool({"page", "-o", "tarvinel.html"});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(readFile("tarvinel.html"), built);

    const CliRun piped = runTool({"page", "-c"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.data, built);
}

// Without -f an existing target is refused with status 1, its content kept and no other file left
// beside it; with -f the same command replaces it with the built page.
TEST_F(PageCommandTest, ReplacesAnExistingFileOnlyWithForce) {
    writeFile("tarvinel.html", "a page of my own\n");
    const CliRun refused = runTool({"page", "-o", "tarvinel.html"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("tarvinel.html exists; use -f"), std::string::npos) << refused.err;
    EXPECT_EQ(readFile("tarvinel.html"), "a page of my own\n");
    EXPECT_EQ(folderEntries("."), std::vector<std::string>{"tarvinel.html"});

    ASSERT_EQ(runTool({"page", "-f", "-o", "tarvinel.html"}).status, 0);
    EXPECT_EQ(readFile("tarvinel.html"), readFile(TARVINEL_BUILT_PAGE));
}

#else

using PageCommandTest = CliTest;

// Built without a page, the command fails with status 1 and leaves the working folder empty, so no
// partial file is created.
TEST_F(PageCommandTest, SaysThePageWasNotBuiltIntoItAndWritesNothing) {
    const CliRun run = runTool({"page", "-o", "tarvinel.html"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the offline page was not built into this program"), std::string::npos) << run.err;
    EXPECT_TRUE(folderEntries(".").empty());
}

#endif

// One usage error of page: the arguments and a fragment that standard error must contain.
struct PageUsageCase {
    std::string name;
    std::vector<std::string> arguments;
    std::string message;
};

std::vector<PageUsageCase> pageUsageCases() {
    return {
        {"no_output_named", {"page"}, "page needs -o FILE or -c"},
        {"an_operand", {"page", "-o", "p.html", "extra"}, "extra operand 'extra'"},
        {"an_operand_after_end_of_options", {"page", "-o", "p.html", "--", "-x"}, "extra operand '-x'"},
        {"both_outputs", {"page", "-o", "p.html", "-c"}, "-o and -c cannot be used together"},
        {"an_input_option", {"page", "-o", "p.html", "-w", "3"}, "invalid option -- 'w'"},
    };
}

using test::PrintTo;

class PageUsageTest : public CliTest, public ::testing::WithParamInterface<PageUsageCase> {};

// Each case must exit 2, write nothing to the data stream and create no file; the message is
// matched as a substring, so the prefix and help hint around it are not pinned here.
TEST_P(PageUsageTest, IsRefusedAndWritesNothing) {
    const PageUsageCase& c = GetParam();
    const CliRun run = runTool(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.data.empty());
    EXPECT_TRUE(folderEntries(".").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PageUsageTest, ::testing::ValuesIn(pageUsageCases()), test::byName);

}  // namespace
}  // namespace tarvinel::cli::testing
