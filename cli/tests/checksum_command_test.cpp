// --checksum on the command line: encode writes the line, decode and info
// verify it, and an altered text is refused without leaving output behind.
#include <string>
#include <vector>

#include "cli_test_support.hpp"

namespace tarvinel::cli::testing {
namespace {

namespace fs = std::filesystem;

class ChecksumCommandTest : public CliTest {
protected:
    // The same input bytes for every encode of a test, so two texts differ only by their options.
    std::string original_ = randomBytes(3000, 11);

    // Removes the input, so the folder holds only the text, and returns the text's lines split at
    // CRLF.
    std::vector<std::string> encoded(const std::vector<std::string>& options) {
        encodeOk("data.bin", original_, options, "data.trv");
        fs::remove("data.bin");
        return crlfLines(readFile("data.trv"));
    }
};

TEST_F(ChecksumCommandTest, EncodeAddsTheLineOnlyWhenAsked) {
    const auto plain = encoded({});
    const auto withLine = encoded({"--checksum"});
    // Exactly one extra line, with every other line unchanged, shows the checksum is appended last
    // and alters nothing before it.
    ASSERT_EQ(withLine.size(), plain.size() + 1);
    EXPECT_EQ(std::vector<std::string>(withLine.begin(), withLine.end() - 1), plain);
    // rfind at position 0 returns 0 only when the line starts with the prefix.
    EXPECT_EQ(withLine.back().rfind("*** SHA256 ", 0), 0u) << withLine.back();
}

TEST_F(ChecksumCommandTest, DecodeAndInfoVerifyIt) {
    // Both methods are checked, since each must carry and verify the line.
    for (const std::string method : {"2.0", "1.2"}) {
        SCOPED_TRACE(method);
        encoded({"--checksum", "-m", method});
        const CliRun decode = runTool({"decode", "-o", "back.bin", "data.trv"});
        ASSERT_EQ(decode.status, 0) << decode.err;
        EXPECT_EQ(readFile("back.bin"), original_);
        // Removed because the next round decodes to the same name, and decode refuses an existing
        // output without -f.
        fs::remove("back.bin");

        const CliRun info = runTool({"info", "data.trv"});
        ASSERT_EQ(info.status, 0) << info.err;
        // Both lines are matched together, so the checksum verdict must come directly before the
        // status.
        EXPECT_NE(info.out.find("\nchecksum: ok\nstatus: ok\n"), std::string::npos) << info.out;
    }
}

TEST_F(ChecksumCommandTest, AnAlteredTextFailsAndLeavesNoOutput) {
    auto lines = encoded({"--checksum", "-m", "1.2"});
    // Another character of the alphabet: only the checksum can tell.
    lines[3][10] = lines[3][10] == 'k' ? 'j' : 'k';
    writeFile("data.trv", joinLines(lines));

    const CliRun decode = runTool({"decode", "-o", "back.bin", "data.trv"});
    EXPECT_EQ(decode.status, 1);
    EXPECT_EQ(decode.err, "tarvinel-cli: data.trv: checksum mismatch: the text was altered\n");
    // The refused decode leaves no partial output behind.
    EXPECT_FALSE(fs::exists("back.bin"));

    const CliRun info = runTool({"info", "data.trv"});
    // info still reports the text, with the mismatch given as its status.
    EXPECT_NE(info.out.find("\nchecksum: mismatch\nstatus: damaged: checksum mismatch"), std::string::npos) << info.out;
}

}  // namespace
}  // namespace tarvinel::cli::testing
