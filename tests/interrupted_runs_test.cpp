// tarvinel-cli stopped in the middle of encoding or decoding a large file,
// once its temporary output has started to fill: the output path holds its
// old content, or nothing when there was none; the input is unchanged.
// Killed (SIGKILL), a process cannot clean up, so its temporary may remain;
// it must lie in the output's folder under the codec's temporary name
// (".NAME.XXXXXX"), never anywhere else. Interrupted (Ctrl-C, SIGTERM,
// SIGHUP), it removes its temporary and ends by the same signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "child_process.hpp"
#include "tarvinel/codec.hpp"
#include "temp_folder.hpp"

namespace tarvinel::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLargeInput = 128u * 1024 * 1024;

struct KillCase {
    const char* name;
    bool decode;
    bool existingOutput;
    int signal = SIGKILL;
};

std::string caseName(const ::testing::TestParamInfo<KillCase>& info) { return info.param.name; }

// ".OUTPUT.XXXXXX": the codec's temporary for OUTPUT.
bool isTemporaryOf(const std::string& name, const std::string& output) {
    const std::string prefix = "." + output + ".";
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// The first temporary of `output` in `folder` that holds bytes, or "".
std::string filledTemporary(const std::string& folder, const std::string& output) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        std::error_code ec;
        if (name.starts_with("." + output + ".") && entry.file_size(ec) > 0 && !ec) return name;
    }
    return {};
}

class InterruptedRunTest : public ::testing::TestWithParam<KillCase> {
protected:
    static void SetUpTestSuite() {
        bytes_ = new std::string(pseudoRandomBytes(kLargeInput, 99));
    }
    static void TearDownTestSuite() {
        delete bytes_;
        bytes_ = nullptr;
    }

    static std::string* bytes_;
};

std::string* InterruptedRunTest::bytes_ = nullptr;

TEST_P(InterruptedRunTest, OutputKeepsItsOldContentAndInputIsUnchanged) {
    const KillCase& c = GetParam();
    TempFolder folder;
    writeFile(folder / "big.bin", *bytes_);
    std::string input = folder / "big.bin";
    const std::string output = c.decode ? "out.bin" : "out.trv";
    if (c.decode) {
        encodeFile(input, Destination::file(folder / "big.trv"), EncodeOptions{});
        ::unlink(input.c_str());
        input = folder / "big.trv";
    }
    const std::string inputBytes = readFile(input);
    if (c.existingOutput) writeFile(folder / output, "the old content\n");

    RunningCli run({c.decode ? "decode" : "encode", input, folder / output});
    std::string temporary;
    while (temporary.empty() && !run.finished()) temporary = filledTemporary(folder.path(), output);
    const ChildResult r = run.kill(c.signal);
    ASSERT_EQ(r.signal, c.signal) << "the run ended by itself (exit " << r.exitCode << "): " << r.err;
    ASSERT_FALSE(temporary.empty());
    if (c.signal != SIGKILL) {
        EXPECT_EQ(r.err, "tarvinel-cli: Cancelled\n");
    }

    EXPECT_EQ(readFile(input), inputBytes) << "the input changed";
    if (c.existingOutput) EXPECT_EQ(readFile(folder / output), "the old content\n");
    else EXPECT_FALSE(exists(folder / output));

    int leftovers = 0;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name == output || entry.path() == fs::path(input)) continue;
        EXPECT_TRUE(isTemporaryOf(name, output)) << "unexpected file " << name;
        ++leftovers;
    }
    EXPECT_LE(leftovers, c.signal == SIGKILL ? 1 : 0);
    RecordProperty("leftover_temporaries", leftovers);
}

INSTANTIATE_TEST_SUITE_P(Kills, InterruptedRunTest,
                         ::testing::Values(KillCase{"encode_over_existing_output", false, true},
                                           KillCase{"encode_new_output", false, false},
                                           KillCase{"decode_over_existing_output", true, true},
                                           KillCase{"decode_new_output", true, false}),
                         caseName);

INSTANTIATE_TEST_SUITE_P(Interrupts, InterruptedRunTest,
                         ::testing::Values(KillCase{"encode_sigint", false, true, SIGINT},
                                           KillCase{"encode_sigterm", false, false, SIGTERM},
                                           KillCase{"decode_sigterm", true, true, SIGTERM},
                                           KillCase{"decode_sighup", true, false, SIGHUP}),
                         caseName);

}  // namespace
}  // namespace tarvinel::testing
