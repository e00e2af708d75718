// Two tarvinel-cli runs at once in the same folder, on different files: each
// writes its own temporary and renames it onto its own output, so both
// outputs come out whole and right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_process.hpp"
#include "named_cases.hpp"
#include "tarvinel/codec.hpp"
#include "test_data.hpp"
#include "test_files.hpp"

namespace tarvinel::test {
namespace {

constexpr std::size_t kSize = 24u * 1024 * 1024;

struct ConcurrentCase {
    const char* name;
    const char* method;
};

using test::PrintTo;

class ConcurrentRunTest : public ::testing::TestWithParam<ConcurrentCase> {};

TEST_P(ConcurrentRunTest, BothOutputsAreRight) {
    const std::string method = GetParam().method;
    TempFolder folder;
    const std::string a = randomBytes(kSize, 1);
    const std::string b = randomBytes(kSize + 5, 2);
    writeFile(folder / "a.bin", a);
    writeFile(folder / "b.bin", b);

    {
        RunningCli first({"encode", "-m", method, folder / "a.bin"});
        RunningCli second({"encode", "-m", method, folder / "b.bin"});
        EXPECT_EQ(first.wait().exitCode, 0) << first.wait().err;
        EXPECT_EQ(second.wait().exitCode, 0) << second.wait().err;
    }
    {
        RunningCli first({"decode", "-o", folder / "a.out", folder / "a.trv"});
        RunningCli second({"decode", "-o", folder / "b.out", folder / "b.trv"});
        EXPECT_EQ(first.wait().exitCode, 0) << first.wait().err;
        EXPECT_EQ(second.wait().exitCode, 0) << second.wait().err;
    }

    EXPECT_TRUE(readFile(folder / "a.out") == a) << "a.out is not a.bin";
    EXPECT_TRUE(readFile(folder / "b.out") == b) << "b.out is not b.bin";
    // Each text carries its own name and size: neither run wrote the other's.
    EXPECT_EQ(readEnvelope(folder / "a.trv").name, "a.bin");
    EXPECT_EQ(readEnvelope(folder / "b.trv").byteCountText, std::to_string(kSize + 5));
    const Snapshot files = snapshot(folder.path());
    EXPECT_EQ(files.size(), 6u) << "a temporary or another file was left";
}

INSTANTIATE_TEST_SUITE_P(Methods, ConcurrentRunTest,
                         ::testing::Values(ConcurrentCase{"method_20", "2.0"}, ConcurrentCase{"method_12", "1.2"}),
                         test::byName);

}  // namespace
}  // namespace tarvinel::test
