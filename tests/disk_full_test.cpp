// Disk full while the output is written: the system's own reason on the
// command line ("File too large", "No space left on device") and "Disk full"
// from the codec routines the window calls; the existing output byte for
// byte as it was, no temporary file left, the input as it was. Produced for real: a file-size limit on the child process (writes past
// it fail with EFBIG), and a small tmpfs that fills up (ENOSPC). The
// command line runs under the limit as a shell's `ulimit -f` leaves it,
// SIGXFSZ at its default action: it must not end the run.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <string>
#include <vector>

#include "cli_process.hpp"
#include "named_cases.hpp"
#include "tarvinel/codec.hpp"
#include "test_data.hpp"
#include "test_files.hpp"

namespace tarvinel::test {
namespace {

constexpr std::size_t kInputSize = 300 * 1024;
constexpr off_t kWriteLimit = 64 * 1024;

struct DiskFullCase {
    const char* name;
    bool decode;
    Method method;
    bool existingOutput;
};

using test::PrintTo;

// Input file for the run: plain bytes to encode, or their encoded text.
std::string prepareInput(const TempFolder& folder, const DiskFullCase& c) {
    writeFile(folder / "data.bin", randomBytes(kInputSize, 11));
    if (!c.decode) return folder / "data.bin";
    const std::string text = folder / "data.trv";
    if (c.method == Method::V20) Codificar20(folder / "data.bin", text, 4);
    else Codificar12(folder / "data.bin", text);
    return text;
}

std::vector<std::string> command(const DiskFullCase& c, const std::string& input, const std::string& output) {
    std::vector<std::string> args{c.decode ? "decode" : "encode", "-m", c.method == Method::V20 ? "2.0" : "1.2"};
    args.insert(args.end(), {"-f", "-o", output, input});
    return args;
}

class DiskFullTest : public ::testing::TestWithParam<DiskFullCase> {};

TEST_P(DiskFullTest, FileSizeLimitLeavesEverythingAsItWas) {
    const DiskFullCase& c = GetParam();
    TempFolder folder;
    const std::string input = prepareInput(folder, c);
    if (c.existingOutput) writeFile(folder / "out", "the old output\n");
    const Snapshot before = snapshot(folder.path());

    ChildSetup limited;
    limited.fileSizeLimit = kWriteLimit;
    limited.ignoreFileSizeSignal = false;
    const ChildResult r = runCli(command(c, input, folder / "out"), limited);

    EXPECT_EQ(r.exitCode, 1) << "ended by signal " << r.signal << ": " << r.err;
    EXPECT_EQ(r.err, "tarvinel-cli: " + (folder / "out") + ": File too large\n");
    EXPECT_EQ(snapshot(folder.path()), before) << "a file was left, changed or removed";
}

TEST_P(DiskFullTest, FullFileSystemLeavesEverythingAsItWas) {
    const DiskFullCase& c = GetParam();
    TempFolder folder;
    TempFolder mountPoint;
    if (::mount("tarvinel-full", mountPoint.path().c_str(), "tmpfs", 0, "size=128k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint.path()};

    const std::string input = prepareInput(folder, c);
    if (c.existingOutput) writeFile(mountPoint / "out", "the old output\n");
    const Snapshot inputsBefore = snapshot(folder.path());
    const Snapshot outputsBefore = snapshot(mountPoint.path());

    const ChildResult r = runCli(command(c, input, mountPoint / "out"));

    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "tarvinel-cli: " + (mountPoint / "out") + ": No space left on device\n");
    EXPECT_EQ(snapshot(folder.path()), inputsBefore) << "the input folder changed";
    EXPECT_EQ(snapshot(mountPoint.path()), outputsBefore) << "a file was left, changed or removed";
}

// The codec itself, without the command line: the same outcome through the
// routines the window calls.
TEST(DiskFullCodecTest, EncoderUnderFileSizeLimitThrowsDiskFullAndLeavesNothing) {
    TempFolder folder;
    writeFile(folder / "data.bin", randomBytes(kInputSize, 12));
    writeFile(folder / "data.trv", "the old text\n");
    const Snapshot before = snapshot(folder.path());

    ChildSetup limited;
    limited.fileSizeLimit = kWriteLimit;
    const ChildResult r = runForked(
        [&] {
            try {
                Codificar20(folder / "data.bin", folder / "data.trv", 4);
            } catch (const EInOutError& e) {
                std::fprintf(stderr, "%d %s", static_cast<int>(e.code()), e.what());
                return e.code() == ErrorCode::DiskFull ? 0 : 1;
            }
            return 2;
        },
        limited);

    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "101 Disk full");
    EXPECT_EQ(snapshot(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Runs, DiskFullTest,
                         ::testing::Values(DiskFullCase{"encode_20_existing_output", false, Method::V20, true},
                                           DiskFullCase{"encode_20_new_output", false, Method::V20, false},
                                           DiskFullCase{"encode_12_existing_output", false, Method::V12, true},
                                           DiskFullCase{"decode_20_existing_output", true, Method::V20, true},
                                           DiskFullCase{"decode_20_new_output", true, Method::V20, false},
                                           DiskFullCase{"decode_12_existing_output", true, Method::V12, true}),
                         test::byName);

}  // namespace
}  // namespace tarvinel::test
