// Disk full while the output is written: the system's own reason on the
// command line ("File too large", "No space left on device") and "Disk full"
// from the codec routines the window calls; the existing output byte for
// byte as it was, no temporary file left, the input as it was. Produced for real: a file-size limit on the child
// process (writes past it fail with EFBIG), and a small tmpfs that fills up (ENOSPC). The command line runs under the
// limit as a shell's `ulimit -f` leaves it, SIGXFSZ at its default action: it must not end the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.hpp"
#include "named_cases.hpp"
#include "tarvinel/codec.hpp"
#include "test_data.hpp"
#include "test_files.hpp"

namespace tarvinel::test {
namespace {

namespace fs = std::filesystem;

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
    if (c.method == Method::V20)
        Codificar20(folder / "data.bin", text, 4);
    else
        Codificar12(folder / "data.bin", text);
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

// A small tmpfs mounted for one test (root only), unmounted at its end.
class SmallMount {
public:
    explicit SmallMount(const char* options)
        : mounted_(::mount("tarvinel-small", point_.path().c_str(), "tmpfs", 0, options) == 0) {}
    ~SmallMount() {
        if (mounted_) ::umount2(point_.path().c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const TempFolder& folder() const { return point_; }
    bool makeReadOnly() const {
        return ::mount(nullptr, point_.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    TempFolder point_;
    bool mounted_;
};

// Several inputs in a full folder: each default output is named with its
// folder, as the user named the input, and each fails alone.
TEST(DiskFullManyInputsTest, EachDefaultOutputIsNamedWithItsFolder) {
    SmallMount full("size=64k");
    if (!full.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    writeFile(full.folder() / "small.bin", randomBytes(1000, 3));
    writeFile(full.folder() / "other.bin", randomBytes(1000, 4));
    // What is left of the file system, filled.
    const int filler = ::open((full.folder() / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'x');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ::close(filler);
    const Snapshot before = snapshot(full.folder().path());
    ChildSetup inParent;
    inParent.workingFolder = fs::path(full.folder().path()).parent_path();
    const std::string shown = fs::path(full.folder().path()).filename().string();

    const ChildResult r = runCli({"encode", shown + "/small.bin", shown + "/other.bin"}, inParent);

    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "tarvinel-cli: " + shown +
                         "/small.trv: No space left on device\n"
                         "tarvinel-cli: " +
                         shown + "/other.trv: No space left on device\n");
    EXPECT_EQ(snapshot(full.folder().path()), before);
}

// A read-only file system says so, whatever is at the output.
TEST(ReadOnlyMountTest, TheSystemsReasonIsGiven) {
    SmallMount sealed("size=1m");
    if (!sealed.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    writeFile(sealed.folder() / "data.bin", "some bytes\n");
    writeFile(sealed.folder() / "old.trv", "the old text\n");
    ASSERT_TRUE(sealed.makeReadOnly());
    const Snapshot before = snapshot(sealed.folder().path());
    ChildSetup inFolder;
    inFolder.workingFolder = sealed.folder().path();
    struct Case {
        std::vector<std::string> args;
        std::string output;
    };
    const std::vector<Case> cases{
        {{"encode", "data.bin"}, "data.trv"},
        {{"encode", "-f", "-o", "old.trv", "data.bin"}, "old.trv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const ChildResult r = runCli(c.args, inFolder);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_EQ(r.err, "tarvinel-cli: " + c.output + ": Read-only file system\n");
    }
    EXPECT_EQ(snapshot(sealed.folder().path()), before);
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
