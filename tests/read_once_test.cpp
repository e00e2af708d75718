// A decode from the command line reads its text once: the method comes from
// the header's form and the footer confirms it as the decode reaches it.
// The bytes a run read are counted by the kernel (/proc/self/io counts the
// reads of the children this process has waited for), so the test sees a
// second pass over the text, however fast the machine.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cli_process.hpp"
#include "named_cases.hpp"
#include "test_data.hpp"
#include "test_files.hpp"

namespace tarvinel::test {
namespace {

std::int64_t sizeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_size;
}

struct ReadOnceCase {
    const char* name;
    std::vector<std::string> encodeOptions;
};

using test::PrintTo;

class ReadOnceTest : public ::testing::TestWithParam<ReadOnceCase> {};

TEST_P(ReadOnceTest, DecodeReadsTheTextOnce) {
    TempFolder folder;
    const std::string bytes = randomBytes(6u * 1024 * 1024, 9);
    writeFile(folder / "data.bin", bytes);
    std::vector<std::string> encode{"encode"};
    encode.insert(encode.end(), GetParam().encodeOptions.begin(), GetParam().encodeOptions.end());
    encode.push_back(folder / "data.bin");
    ASSERT_EQ(runCli(encode).exitCode, 0);
    const std::int64_t textSize = sizeOf(folder / "data.trv");

    const std::int64_t before = bytesReadSoFar();
    const ChildResult run = runCli({"decode", "-o", folder / "back.bin", folder / "data.trv"});
    const std::int64_t read = bytesReadSoFar() - before;
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(readFile(folder / "back.bin") == bytes);
    // The header's block may be read again, and the program loads its
    // libraries; a second pass would read the whole text again.
    EXPECT_LT(read, textSize + 2 * 1024 * 1024) << "text of " << textSize << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadOnceTest,
                         ::testing::Values(ReadOnceCase{"Method20", {}}, ReadOnceCase{"Method20Width1", {"-w", "1"}},
                                           ReadOnceCase{"Method12", {"-m", "1.2"}},
                                           ReadOnceCase{"Method20WithChecksum", {"--checksum"}}),
                         test::byName);

}  // namespace
}  // namespace tarvinel::test
