// tarvinel-cli stopped in the middle of encoding or decoding a large file,
// once its temporary output has started to fill: the output path holds its
// old content, or nothing when there was none; the input is unchanged.
// Killed (SIGKILL), a process cannot clean up: the temporary of an output
// that replaces a file may remain, in the output's folder under the codec's
// temporary name (".NAME.XXXXXX"), never anywhere else; a new output fills
// a file with no name, which leaves nothing. Interrupted (Ctrl-C, SIGTERM,
// SIGHUP), it removes its temporary and ends by the same signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "atomic_output.hpp"
#include "cli_process.hpp"
#include "named_cases.hpp"
#include "program.hpp"
#include "tarvinel/codec.hpp"
#include "test_data.hpp"
#include "test_files.hpp"

namespace tarvinel::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLargeInput = 128u * 1024 * 1024;

struct KillCase {
    const char* name;
    bool decode;
    bool existingOutput;
    int signal = SIGKILL;
    // A second signal right after the first, before the run can stop by
    // itself: the process ends at once, by this one.
    int secondSignal = 0;
};

// Sends the case's signals and waits for the run's end. Two signals are
// sent to the stopped process and find it continuing, so that both arrive
// before the run goes on (pending signals come lowest number first).
ChildResult interrupt(RunningCli& run, const KillCase& c) {
    if (c.secondSignal == 0) return run.kill(c.signal);
    ::kill(run.pid(), SIGSTOP);
    ::kill(run.pid(), c.signal);
    ::kill(run.pid(), c.secondSignal);
    return run.kill(SIGCONT);
}

using test::PrintTo;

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

// A new output fills a file with no name in the folder; one that replaces
// a file fills a named temporary. Either, once it holds bytes, or "".
std::string filledOutputUnderWay(const RunningCli& run, const std::string& folder, const std::string& output) {
    const std::vector<std::string> unnamed = unnamedFilesOpenIn(run.pid(), folder, true);
    if (!unnamed.empty()) return unnamed.front();
    return filledTemporary(folder, output);
}

class InterruptedRunTest : public ::testing::TestWithParam<KillCase> {
protected:
    static void SetUpTestSuite() { bytes_ = new std::string(randomBytes(kLargeInput, 99)); }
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

    RunningCli run({c.decode ? "decode" : "encode", "-f", "-o", folder / output, input});
    std::string temporary;
    while (temporary.empty() && !run.finished()) temporary = filledOutputUnderWay(run, folder.path(), output);
    const ChildResult r = interrupt(run, c);
    const int endedBy = c.secondSignal != 0 ? c.secondSignal : c.signal;
    ASSERT_EQ(r.signal, endedBy) << "the run ended by itself (exit " << r.exitCode << "): " << r.err;
    ASSERT_FALSE(temporary.empty());
    if (c.secondSignal != 0) {
        EXPECT_EQ(r.err, "") << "the run was not ended at once";
    } else if (c.signal != SIGKILL) {
        EXPECT_EQ(r.err, "tarvinel-cli: Cancelled\n");
    }

    EXPECT_EQ(readFile(input), inputBytes) << "the input changed";
    if (c.existingOutput)
        EXPECT_EQ(readFile(folder / output), "the old content\n");
    else
        EXPECT_FALSE(exists(folder / output));

    int leftovers = 0;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name == output || entry.path() == fs::path(input)) continue;
        EXPECT_TRUE(isTemporaryOf(name, output)) << "unexpected file " << name;
        // What a killed run leaves is private to its owner, or, killed
        // between giving the temporary its final mode and the rename, has
        // the mode the output would have had: never more open than that.
        const fs::perms left = fs::status(entry.path()).permissions() & fs::perms::all;
        const fs::perms privateMode = fs::perms::owner_read | fs::perms::owner_write;
        const fs::perms finalMode = c.existingOutput ? fs::status(folder / output).permissions() & fs::perms::all
                                                     : fs::status(input).permissions() & fs::perms::all;
        EXPECT_TRUE(left == privateMode || left == finalMode) << name;
        ++leftovers;
    }
    EXPECT_LE(leftovers, c.signal == SIGKILL && c.existingOutput ? 1 : 0);
    RecordProperty("leftover_temporaries", leftovers);
}

INSTANTIATE_TEST_SUITE_P(Kills, InterruptedRunTest,
                         ::testing::Values(KillCase{"encode_over_existing_output", false, true},
                                           KillCase{"encode_new_output", false, false},
                                           KillCase{"decode_over_existing_output", true, true},
                                           KillCase{"decode_new_output", true, false}),
                         test::byName);

INSTANTIATE_TEST_SUITE_P(Interrupts, InterruptedRunTest,
                         ::testing::Values(KillCase{"encode_sigint", false, true, SIGINT},
                                           KillCase{"encode_sigterm", false, false, SIGTERM},
                                           KillCase{"decode_sigterm", true, true, SIGTERM},
                                           KillCase{"decode_sighup", true, false, SIGHUP},
                                           KillCase{"encode_sigint_then_sigterm", false, true, SIGINT, SIGTERM},
                                           KillCase{"decode_sighup_then_sigint", true, false, SIGHUP, SIGINT}),
                         test::byName);

// Every signal that ends a process unless caught, each on a run whose
// temporary holds bytes: the process ends by that very signal, with no
// temporary left and the output it was to replace as it was. The first
// signal cancels the run at its next block, which says so; SIGPIPE ends it
// at once, quietly, as it would end a process that left it alone.
class EndingSignalTest : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        inputs_ = new TempFolder;
        writeFile(*inputs_ / "big.bin", randomBytes(kLargeInput, 98));
    }
    static void TearDownTestSuite() {
        delete inputs_;
        inputs_ = nullptr;
    }

    static std::string input() { return *inputs_ / "big.bin"; }

    // Starts an encode over an existing output and returns once its
    // temporary holds bytes.
    static std::unique_ptr<RunningCli> startOnceFilling(const TempFolder& folder, const ChildSetup& setup = {}) {
        writeFile(folder / "out.trv", "the old content\n");
        auto run = std::make_unique<RunningCli>(
            std::vector<std::string>{"encode", "-f", "-o", folder / "out.trv", input()}, setup);
        while (filledTemporary(folder.path(), "out.trv").empty() && !run->finished()) {
        }
        return run;
    }

    static TempFolder* inputs_;
};

TempFolder* EndingSignalTest::inputs_ = nullptr;

TEST_P(EndingSignalTest, TheRunEndsByItLeavingNoTemporary) {
    const int signal = GetParam();
    TempFolder folder;
    const std::unique_ptr<RunningCli> run = startOnceFilling(folder);
    const ChildResult r = run->kill(signal);

    ASSERT_EQ(r.signal, signal) << "exit " << r.exitCode << ": " << r.err;
    EXPECT_EQ(r.err, signal == SIGPIPE ? "" : "tarvinel-cli: Cancelled\n");
    EXPECT_EQ(listFolder(folder.path()), std::vector<std::string>{"out.trv"});
    EXPECT_EQ(readFile(folder / "out.trv"), "the old content\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest, ::testing::ValuesIn(endingSignals()),
                         [](const ::testing::TestParamInfo<int>& info) { return signalName(info.param); });

// A signal ignored when the program starts (nohup, a service manager) is
// left ignored: the run it comes to goes on to its end.
using IgnoredSignalTest = EndingSignalTest;

TEST_P(IgnoredSignalTest, TheRunFinishes) {
    const int signal = GetParam();
    TempFolder folder;
    ChildSetup setup;
    setup.ignoredSignals = {signal};
    const std::unique_ptr<RunningCli> run = startOnceFilling(folder, setup);
    ::kill(run->pid(), signal);
    const ChildResult r = run->wait();

    EXPECT_EQ(r.exitCode, 0) << "ended by signal " << r.signal << ": " << r.err;
    EXPECT_EQ(listFolder(folder.path()), std::vector<std::string>{"out.trv"});
    EXPECT_NE(readFile(folder / "out.trv"), "the old content\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredSignalTest, ::testing::Values(SIGHUP, SIGUSR1),
                         [](const ::testing::TestParamInfo<int>& info) { return signalName(info.param); });

// A signal that arrives right after the output took its place cancels
// nothing: the run goes on to its end, says that it came too late, and
// exits by its own status, so that a script knows the old file is gone.
// So do two signals, although two end a run at once before that point.
struct CommitCase {
    const char* name;
    std::vector<std::string> args;  // in the test folder
    const char* output;
    std::string messages;
    bool twoSignals = false;
};

constexpr const char* kTooLate = "tarvinel-cli: interrupted too late to cancel: the run had finished\n";

class SignalAtTheCommitTest : public ::testing::TestWithParam<CommitCase> {};

TEST_P(SignalAtTheCommitTest, TheRunFinishesAndSaysSo) {
    const CommitCase& c = GetParam();
    TempFolder folder;
    writeFile(folder / "data.bin", "the new content\n");
    encodeFile(folder / "data.bin", Destination::file(folder / "data.trv"), EncodeOptions{});
    writeFile(folder / "old.trv", "the old content\n");
    ChildSetup inFolder;
    inFolder.workingFolder = folder.path();

    const ChildResult r = runForked(
        [&] {
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            detail::setCommitHookForTesting(c.twoSignals ? +[] {
                ::raise(SIGINT);
                ::raise(SIGTERM);
            }
                                                         : +[] { ::raise(SIGINT); });
            std::vector<const char*> argv{"tarvinel-cli"};
            for (const std::string& arg : c.args) argv.push_back(arg.c_str());
            return cli::runProgram(static_cast<int>(argv.size()), argv.data());
        },
        inFolder);

    EXPECT_EQ(r.signal, 0) << "ended by the signal after the output was replaced";
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, c.messages);
    EXPECT_NE(readFile(folder / c.output), "the old content\n");
}

INSTANTIATE_TEST_SUITE_P(Commits, SignalAtTheCommitTest,
                         ::testing::Values(CommitCase{"encode_replacing_a_file",
                                                      {"encode", "-f", "-o", "old.trv", "data.bin"},
                                                      "old.trv",
                                                      kTooLate},
                                           CommitCase{"decode_to_the_default_output",
                                                      {"decode", "-f", "data.trv"},
                                                      "data.bin",
                                                      std::string("tarvinel-cli: wrote data.bin\n") + kTooLate},
                                           CommitCase{"encode_replacing_a_file_two_signals",
                                                      {"encode", "-f", "-o", "old.trv", "data.bin"},
                                                      "old.trv",
                                                      kTooLate,
                                                      true},
                                           CommitCase{"decode_to_the_default_output_two_signals",
                                                      {"decode", "-f", "data.trv"},
                                                      "data.bin",
                                                      std::string("tarvinel-cli: wrote data.bin\n") + kTooLate,
                                                      true}),
                         test::byName);

// Ctrl-C while a command works through several inputs, once the first
// output is in place: that output stays, the temporary of none is left,
// the inputs after it are not touched, and the process ends by the signal,
// since the command did not finish.
TEST(InterruptedBatchTest, TheOutputsDoneStayAndNoMoreInputsAreRun) {
    TempFolder folder;
    for (const char* name : {"a.dat", "b.dat", "c.dat"}) writeFile(folder / name, randomBytes(5000, 7));
    ChildSetup inFolder;
    inFolder.workingFolder = folder.path();
    const ChildResult r = runForked(
        [] {
            ::signal(SIGINT, SIG_DFL);
            detail::setCommitHookForTesting(+[] {
                static bool first = true;
                if (first) ::raise(SIGINT);
                first = false;
            });
            const char* argv[] = {"tarvinel-cli", "encode", "a.dat", "b.dat", "c.dat"};
            return cli::runProgram(5, argv);
        },
        inFolder);
    EXPECT_EQ(r.signal, SIGINT) << "exit " << r.exitCode << ": " << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(listFolder(folder.path()), (std::vector<std::string>{"a.dat", "a.trv", "b.dat", "c.dat"}));
    EXPECT_EQ(readFile(folder / "a.trv").rfind("*** INICIO *** a.dat *** 5000 Bytes", 0), 0u);
}

// Inputs that never end: a pipe whose writer never writes, and a text of
// 64 GiB (sparse) with no header in it. The first Ctrl-C stops the wait or
// the search for the envelope.
TEST(EndlessInputTest, FirstInterruptStopsTheWaitAndTheSearch) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    writeFile(folder / "endless.trv", "");
    ASSERT_EQ(::truncate((folder / "endless.trv").c_str(), std::int64_t{64} << 30), 0);

    for (const std::string input : {"pipe", "endless.trv"}) {
        SCOPED_TRACE(input);
        RunningCli run({"info", folder / input});
        int writer = -1;
        if (input == "pipe") writer = ::open((folder / "pipe").c_str(), O_WRONLY | O_CLOEXEC);
        ::usleep(300 * 1000);
        ASSERT_FALSE(run.finished()) << "ended by itself";
        const ChildResult r = run.kill(SIGINT);
        if (writer >= 0) ::close(writer);
        EXPECT_EQ(r.signal, SIGINT);
        EXPECT_EQ(r.err, "tarvinel-cli: Cancelled\n");
    }
}

}  // namespace
}  // namespace tarvinel::test
